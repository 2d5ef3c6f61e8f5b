#pragma once

// The one Pango context that all layout and measuring goes through, and the lock that guards it: Pango's font
// map and caches may not be used from two threads at once, and labels are measured on the load queue as well
// as on the main thread. Internal to the text library.

#include <pango/pango.h>

#include <memory>
#include <mutex>

#include "platform/foundation/UniqueHandle.h"
#include "platform/text/AttributedString.h"

namespace text {

std::recursive_mutex& pangoLock();

// Layouts are released under pangoLock(), since releasing one touches the shared font map's caches.
void releaseLayout(PangoLayout* layout);
using LayoutHandle = base::UniqueHandle<PangoLayout, releaseLayout>;

// A layout of the text with its runs' fonts and colours and its paragraph style. With `width` above 0 and word
// wrapping on, lines wrap at that width; otherwise each paragraph is one line, or the whole text is one line
// with `singleLine`. The caller holds pangoLock() while it uses the layout.
LayoutHandle makeLayout(const AttributedString& string, double width, bool singleLine);

constexpr double fromPango(int units) { return double(units) / PANGO_SCALE; }

}  // namespace text
