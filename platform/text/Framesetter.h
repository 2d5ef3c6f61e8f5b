#pragma once

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextFrame.h"
#include "platform/text/TextLine.h"

namespace text {

// Lays out an attributed string: into frames of a given rectangle, or to find the size a frame needs.
class Framesetter {
public:
    explicit Framesetter(AttributedString string) : _string(std::move(string)) {}

    // The size that the text needs when wrapped to the constraint's width (no wrapping for a width of 0 or
    // less), counting only the lines that fit in the constraint's height (any height for 0 or less): the widest
    // line's width and the lines' total height. An empty string needs (0, 0).
    geom::Size suggestFrameSize(geom::Size constraints) const;
    // The lines that fit wholly in the rectangle, wrapped to its width.
    TextFrame createFrame(const geom::Rect& rect) const;

private:
    AttributedString _string;
};

// The size a text needs in one font, wrapped to the constraint's width and cut at its height: the plain string
// measurement that labels and text views use.
geom::Size measureText(std::string_view text, const Font& font, geom::Size constraints);

}  // namespace text
