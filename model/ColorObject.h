#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"

namespace skemo {

// A colour as an object, so that it can stand in a Value: in change announcements, in the drawing defaults that a
// document saves and in archives. Colours are values everywhere else.
class ColorObject : public base::Object {
public:
    explicit ColorObject(const gfx::Color& color) : _color(color) {}

    const gfx::Color& color() const { return _color; }
    std::string className() const override { return "Color"; }

    // The colour as a Value: nil for no colour.
    static base::Value value(const gfx::Color& color);
    // The colour a Value holds; none for anything but a colour object.
    static gfx::Color color(const base::Value& value);

private:
    gfx::Color _color;
};

}  // namespace skemo
