#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

namespace skemo {

// The three text forms in which colours are stored and exchanged.
//
// The component string "{r, g, b, a}" (or "{w, a}" for a grey colour), three decimals per component, keeps the
// colour's model; document stores use it. The RGB hex text ("%0.6X" of R<<16 | G<<8 | B) drops alpha; palettes and
// background dictionaries use it. The ARGB hex text ("%0.8X" of A<<24 | R<<16 | G<<8 | B) keeps alpha to 1/255;
// style, gradient and shadow dictionaries use it.
//
// Colours of a model without expressible components (a pattern, or no colour at all) have no component string and
// pack to 0.

// The component string, or nothing for a colour that is neither grey nor RGB.
std::optional<std::string> stringFromColor(const gfx::Color& color);
// Reads a component string: four numbers give an RGB colour, two a grey one; anything else gives nothing.
std::optional<gfx::Color> colorWithString(std::string_view text);

// The packed colour numbers. Red, green and blue are clamped to 0..1 before they become bytes; so is alpha, so
// that an out-of-range alpha can never spill into the other channels.
std::uint32_t rgbHex(const gfx::Color& color);
std::uint32_t argbHex(const gfx::Color& color);

// "%0.6X" of rgbHex and "%0.8X" of argbHex.
std::string hexStringFromColor(const gfx::Color& color);
std::string argbHexStringFromColor(const gfx::Color& color);

// An opaque RGB colour from bits 16..23, 8..15 and 0..7; the top byte is ignored.
gfx::Color colorWithRGBHex(std::uint32_t value);
// An RGB colour whose alpha comes from the top byte.
gfx::Color colorWithARGBHex(std::uint32_t value);

// The RGB hex reader: "clearColor" gives the clear colour; otherwise a hexadecimal number (leading white space and
// a 0x prefix allowed, digits up to the first other character) gives an opaque colour. No digits: nothing.
std::optional<gfx::Color> colorWithHexString(std::string_view text);
// The ARGB hex reader: a text longer than six characters is read with its alpha byte, a shorter one as opaque.
// "clearColor" gives nothing here; the clear colour travels as eight zeros.
std::optional<gfx::Color> colorWithARGBString(std::string_view text);

}  // namespace skemo
