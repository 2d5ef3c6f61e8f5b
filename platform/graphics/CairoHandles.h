#pragma once

// Owning handles for the Cairo objects that the graphics and text libraries keep. This header is for the
// libraries' own sources; the public headers only forward-declare the Cairo types.

#include <cairo.h>

#include <memory>

#include "platform/foundation/UniqueHandle.h"

namespace gfx {

using CairoContextHandle = base::UniqueHandle<cairo_t, cairo_destroy>;
using CairoSurfaceHandle = base::UniqueHandle<cairo_surface_t, cairo_surface_destroy>;
using CairoPatternHandle = base::UniqueHandle<cairo_pattern_t, cairo_pattern_destroy>;
using CairoPathHandle = base::UniqueHandle<cairo_path_t, cairo_path_destroy>;

// A handle that takes one more reference on a surface it does not own yet.
inline CairoSurfaceHandle retainSurface(cairo_surface_t* s) { return CairoSurfaceHandle(cairo_surface_reference(s)); }

// Image surfaces that could not be made come back in an error state rather than null; this turns both into null.
inline CairoSurfaceHandle checkedSurface(cairo_surface_t* s) {
    CairoSurfaceHandle handle(s);
    if (handle && cairo_surface_status(handle.get()) != CAIRO_STATUS_SUCCESS) handle.reset();
    return handle;
}

// Keeps Cairo's own state (source, operator, clip, matrix) for one operation and brings it back when the scope
// ends, however it ends. Only for changes made below the context's state stack; drawing code uses SavedState.
class CairoSavedState {
public:
    explicit CairoSavedState(cairo_t* cr) : _cr(cr) { cairo_save(_cr); }
    ~CairoSavedState() { cairo_restore(_cr); }
    CairoSavedState(const CairoSavedState&) = delete;
    CairoSavedState& operator=(const CairoSavedState&) = delete;

private:
    cairo_t* _cr;
};

}  // namespace gfx
