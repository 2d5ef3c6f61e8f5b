/*
 * Wraps, scrolls and draws several lines of editable text. EditableText supplies the text and the
 * selection, while _box holds how they look. A new text, font, frame or inset goes through
 * layoutText(), which measures the wrapped text, sets the content height and asks for a redraw.
 * Measuring, placing the caret and drawing all build on textRect(), so a change there moves them
 * together. The focus callbacks tell the delegate and show or hide the keyboard.
 */
#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/text/Framesetter.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Touch.h"

namespace ui {

TextView::TextView(const geom::Rect& frame) : ScrollView(frame) {
    _box.numberOfLines = 0;
    _box.lineBreakMode = LineBreakMode::WordWrap;
    _box.centeredVertically = false;
    setBackgroundColor(gfx::Color::white());
    setContentMode(ContentMode::Redraw);
}

void TextView::setText(std::string text) {
    // An open composition counts as a difference, so the same text is then set again.
    if (text == this->text() && !markedRange()) return;
    replaceAllText(std::move(text));
    layoutText();
}

void TextView::setFont(std::optional<text::Font> font) {
    _box.font = std::move(font);
    layoutText();
}

void TextView::setTextColor(const gfx::Color& color) {
    _box.color = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    // The measured height does not depend on the alignment, so a redraw is enough.
    _box.alignment = alignment;
    setNeedsDisplay();
}

bool TextView::canBecomeFirstResponder() const {
    return _editable && (!_delegate || _delegate->textViewShouldBeginEditing(const_cast<TextView&>(*this)));
}

bool TextView::canPerformAction(std::string_view action, const base::Object* sender) const {
    return canPerformEditAction(action) || ScrollView::canPerformAction(action, sender);
}

bool TextView::performAction(std::string_view action, base::Object* sender) {
    return performEditAction(action) || ScrollView::performAction(action, sender);
}

void TextView::setBounds(const geom::Rect& bounds) {
    const bool scrolled = bounds.origin != this->bounds().origin;
    ScrollView::setBounds(bounds);
    // The drawing is made for one offset; another offset shows other lines.
    if (scrolled) setNeedsDisplay();
}

void TextView::setFrame(const geom::Rect& frame) {
    ScrollView::setFrame(frame);
    layoutText();
}

geom::Rect TextView::textRect() const {
    // The content inset moves the text within the view (a negative top inset pulls it up).
    const EdgeInsets in = contentInset();
    // Only the size of the bounds counts, not their origin, so scrolling leaves the result alone.
    // A 320 by 200 view with a top inset of -10 and no others gives y = -10 + 8 = -2 and a height
    // of 210 - 16 = 194.
    const geom::Rect b{{in.left, in.top},
                       {bounds().width() - in.left - in.right, bounds().height() - in.top - in.bottom}};
    return b.insetBy(kTextPadding, kTextPadding);
}

text::EditLayout TextView::editLayout() const {
    return text::EditLayout(text(), font(), toTextAlignment(_box.alignment), textRect().width());
}

void TextView::layoutText() {
    // The content is as tall as the wrapped text, and at least as tall as the view.
    const geom::Rect r = textRect();
    const geom::Size need = text().empty() ? geom::Size{} : text::measureText(text(), font(), {r.width(), 0});
    // Text 300 high in a view 200 high gives 316; an empty text gives 200.
    setContentSize({bounds().width(), std::max(bounds().height(), need.height + 2 * kTextPadding)});
    setNeedsDisplay();
}

void TextView::textDidChange() {
    // The layout comes first, so the delegate already sees the new content size.
    layoutText();
    if (_delegate) _delegate->textViewDidChange(*this);
}

void TextView::selectionDidChange() {
    setNeedsDisplay();
    if (!acceptsEditing()) return;
    const TextRange sel = selectedRange();
    const geom::Rect caret = editLayout().caretRect(sel.end());
    // The caret rectangle is relative to the text, so it is moved into content coordinates, then
    // grown by 1 above and below.
    scrollRectToVisible(caret.offsetBy(textRect().minX(), textRect().minY()).insetBy(0, -1), false);
}

void TextView::scrollRangeToVisible(std::size_t location, std::size_t length) {
    const text::EditLayout layout = editLayout();
    const std::size_t end = std::min(text().size(), location + length);
    // Starting from the caret at the end gives an empty range something to show.
    geom::Rect shown = layout.caretRect(end);
    for (const geom::Rect& r : layout.rectsForRange(location, end)) shown = shown.unionWith(r);
    scrollRectToVisible(shown.offsetBy(textRect().minX(), textRect().minY()), false);
}

void TextView::touchesEnded(const TouchList& touches, const Event& event) {
    // The focus comes first because acceptsEditing() needs it: the tap that gives the focus also
    // places the caret.
    if (_editable && !isFirstResponder()) becomeFirstResponder();
    if (acceptsEditing() && !touches.empty()) {
        const Touch& touch = *touches.front();
        placeCaretAtPoint(touch.locationInView(this), touch.tapCount() == 2);
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::didBecomeFirstResponder() {
    if (_delegate) _delegate->textViewDidBeginEditing(*this);
    if (Application* app = Application::shared()) app->keyboard().show();
    setNeedsDisplay();
}

void TextView::didResignFirstResponder() {
    // What the input method was composing stays as it was typed.
    commitMarkedText();
    if (_delegate) _delegate->textViewDidEndEditing(*this);
    if (Application* app = Application::shared()) app->keyboard().hide();
    setNeedsDisplay();
}

void TextView::drawRect(const geom::Rect&, gfx::Context& context) {
    // The whole content is drawn into the view's own coordinates, which start at the content offset.
    const geom::Rect r = textRect();
    const text::EditLayout layout = editLayout();
    // The selection goes under the text and the caret over it.
    drawSelection(context, layout, r.origin);
    TextBox shown = _box;
    shown.text = text();
    shown.draw(context, {r.minX(), r.minY(), r.width(), std::max(r.height(), contentSize().height)});
    drawCaret(context, layout, r.origin);
}

}  // namespace ui
