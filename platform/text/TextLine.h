#pragma once

#include <cstddef>
#include <memory>

#include "platform/text/AttributedString.h"

namespace gfx {
class Context;
}

namespace text {

// One laid-out line of text: a piece of a frame, or a whole string set on one line. Lines are values that share
// their layout; they stay valid after the frame or framesetter that made them is gone.
class TextLine {
public:
    // The whole string on one line, line breaks included as they are; an empty string gives an empty line.
    static TextLine create(const AttributedString& string);

    // The advance width of the line, trailing blanks included, in points.
    double typographicWidth() const { return _width; }
    // The extent above and below the baseline.
    double ascent() const { return _ascent; }
    double descent() const { return _descent; }
    // The line's bytes in the string it was laid out from.
    std::size_t stringStart() const { return _start; }
    std::size_t stringLength() const { return _length; }

    // Draws the line with its baseline's left end at the context's text position, under the context's text matrix
    // and current transform, with the context's shadow and opacity.
    void draw(gfx::Context& context) const;

private:
    friend class Framesetter;
    struct Data;
    TextLine(std::shared_ptr<const Data> data, double width, double ascent, double descent, std::size_t start,
             std::size_t length)
        : _data(std::move(data)), _width(width), _ascent(ascent), _descent(descent), _start(start), _length(length) {}

    std::shared_ptr<const Data> _data;
    double _width;
    double _ascent;
    double _descent;
    std::size_t _start;
    std::size_t _length;
};

}  // namespace text
