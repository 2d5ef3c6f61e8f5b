/*
 * Keeps a text, its anchor and caret, and an optional marked range, and turns typing, deletion,
 * caret moves and edit actions into changes of them. Ordinary edits go through replace(), which
 * asks shouldReplace() first and then reports the text before the selection. Composition steps
 * write straight into the text, and the deriving view is asked only when insertText() commits the
 * result. Geometry comes from editLayout(), in layout coordinates that editOrigin() shifts into
 * the view.
 */
#include "platform/ui/EditableText.h"

#include <algorithm>

#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// The start of the UTF-8 character an offset falls in, so that no range splits a character.
std::size_t characterStart(const std::string& text, std::size_t index) {
    // The end of the text is a valid offset and is returned as it is. Inside, continuation bytes
    // are stepped over backwards: in a text of one two-byte character, offset 1 becomes 0.
    index = std::min(index, text.size());
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) --index;
    return index;
}

}  // namespace

gfx::Color EditableText::caretColor() { return gfx::Color::rgb(0.26f, 0.42f, 0.95f); }
gfx::Color EditableText::selectionColor() { return gfx::Color::rgb(0.26f, 0.42f, 0.95f, 0.28f); }

TextRange EditableText::selectedRange() const {
    // The anchor may lie after the caret when a selection was extended backwards: anchor 7 and
    // caret 3 give location 3 and length 4.
    const std::size_t a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
    return {a, b - a};
}

void EditableText::select(std::size_t anchor, std::size_t caret) {
    _anchor = characterStart(_text, anchor);
    _caret = characterStart(_text, caret);
    selectionDidChange();
}

void EditableText::setSelectedRange(TextRange range) {
    SKEMO_ASSERT_MAIN_THREAD();
    const std::size_t start = std::min(range.location, _text.size());
    select(start, std::min(_text.size(), start + range.length));
}

void EditableText::selectAll() { select(0, _text.size()); }

void EditableText::replaceAllText(std::string text) {
    _text = std::move(text);
    _marked.reset();
    _markedReplaced.clear();
    // Old offsets could lie beyond the new text, so both ends move to its end. Neither change hook
    // is called here.
    _anchor = _caret = _text.size();
}

// The range must start within the text, or std::string::replace throws. A refusal leaves text and
// selection untouched and calls no change hook; otherwise the caret stands after the replacement
// before either hook runs.
bool EditableText::replace(TextRange range, std::string_view replacement) {
    if (!shouldReplace(range, replacement)) return false;
    _text.replace(range.location, range.length, replacement);
    _anchor = _caret = range.location + replacement.size();
    textDidChange();
    selectionDidChange();
    return true;
}

void EditableText::insertText(std::string_view typed) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!acceptsEditing()) return;
    const std::string text = prepareInsertion(typed);
    if (_marked) {
        // The composition is committed as one change of what it stood in for.
        const TextRange m = *_marked;
        // Putting the replaced text back first lets shouldReplace() see the text as it was before
        // composing. With "ab" whose "b" is being composed as "xy", the text goes from "axy" back
        // to "ab", and committing "Z" then replaces range {1, 1} to give "aZ".
        _text.replace(m.location, m.length, _markedReplaced);
        const TextRange range{m.location, _markedReplaced.size()};
        _marked.reset();
        _markedReplaced.clear();
        _anchor = range.location;
        _caret = range.end();
        // After a refusal the composition has still vanished from the text, and replace() has
        // reported nothing, so both hooks are called here.
        if (!replace(range, text)) {
            textDidChange();
            selectionDidChange();
        }
        return;
    }
    replace(selectedRange(), text);
}

void EditableText::setMarkedText(std::string_view text, std::size_t cursor) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!acceptsEditing()) return;
    TextRange range = _marked ? *_marked : selectedRange();
    // Saved at the first step only. Later steps replace the marked range, and saving again would
    // store the previous composition instead of the original text.
    if (!_marked) _markedReplaced = _text.substr(range.location, range.length);
    if (text.empty()) {
        // A dropped composition gives back what it had replaced.
        _text.replace(range.location, range.length, _markedReplaced);
        _marked.reset();
        _anchor = range.location;
        _caret = range.location + _markedReplaced.size();
        _markedReplaced.clear();
    } else {
        _text.replace(range.location, range.length, text);
        _marked = TextRange{range.location, text.size()};
        // The cursor counts bytes within the composition and is limited to its length: with the
        // composition at 4, three bytes long, a cursor of 9 puts the caret at 7.
        _anchor = _caret = characterStart(_text, range.location + std::min(cursor, text.size()));
    }
    textDidChange();
    selectionDidChange();
}

void EditableText::commitMarkedText() {
    if (!_marked) return;
    // The text already holds the composition, so only the bookkeeping ends and no hook is called.
    // The end is read before the marked range is reset.
    _anchor = _caret = _marked->end();
    _marked.reset();
    _markedReplaced.clear();
}

void EditableText::deleteBackward() {
    SKEMO_ASSERT_MAIN_THREAD();
    // While composing, the input method handles its own keys.
    if (!acceptsEditing() || _marked) return;
    const TextRange sel = selectedRange();
    if (sel.length > 0) {
        replace(sel, "");
    } else if (_caret > 0) {
        // The step back comes from the text library, so one key press may remove several bytes.
        const std::size_t from = text::backspaceOffset(_text, _caret);
        replace({from, _caret - from}, "");
    }
}

