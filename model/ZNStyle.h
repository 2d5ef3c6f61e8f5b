#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "platform/foundation/Archivable.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"

namespace base {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace base

namespace skemo {

// The decorations of an item beyond its plain colours, in three groups: fill (colour, gradient, shadow), stroke
// (colour, dash style, line width) and text (colour, alignment, font, shadow). The flags `fill`, `stroke` and
// `text` say which groups the style carries. A style owns its gradient and shadows: the setters store copies.
// A colour that is "none" (gfx::Color()) stands for no colour.
//
// The dictionary form has the groups "fill", "stroke" and "text" and the fill shadow under "shadow" at the top;
// colours are ARGB hex texts.
class ZNStyle : public base::Observable, public base::Archivable {
public:
    // Every flag off, no colours, gradient, shadows or font, every number 0.
    ZNStyle() = default;
    // An empty style, then the dictionary's groups when it has any.
    explicit ZNStyle(const base::Dictionary* dictionary);

    // A new style made from this one's dictionary form.
    std::shared_ptr<ZNStyle> copy() const;

    base::Dictionary dictionaryRepresentation() const;
    // Reads the groups a non-empty dictionary names; each group changes only the fields it holds.
    void setPropertiesFromDictionary(const base::Dictionary& dictionary);
    // Takes over what the other style carries; see the group rules in the source. A null style changes nothing.
    void mergeWithStyle(const ZNStyle* other);
    // Recomputes the flags from the parts: fill from a fill colour or gradient, stroke from a stroke colour, text
    // from a text colour or shadow. Styles read back from a document need it, since their archive holds no flags.
    void update();

    // Compares the flags and numbers, and every part that `other` has; parts that `other` lacks are not compared.
    bool isEqual(const ZNStyle& other) const;

    bool fill() const { return _fill; }
    void setFill(bool fill) { _fill = fill; }
    const gfx::Color& fillColor() const { return _fillColor; }
    void setFillColor(const gfx::Color& color) { _fillColor = color; }
    const std::shared_ptr<ZNGradient>& fillGradient() const { return _fillGradient; }
    // Turns fill on for a gradient and announces "fillGradient"; giving the held gradient again changes nothing.
    void setFillGradient(const std::shared_ptr<ZNGradient>& gradient);
    const std::shared_ptr<ZNShadow>& fillShadow() const { return _fillShadow; }
    void setFillShadow(const std::shared_ptr<ZNShadow>& shadow);

    bool stroke() const { return _stroke; }
    void setStroke(bool stroke) { _stroke = stroke; }
    const gfx::Color& strokeColor() const { return _strokeColor; }
    void setStrokeColor(const gfx::Color& color) { _strokeColor = color; }
    std::uint32_t dashStyle() const { return _dashStyle; }
    void setDashStyle(std::uint32_t dashStyle) { _dashStyle = dashStyle; }
    float lineWidth() const { return _lineWidth; }
    void setLineWidth(float lineWidth) { _lineWidth = lineWidth; }

    bool text() const { return _text; }
    void setText(bool text) { _text = text; }
    const gfx::Color& textColor() const { return _textColor; }
    void setTextColor(const gfx::Color& color) { _textColor = color; }
    // 0 left, 1 centre, 2 right.
    std::int32_t textAlignment() const { return _textAlignment; }
    void setTextAlignment(std::int32_t alignment) { _textAlignment = alignment; }
    const std::optional<std::string>& fontName() const { return _fontName; }
    void setFontName(std::optional<std::string> name) { _fontName = std::move(name); }
    float fontSize() const { return _fontSize; }
    void setFontSize(float size) { _fontSize = size; }
    const std::shared_ptr<ZNShadow>& textShadow() const { return _textShadow; }
    // Turns text on for a shadow and announces "textShadow"; giving the held shadow again changes nothing.
    void setTextShadow(const std::shared_ptr<ZNShadow>& shadow);

    // The keyed-archive form holds only the gradient and the two shadows. A decoded style has every flag off and
    // no colours, line or font settings; its owner calls update() to turn the flags back on.
    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ZNStyle> createWithCoder(base::KeyedUnarchiver& coder);

    base::Value valueForKey(std::string_view key) const override;
    std::string className() const override { return "ZNStyle"; }

private:
    bool _fill = false;
    gfx::Color _fillColor;
    std::shared_ptr<ZNGradient> _fillGradient;
    std::shared_ptr<ZNShadow> _fillShadow;
    bool _stroke = false;
    gfx::Color _strokeColor;
    std::uint32_t _dashStyle = 0;
    float _lineWidth = 0.0f;
    bool _text = false;
    gfx::Color _textColor;
    std::int32_t _textAlignment = 0;
    std::optional<std::string> _fontName;
    float _fontSize = 0.0f;
    std::shared_ptr<ZNShadow> _textShadow;
};

}  // namespace skemo
