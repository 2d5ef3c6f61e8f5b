/*
 * Turns a shadow into a dictionary and back, and makes copies by that same round trip, so a copy
 * holds only what the dictionary carries. Setting a colour records its alpha, which later replaces
 * the alpha of a too opaque colour read from a dictionary.
 */
#include "model/ZNShadow.h"

#include <cmath>

#include "model/ColorStrings.h"
#include "model/DictionaryAccess.h"
#include "platform/geometry/GeometryStrings.h"

namespace skemo {

namespace {

constexpr double kMostOpaqueShadow = 0.8;

}  // namespace

ZNShadow::ZNShadow() = default;

ZNShadow::ZNShadow(const base::Dictionary* dictionary) {
    if (dictionary != nullptr && !dictionary->empty()) setPropertiesFromDictionary(*dictionary);
}

std::shared_ptr<ZNShadow> ZNShadow::copy() const {
    const base::Dictionary form = dictionaryRepresentation();
    return std::make_shared<ZNShadow>(&form);
}

void ZNShadow::setColor(const gfx::Color& color) {
    if (color == _color) return;
    _color = color;
    _alpha = color.alpha();
}

// A NaN or infinite blur is written as 0, because converting it to an integer is undefined; 5.9 is
// written as 5.
base::Dictionary ZNShadow::dictionaryRepresentation() const {
    return {
        {"color", base::Value(argbHexStringFromColor(_color))},
        {"offset", base::Value(geom::stringFromSize(_offset))},
        {"blur", base::Value(static_cast<std::int64_t>(std::isfinite(_blur) ? std::trunc(_blur) : 0.0f))},
    };
}

void ZNShadow::setPropertiesFromDictionary(const base::Dictionary& dictionary) {
    if (dictionary.empty()) return;
    _enabled = true;
    if (const base::Value& color = entry(dictionary, "color"); !color.isNil()) {
        // An unreadable colour leaves the shadow without one; `alpha` is not touched either way.
        _color = colorWithARGBString(color.stringValue()).value_or(gfx::Color());
    }
    if (const base::Value& blur = entry(dictionary, "blur"); !blur.isNil()) _blur = blur.floatValue();
    if (const std::string* offset = entry(dictionary, "offset").asString()) _offset = geom::sizeFromString(*offset);
    // An opaque colour (alpha 1.0) read into a fresh shadow ends at 0.8; after setColor with alpha
    // 0.5 it ends at 0.5.
    if (double{_color.alpha()} > kMostOpaqueShadow) _color = _color.withAlpha(_alpha);
}

bool ZNShadow::isEqual(const ZNShadow& other) const {
    return _offset == other._offset && _blur == other._blur && stringFromColor(_color) == stringFromColor(other._color);
}

}  // namespace skemo
