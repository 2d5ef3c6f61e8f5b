#pragma once

#include <memory>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"

namespace base {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace base

namespace skemo {

// A drop shadow under an item's fill or under its label.
//
// The dictionary form holds "color" (ARGB hex text), "offset" (the size text "{w, h}") and "blur" (whole
// points). A shadow read from a dictionary, and so every copy, is never more opaque than 0.8: a colour above that
// takes the shadow's own alpha instead.
class ZNShadow : public base::Object, public base::Archivable {
public:
    // Enabled, offset 5, 5, blur 5, black at opacity 0.8.
    ZNShadow();
    explicit ZNShadow(const base::Dictionary* dictionary);

    std::shared_ptr<ZNShadow> copy() const;

    base::Dictionary dictionaryRepresentation() const;
    void setPropertiesFromDictionary(const base::Dictionary& dictionary);

    // Equal offsets, blurs and colours by their component strings; the enabled flag and alpha are not compared.
    bool isEqual(const ZNShadow& other) const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    geom::Size offset() const { return _offset; }
    void setOffset(geom::Size offset) { _offset = offset; }
    float blur() const { return _blur; }
    void setBlur(float blur) { _blur = blur; }
    const gfx::Color& color() const { return _color; }
    // Replaces the colour unless it is equal to the present one, and records its alpha as the shadow's.
    void setColor(const gfx::Color& color);

    // The keyed-archive form: "_enabled", "_offset", "_blur" and "_color". The alpha is not archived, so a decoded
    // shadow's is 0; decoding starts from nothing rather than from the defaults.
    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ZNShadow> createWithCoder(base::KeyedUnarchiver& coder);

    std::string className() const override { return "ZNShadow"; }

private:
    struct Blank {};
    explicit ZNShadow(Blank);

    bool _enabled = true;
    geom::Size _offset{5.0f, 5.0f};
    float _blur = 5.0f;
    // RGB rather than grey, so that the default survives the dictionary form (whose colours read back as RGB)
    // and a copy of a fresh shadow compares equal to it.
    gfx::Color _color = gfx::Color::rgb(0.0f, 0.0f, 0.0f, 0.8f);
    // The alpha of the colour last given to setColor; the cap for colours read from a dictionary.
    float _alpha = 0.8f;
};

}  // namespace skemo
