#pragma once

// Owning handles for the Cairo objects that the graphics and text libraries keep. This header is for the
// libraries' own sources; the public headers only forward-declare the Cairo types.

#include <cairo.h>

#include <memory>

namespace gfx {

struct CairoContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};

using CairoContextHandle = std::unique_ptr<cairo_t, CairoContextDeleter>;
using CairoSurfaceHandle = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPatternHandle = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// A handle that takes one more reference on a surface it does not own yet.
inline CairoSurfaceHandle retainSurface(cairo_surface_t* s) { return CairoSurfaceHandle(cairo_surface_reference(s)); }

// Image surfaces that could not be made come back in an error state rather than null; this turns both into null.
inline CairoSurfaceHandle checkedSurface(cairo_surface_t* s) {
    CairoSurfaceHandle handle(s);
    if (handle && cairo_surface_status(handle.get()) != CAIRO_STATUS_SUCCESS) handle.reset();
    return handle;
}

}  // namespace gfx
