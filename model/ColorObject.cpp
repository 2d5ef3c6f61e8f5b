/*
 * Boxes a colour into a Value and unboxes it again, with no colour and an empty Value matching
 * each other.
 */
#include "model/ColorObject.h"

namespace skemo {

base::Value ColorObject::value(const gfx::Color& color) {
    if (color.isNone()) return {};
    return base::Value(std::make_shared<ColorObject>(color));
}

gfx::Color ColorObject::color(const base::Value& value) {
    const auto object = value.asObject<ColorObject>();
    return object ? object->color() : gfx::Color();
}

}  // namespace skemo
