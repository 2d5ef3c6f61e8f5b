#pragma once

// JPEG reading and writing on libjpeg-turbo, for Image. Internal to the graphics library.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/CairoHandles.h"

namespace gfx {

// An RGB24 image surface with the decoded picture, or null with `error` saying why.
CairoSurfaceHandle decodeJPEG(std::span<const std::uint8_t> bytes, std::string& error);
// Encodes an RGB24 or ARGB32 surface whose pixels are all opaque; quality 0..100.
std::optional<base::Data> encodeJPEG(cairo_surface_t* opaqueSurface, int quality, std::string& error);

}  // namespace gfx