void EditableText::deleteForward() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!acceptsEditing() || _marked) return;
    const TextRange sel = selectedRange();
    if (sel.length > 0) {
        replace(sel, "");
    } else if (_caret < _text.size()) {
        replace({_caret, text::nextCaretOffset(_text, _caret) - _caret}, "");
    }
}

void EditableText::moveCaret(CaretMove move, bool extend) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!acceptsEditing() || _marked) return;
    const TextRange sel = selectedRange();
    if (!extend && sel.length > 0 && (move == CaretMove::Left || move == CaretMove::Right)) {
        // An arrow first collapses a selection to its side.
        const std::size_t side = move == CaretMove::Left ? sel.location : sel.end();
        // With 3 to 7 selected, Left goes to 3 and Right to 7, whichever end is the caret. Other
        // moves start from the caret itself.
        select(side, side);
        return;
    }
    const text::EditLayout layout = editLayout();
    std::size_t to = _caret;
    switch (move) {
        case CaretMove::Left:
            to = layout.moveVisually(_caret, -1);
            break;
        case CaretMove::Right:
            to = layout.moveVisually(_caret, 1);
            break;
        case CaretMove::Up:
            to = layout.moveVertically(_caret, -1);
            break;
        case CaretMove::Down:
            to = layout.moveVertically(_caret, 1);
            break;
        case CaretMove::LineStart:
            to = layout.lineRange(_caret).first;
            break;
        case CaretMove::LineEnd:
            to = layout.lineRange(_caret).second;
            break;
        case CaretMove::TextStart:
            to = 0;
            break;
        case CaretMove::TextEnd:
            to = _text.size();
            break;
    }
    // Extending keeps the anchor and moves only the caret; otherwise both land on the target and
    // the selection becomes empty.
    select(extend ? _anchor : to, to);
}

geom::Rect EditableText::caretRectInWindow() const {
    // This class is not a View itself, so the cast reaches across to the view side of the deriving
    // object. Without one, or when editing is not accepted, the null rectangle is returned.
    const auto* view = dynamic_cast<const View*>(this);
    if (!view || !acceptsEditing()) return geom::Rect::null();
    const geom::Rect caret = editLayout().caretRect(_caret).offsetBy(editOrigin().x, editOrigin().y);
    return view->convertRectToView(caret, nullptr);
}

void EditableText::placeCaretAtPoint(geom::Point point, bool word) {
    if (_marked) return;
    const geom::Point o = editOrigin();
    // The layout knows nothing of its place in the view, so the origin is subtracted here, the
    // reverse of the shift made for drawing.
    const std::size_t at = editLayout().indexAtPoint({point.x - o.x, point.y - o.y});
    if (word) {
        const auto [start, end] = text::wordRange(_text, at);
        select(start, end);
    } else {
        select(at, at);
    }
}

bool EditableText::canPerformEditAction(std::string_view action) const {
    const bool selected = selectedRange().length > 0 && !_marked;
    if (action == "copy:") return selected;
    if (action == "cut:") return selected && acceptsEditing();
    if (action == "paste:") return acceptsEditing() && !_marked && Pasteboard::general().string().has_value();
    if (action == "select:") return acceptsEditing() && !_marked && !selected && !_text.empty();
    // Empty text fails this test too, since 0 < 0 is false.
    if (action == "selectAll:") return acceptsEditing() && !_marked && selectedRange().length < _text.size();
    return false;
}

bool EditableText::performEditAction(std::string_view action) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!canPerformEditAction(action)) return false;
    const TextRange sel = selectedRange();
    if (action == "copy:" || action == "cut:") {
        // Copied before the cut, so the pasteboard keeps the text even when shouldReplace()
        // refuses the removal; the action still answers true.
        Pasteboard::general().setString(_text.substr(sel.location, sel.length));
        if (action == "cut:") replace(sel, "");
    } else if (action == "paste:") {
        replace(sel, prepareInsertion(Pasteboard::general().string().value_or("")));
    } else if (action == "select:") {
        const auto [start, end] = text::wordRange(_text, _caret);
        select(start, end);
    } else {
        // Only "selectAll:" gets here, as unknown actions were turned away by
        // canPerformEditAction().
        selectAll();
    }
    return true;
}

void EditableText::drawSelection(gfx::Context& context, const text::EditLayout& layout, geom::Point origin) const {
    const TextRange sel = selectedRange();
    if (!acceptsEditing() || sel.length == 0 || _marked) return;
    context.setFillColor(selectionColor());
    for (const geom::Rect& r : layout.rectsForRange(sel.location, sel.end()))
        context.fillRect(r.offsetBy(origin.x, origin.y));
}

void EditableText::drawCaret(gfx::Context& context, const text::EditLayout& layout, geom::Point origin) const {
    if (!acceptsEditing()) return;
    if (_marked) {
        // The composition is underlined, as input methods show what is not committed yet.
        context.setFillColor(caretColor());
        for (const geom::Rect& r : layout.rectsForRange(_marked->location, _marked->end()))
            context.fillRect({origin.x + r.minX(), origin.y + r.maxY() - 2.0f, r.width(), 1.5f});
    }
    // A composition leaves anchor and caret together, so its caret is drawn as well as its
    // underline.
    if (selectedRange().length > 0) return;
    const geom::Rect caret = layout.caretRect(_caret);
    context.setFillColor(caretColor());
    // The bar is 2 wide and centred on the caret position: x = 10 covers 9 to 11.
    context.fillRect({origin.x + caret.minX() - 1.0f, origin.y + caret.minY(), 2.0f, caret.height()});
}

}  // namespace ui
