#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry/Point.h"
#include "platform/graphics/Color.h"
#include "platform/text/EditLayout.h"
#include "platform/ui/TextInput.h"

namespace gfx {
class Context;
}

namespace ui {

// The editing that text views and text fields share: the text with its selection (an anchor and the caret, the
// active end) and the input method's composition, which lies in the text as marked text until it is committed;
// typing, deleting by caret steps, caret keys, and the edit actions "cut:", "copy:", "paste:", "select:" and
// "selectAll:" through the general pasteboard. The view that derives from it gives the layout of its text and
// hears of every change. Offsets are bytes and always fall between characters a caret may stand between.
class EditableText : public TextInput {
public:
    static gfx::Color caretColor();
    static gfx::Color selectionColor();

    // The text as shown, with the composition in it while there is one.
    const std::string& text() const { return _text; }
    // The selection; an empty one is the caret.
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    void selectAll();
    // The composition of the input method, while there is one.
    std::optional<TextRange> markedRange() const { return _marked; }

    // TextInput.
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void deleteForward() override;
    void setMarkedText(std::string_view text, std::size_t cursor) override;
    void moveCaret(CaretMove move, bool extend) override;
    geom::Rect caretRectInWindow() const override;

    // The edit actions, for the view's own canPerformAction() and performAction().
    bool canPerformEditAction(std::string_view action) const;
    bool performEditAction(std::string_view action);

protected:
    EditableText() = default;
    ~EditableText() override = default;

    // The text set by the program: no hook is asked, the composition ends and the caret goes to the end.
    void replaceAllText(std::string text);
    // Ends the composition, keeping its text as typed (as losing the focus does).
    void commitMarkedText();

    // Whether typing reaches the text now (editable and holding the focus).
    virtual bool acceptsEditing() const = 0;
    // The text laid out as the view shows it, and where the layout's top left lies in the view.
    virtual text::EditLayout editLayout() const = 0;
    virtual geom::Point editOrigin() const = 0;
    // Asked before the user's change replaces `range` with `replacement`; false refuses it.
    virtual bool shouldReplace(TextRange, std::string_view) { return true; }
    // What typed or pasted text becomes before it goes in (a single-line field turns line breaks into blanks).
    virtual std::string prepareInsertion(std::string_view text) const { return std::string(text); }
    // The user changed the text (a composition step counts); the selection changed (also after a text change).
    virtual void textDidChange() = 0;
    virtual void selectionDidChange() = 0;

    // Puts the caret at a point of the view, or with `word` selects the word there.
    void placeCaretAtPoint(geom::Point point, bool word);
    // The selection's highlight, drawn under the text, and the caret with the composition's underline, over it.
    void drawSelection(gfx::Context& context, const text::EditLayout& layout, geom::Point origin) const;
    void drawCaret(gfx::Context& context, const text::EditLayout& layout, geom::Point origin) const;

private:
    bool replace(TextRange range, std::string_view replacement);
    void select(std::size_t anchor, std::size_t caret);

    std::string _text;
    std::size_t _anchor = 0;
    std::size_t _caret = 0;
    std::optional<TextRange> _marked;
    // What the composition replaced, put back when it is dropped.
    std::string _markedReplaced;
};

}  // namespace ui
