#pragma once

// PNG writing on zlib, for Image. Internal to the graphics library.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/CairoHandles.h"

namespace gfx {

// Encodes an ARGB32 surface as 8-bit RGBA, or an RGB24 surface as 8-bit RGB; nothing for other formats, with
// `error` saying why.
std::optional<base::Data> encodePNG(cairo_surface_t* surface, std::string& error);

}  // namespace gfx
