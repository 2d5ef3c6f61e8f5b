#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

namespace text {

// The geometry that editing a text needs: where the caret stands for a byte offset, which offset lies under a
// point, the rectangles a range covers and where the caret goes by one step, for text in one font laid out as a
// frame of the same width lays it out (so the caret sits on the glyphs that are drawn). Coordinates run y-down
// from the top left of the layout box. Offsets are bytes of the UTF-8 text and always fall on the places where a
// caret may stand: between characters, never inside a cluster of combining marks or an emoji sequence, so that
// every script Pango shapes (right-to-left runs included) is stepped through as a reader sees it.
class EditLayout {
public:
    // A width of 0 or less lays each paragraph out on one line; an empty text has the height of one line of the
    // font, so that a caret in it has a size.
    EditLayout(std::string_view text, const Font& font, TextAlignment alignment, float width);

    const std::string& text() const { return _text; }
    // The size of the laid-out text (an empty text: width 0, one line high).
    geom::Size size() const { return _size; }

    // The caret before the byte at `index`: its x, the top of its line and the line's height (width 0).
    geom::Rect caretRect(std::size_t index) const;
    // The caret offset nearest to a point; points above the text give its start, below it its end.
    std::size_t indexAtPoint(geom::Point point) const;
    // The rectangles, one or more a line, that the bytes [start, end) cover.
    std::vector<geom::Rect> rectsForRange(std::size_t start, std::size_t end) const;

    // The caret offset one step to the left (direction -1) or to the right (+1) on screen; at either end of the
    // text the offset stays.
    std::size_t moveVisually(std::size_t index, int direction) const;
    // The caret offset on the line above (-1) or below (+1) at the same x; the start or the end of the text when
    // there is no such line.
    std::size_t moveVertically(std::size_t index, int direction) const;
    // The first and the last caret offset of the line holding `index`.
    std::pair<std::size_t, std::size_t> lineRange(std::size_t index) const;

private:
    struct Layout;
    std::shared_ptr<const Layout> _layout;
    std::string _text;
    geom::Size _size;
};

// Caret stepping in the logical order of a text, with no layout: the previous and next places a caret may stand,
// where a backspace deletes back to (one character in scripts whose clusters are typed letter by letter, a whole
// cluster elsewhere), and the word around an offset (empty at a blank).
std::size_t previousCaretOffset(std::string_view text, std::size_t index);
std::size_t nextCaretOffset(std::string_view text, std::size_t index);
std::size_t backspaceOffset(std::string_view text, std::size_t index);
std::pair<std::size_t, std::size_t> wordRange(std::string_view text, std::size_t index);

}  // namespace text
