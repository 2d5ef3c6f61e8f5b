/*
 * Answers an editor's questions about caret, selection and movement using Pango. The constructor
 * lays the text out once and records its size; the member functions then query that layout, while
 * the free functions need only the text and Pango's break attributes, gathered in Breaks.
 * Positions are byte offsets, clamped to the text before Pango sees them, and coordinates change
 * between points and Pango units at the edge of each call. Pango queries run under pangoLock.
 */
#include "platform/text/EditLayout.h"

#include <pango/pango.h>

#include <algorithm>

#include "platform/text/AttributedString.h"
#include "platform/text/PangoEngine.h"

namespace text {

struct EditLayout::Layout {
    LayoutHandle handle;
};

namespace {

float toPoints(int units) { return float(fromPango(units)); }
// PANGO_SCALE is 1024, so 1.5 points become 1536 units; any remaining fraction is cut off.
int toUnits(float points) { return int(points * PANGO_SCALE); }

// Moves a byte offset on past `characters` characters, which is how Pango reports a position on the trailing
// side of a cluster.
std::size_t afterCharacters(const std::string& text, std::size_t index, int characters) {
    const char* p = text.data() + std::min(index, text.size());
    const char* end = text.data() + text.size();
    // GLib answers null when no further character begins before the end, and the end is used
    // instead. In "né", one character on from offset 1 is 3.
    for (int i = 0; i < characters && p < end; ++i)
        p = g_utf8_find_next_char(p, end) ? g_utf8_find_next_char(p, end) : end;
    return static_cast<std::size_t>(p - text.data());
}

// The byte offsets of the characters of a text (and its end), and Pango's break attributes at each of them.
struct Breaks {
    // Both vectors are indexed by character position, with one extra entry for the end, as Pango
    // requires. "né" has the offsets 0, 1 and 3.
    std::vector<std::size_t> offsets;
    std::vector<PangoLogAttr> attrs;

    explicit Breaks(std::string_view text) {
        const std::string valid(text);
        for (std::size_t i = 0; i < valid.size(); ++i) {
            if ((static_cast<unsigned char>(valid[i]) & 0xC0) != 0x80) offsets.push_back(i);
        }
        offsets.push_back(valid.size());
        attrs.resize(offsets.size());
        std::lock_guard guard(pangoLock());
        pango_get_log_attrs(valid.data(), int(valid.size()), -1, pango_language_get_default(), attrs.data(),
                            int(attrs.size()));
    }
    // The character position at or before a byte offset.
    std::size_t position(std::size_t index) const {
        // upper_bound finds the first offset beyond the index, and the entry before it is the
        // answer. Offset 2 in "né" lies inside the é and gives position 1; an index past the text
        // gives the last position.
        auto it = std::upper_bound(offsets.begin(), offsets.end(), index);
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - offsets.begin()) - 1));
    }
};

}  // namespace

EditLayout::EditLayout(std::string_view text, const Font& font, TextAlignment alignment, float width) : _text(text) {
    auto layout = std::make_shared<Layout>();
    layout->handle =
        makeLayout(AttributedString(text, TextAttributes{font, gfx::Color::black()}, {alignment, true}), width, false);
    std::lock_guard guard(pangoLock());
    // An empty text has no run to carry the font; the layout's own font gives its one line the font's height.
    pango_layout_set_font_description(layout->handle.get(), font.description());
    // The logical rectangle covers the full line height whatever the glyphs, so the size does not
    // depend on which letters are present.
    PangoRectangle logical;
    pango_layout_get_extents(layout->handle.get(), nullptr, &logical);
    _size = {toPoints(logical.width), toPoints(logical.height)};
    _layout = std::move(layout);
}

// Uses Pango's strong cursor, the place where text of the layout's base direction would be
// inserted. The rectangle has no width; drawing must supply one.
geom::Rect EditLayout::caretRect(std::size_t index) const {
    std::lock_guard guard(pangoLock());
    PangoRectangle strong;
    pango_layout_get_cursor_pos(_layout->handle.get(), int(std::min(index, _text.size())), &strong, nullptr);
    return {toPoints(strong.x), toPoints(strong.y), 0.0f, toPoints(strong.height)};
}

std::size_t EditLayout::indexAtPoint(geom::Point point) const {
    std::lock_guard guard(pangoLock());
    int index = 0, trailing = 0;
    // Pango names the character hit and, for a point on its far half, how many characters to step
    // over, so that the caret lands on the nearer side.
    pango_layout_xy_to_index(_layout->handle.get(), toUnits(point.x), toUnits(point.y), &index, &trailing);
    return afterCharacters(_text, static_cast<std::size_t>(std::max(0, index)), trailing);
}

