#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/StretchableImage.h"
#include "platform/ui/TextBox.h"

namespace ui {

// A button of the custom kind: for each state a picture, a background picture (which may stretch), a title and
// a title colour, falling back to the normal state's when a state has none of its own. The picture and the
// title sit centred in the bounds less their insets.
class Button : public Control {
public:
    explicit Button(const geom::Rect& frame = {});
    static std::shared_ptr<Button> create(const geom::Rect& frame = {}) { return std::make_shared<Button>(frame); }
    std::string className() const override { return "Button"; }

    void setImage(const StretchableImage& image, unsigned state = ControlStateNormal);
    void setBackgroundImage(const StretchableImage& image, unsigned state = ControlStateNormal);
    void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
    void setTitleColor(const gfx::Color& color, unsigned state = ControlStateNormal);
    // The title's shadow, in the colour of the state (none by default) at one offset for all states.
    void setTitleShadowColor(const gfx::Color& color, unsigned state = ControlStateNormal);
    gfx::Color titleShadowColorForState(unsigned state) const;
    geom::Size titleShadowOffset() const { return _titleShadowOffset; }
    void setTitleShadowOffset(geom::Size offset);
    // When set, a title too wide for the button is set in a smaller size, down to this one.
    std::optional<float> titleMinimumFontSize() const { return _titleMinimumFontSize; }
    void setTitleMinimumFontSize(std::optional<float> size);
    StretchableImage imageForState(unsigned state) const;
    StretchableImage backgroundImageForState(unsigned state) const;
    std::string titleForState(unsigned state) const;
    gfx::Color titleColorForState(unsigned state) const;
    // What the button shows now.
    StretchableImage currentImage() const { return imageForState(state()); }
    std::string currentTitle() const { return titleForState(state()); }

    text::Font titleFont() const { return _titleFont ? *_titleFont : TextBox::defaultFont(); }
    void setTitleFont(std::optional<text::Font> font);
    // Where the title sits across the bounds less the insets: centred unless told otherwise.
    TextAlignment titleAlignment() const { return _titleAlignment; }
    void setTitleAlignment(TextAlignment alignment);
    EdgeInsets titleEdgeInsets() const { return _titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return _imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    // Where the picture and the title sit across the bounds less the insets: centred unless told otherwise.
    enum class ContentHorizontalAlignment { Center, Left, Right };
    ContentHorizontalAlignment contentHorizontalAlignment() const { return _contentAlignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    EdgeInsets contentEdgeInsets() const { return _contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    // A soft white glow in the middle while the finger is down.
    bool showsTouchWhenHighlighted() const { return _showsTouch; }
    void setShowsTouchWhenHighlighted(bool shows) { _showsTouch = shows; }
    // Darkens the picture while highlighted, unless the highlighted state has a picture of its own.
    bool adjustsImageWhenHighlighted() const { return _adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool adjusts);

    geom::Size sizeThatFits(geom::Size size) const override;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

protected:
    void stateDidChange() override { setNeedsDisplay(); }

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& table, unsigned state);

    std::map<unsigned, StretchableImage> _images;
    std::map<unsigned, StretchableImage> _backgrounds;
    std::map<unsigned, std::string> _titles;
    std::map<unsigned, gfx::Color> _titleColors;
    std::map<unsigned, gfx::Color> _titleShadowColors;
    geom::Size _titleShadowOffset{0.0f, -1.0f};
    std::optional<float> _titleMinimumFontSize;
    std::optional<text::Font> _titleFont;
    TextAlignment _titleAlignment = TextAlignment::Center;
    EdgeInsets _titleInsets, _imageInsets, _contentInsets;
    ContentHorizontalAlignment _contentAlignment = ContentHorizontalAlignment::Center;
    bool _showsTouch = false;
    bool _adjustsImage = true;
};

}  // namespace ui
