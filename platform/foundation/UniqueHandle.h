#pragma once

#include <memory>

namespace base {

// Calls a C library's release function on a handle. The function is part of the type, so a handle costs no more
// than the pointer it holds, and a null handle is never passed to it.
template <auto Release>
struct HandleRelease {
    template <typename T>
    void operator()(T* handle) const noexcept {
        Release(handle);
    }
};

// The one owning handle for the objects of C libraries (Cairo, Pango, fontconfig, SQLite, SDL, libplist):
// `UniqueHandle<cairo_t, cairo_destroy>` destroys its context when it goes, like any unique_ptr.
template <typename T, auto Release>
using UniqueHandle = std::unique_ptr<T, HandleRelease<Release>>;

}  // namespace base