std::vector<geom::Rect> EditLayout::rectsForRange(std::size_t start, std::size_t end) const {
    std::vector<geom::Rect> rects;
    end = std::min(end, _text.size());
    if (start >= end) return rects;
    std::lock_guard guard(pangoLock());
    const base::UniqueHandle<PangoLayoutIter, pango_layout_iter_free> iter(
        pango_layout_get_iter(_layout->handle.get()));
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
        const auto lineStart = static_cast<std::size_t>(line->start_index);
        const auto lineEnd = lineStart + static_cast<std::size_t>(line->length);
        const std::size_t a = std::max(start, lineStart), b = std::min(end, lineEnd);
        // In a do-while loop continue jumps to the condition, so the iterator still moves to the
        // next line.
        if (a >= b) continue;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        int* ranges = nullptr;
        int count = 0;
        // Text of mixed direction can split one stretch into several ranges. Their x values are
        // relative to the layout, not the line, so the line's own x is not added.
        pango_layout_line_get_x_ranges(line, int(a), int(b), &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const float x0 = toPoints(ranges[2 * i]), x1 = toPoints(ranges[2 * i + 1]);
            rects.push_back({x0, toPoints(logical.y), x1 - x0, toPoints(logical.height)});
        }
        // Pango allocates the array anew for each line and leaves freeing it to the caller.
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter.get()));
    return rects;
}

std::size_t EditLayout::moveVisually(std::size_t index, int direction) const {
    std::lock_guard guard(pangoLock());
    int to = 0, trailing = 0;
    pango_layout_move_cursor_visually(_layout->handle.get(), TRUE, int(std::min(index, _text.size())), 0,
                                      direction < 0 ? -1 : 1, &to, &trailing);
    // Pango reports a move off the start as -1 and one off the end as G_MAXINT; in both cases the
    // caret stays where it is.
    if (to < 0 || to == G_MAXINT) return index;
    return afterCharacters(_text, static_cast<std::size_t>(to), trailing);
}

std::size_t EditLayout::moveVertically(std::size_t index, int direction) const {
    const geom::Rect caret = caretRect(index);
    // One point beyond the caret's edge falls in the neighbouring line: for a caret from 15 to 30,
    // up probes 14 and down probes 31. Beyond the first or last line the caret goes to the start
    // or end of the text. The lock is not taken here, since caretRect and indexAtPoint each take
    // it.
    const float y = direction < 0 ? caret.minY() - 1.0f : caret.maxY() + 1.0f;
    if (y < 0.0f) return 0;
    if (y >= _size.height) return _text.size();
    return indexAtPoint({caret.minX(), y});
}

// Works on lines as laid out, so a wrapped paragraph has several. The range leaves out the line
// break that ends a paragraph.
std::pair<std::size_t, std::size_t> EditLayout::lineRange(std::size_t index) const {
    std::lock_guard guard(pangoLock());
    int lineNumber = 0, x = 0;
    pango_layout_index_to_line_x(_layout->handle.get(), int(std::min(index, _text.size())), FALSE, &lineNumber, &x);
    PangoLayoutLine* line = pango_layout_get_line_readonly(_layout->handle.get(), lineNumber);
    if (!line) return {0, _text.size()};
    const auto start = static_cast<std::size_t>(line->start_index);
    return {start, std::min(_text.size(), start + static_cast<std::size_t>(line->length))};
}

std::size_t previousCaretOffset(std::string_view text, std::size_t index) {
    const Breaks breaks(text);
    // Positions inside a cluster are passed over. For an e, a combining accent and an x, the
    // offsets are 0, 1 and 3, and going back from 3 gives 0.
    for (std::size_t p = breaks.position(std::min(index, text.size())); p > 0; --p) {
        if (breaks.attrs[p - 1].is_cursor_position) return breaks.offsets[p - 1];
    }
    return 0;
}

std::size_t nextCaretOffset(std::string_view text, std::size_t index) {
    const Breaks breaks(text);
    // Starts one position on, so the result lies beyond the index unless the text has ended.
    for (std::size_t p = breaks.position(std::min(index, text.size())) + 1; p < breaks.offsets.size(); ++p) {
        if (breaks.attrs[p].is_cursor_position) return breaks.offsets[p];
    }
    return text.size();
}

std::size_t backspaceOffset(std::string_view text, std::size_t index) {
    index = std::min(index, text.size());
    if (index == 0) return 0;
    const Breaks breaks(text);
    const std::size_t p = breaks.position(index);
    // The flag is read at the caret's position, not at the character before it. Where set,
    // backspace removes one character, such as an accent alone; otherwise the whole cluster goes.
    if (breaks.attrs[p].backspace_deletes_character && p > 0) return breaks.offsets[p - 1];
    return previousCaretOffset(text, index);
}

std::pair<std::size_t, std::size_t> wordRange(std::string_view text, std::size_t index) {
    index = std::min(index, text.size());
    const Breaks breaks(text);
    const std::size_t p = breaks.position(index);
    // p + 1 stands for "no word found", as the search below never looks past p.
    std::size_t start = p + 1;
    for (std::size_t s = p + 1; s-- > 0;) {
        if (breaks.attrs[s].is_word_start) {
            start = s;
            break;
        }
        // A word end before p means the index lies in the gap after that word. An end exactly at p
        // is let through, so in "ab cd" index 2 still selects "ab", while in "ab  cd" index 3
        // selects nothing.
        if (s < p && breaks.attrs[s].is_word_end) break;
    }
    if (start > p) return {index, index};
    // Begins no earlier than start + 1, so an end shared with the preceding word is not taken for
    // this word's end.
    for (std::size_t e = std::max(start + 1, p); e < breaks.offsets.size(); ++e) {
        if (breaks.attrs[e].is_word_end) return {breaks.offsets[start], breaks.offsets[e]};
    }
    return {index, index};
}

}  // namespace text
