#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"

namespace base {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace base

namespace skemo {

// A colour as an object, so that it can stand in a Value: in change announcements, in the drawing defaults that a
// document saves and in archives. Colours are values everywhere else.
class ColorObject : public base::Object, public base::Archivable {
public:
    explicit ColorObject(const gfx::Color& color) : _color(color) {}

    const gfx::Color& color() const { return _color; }
    std::string className() const override { return "Color"; }

    // The colour as a Value: nil for no colour.
    static base::Value value(const gfx::Color& color);
    // The colour a Value holds; none for anything but a colour object.
    static gfx::Color color(const base::Value& value);

    // A colour in a keyed archive is a list of numbers: its model (1 grey, 2 RGB) and its components, or nothing
    // for no colour. A pattern colour is archived as none, since its picture does not travel. Colours inside
    // other objects' archives use this form directly rather than a colour object, so that no short-lived object
    // has to stay alive for as long as the archive is being written.
    static void encodeColor(base::KeyedArchiver& coder, const gfx::Color& color, std::string_view key);
    // None when the key is missing; a list that is no colour fails the archive.
    static gfx::Color decodeColor(base::KeyedUnarchiver& coder, std::string_view key);

    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ColorObject> createWithCoder(base::KeyedUnarchiver& coder);

private:
    gfx::Color _color;
};

}  // namespace skemo
