#pragma once

// What a TextLine shares with the lines laid out beside it: the layout, which owns the line. Internal to the
// text library.

#include <pango/pango.h>

#include "platform/text/PangoEngine.h"
#include "platform/text/TextLine.h"

namespace text {

struct TextLine::Data {
    LayoutHandle layout;
    PangoLayoutLine* line = nullptr;  // owned by the layout
};

}  // namespace text
