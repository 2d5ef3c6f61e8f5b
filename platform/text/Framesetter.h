#pragma once

#include <vector>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextLine.h"

namespace text {

// The lines of a string laid out in a rectangle. Each line's origin is where its baseline starts, measured from
// the rectangle's bottom-left corner with y growing upward, so the first line has the largest y. To draw the
// lines in a y-down context with the rectangle at (x, y, w, h), put line i at (x + origin.x, y + h - origin.y).
class TextFrame {
public:
    const geom::Rect& rect() const { return _rect; }
    const std::vector<TextLine>& lines() const { return _lines; }
    const std::vector<geom::Point>& lineOrigins() const { return _origins; }

private:
    friend class Framesetter;
    geom::Rect _rect;
    std::vector<TextLine> _lines;
    std::vector<geom::Point> _origins;
};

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
