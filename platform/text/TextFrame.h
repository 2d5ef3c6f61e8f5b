#pragma once

#include <vector>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/text/TextLine.h"

namespace text {

class Framesetter;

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

}  // namespace text
