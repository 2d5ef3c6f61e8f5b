#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/text/Framesetter.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextViewDelegate.h"

namespace ui {

TextView::TextView(const geom::Rect& frame) : ScrollView(frame) {
    _box.numberOfLines = 0;
    _box.lineBreakMode = LineBreakMode::WordWrap;
    _box.centeredVertically = false;
    setBackgroundColor(gfx::Color::white());
    setContentMode(ContentMode::Redraw);
}

void TextView::setText(std::string text) {
    if (text == _box.text) return;
    _box.text = std::move(text);
    textChanged(false);
}

void TextView::setFont(std::optional<text::Font> font) {
    _box.font = std::move(font);
    textChanged(false);
}

void TextView::setTextColor(const gfx::Color& color) {
    _box.color = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    _box.alignment = alignment;
    setNeedsDisplay();
}

bool TextView::canBecomeFirstResponder() const {
    return _editable && (!_delegate || _delegate->textViewShouldBeginEditing(const_cast<TextView&>(*this)));
}

void TextView::setBounds(const geom::Rect& bounds) {
    const bool scrolled = bounds.origin != this->bounds().origin;
    ScrollView::setBounds(bounds);
    // The drawing is made for one offset; another offset shows other lines.
    if (scrolled) setNeedsDisplay();
}

void TextView::setFrame(const geom::Rect& frame) {
    ScrollView::setFrame(frame);
    textChanged(false);
}

geom::Rect TextView::textRect() const {
    // The content inset moves the text within the view (a negative top inset pulls it up).
    const EdgeInsets in = contentInset();
    const geom::Rect b{{in.left, in.top},
                       {bounds().width() - in.left - in.right, bounds().height() - in.top - in.bottom}};
    return b.insetBy(kTextPadding, kTextPadding);
}

void TextView::textChanged(bool byUser) {
    // The content is as tall as the wrapped text, and at least as tall as the view.
    const geom::Rect r = textRect();
    const geom::Size need = _box.text.empty() ? geom::Size{} : text::measureText(_box.text, font(), {r.width(), 0});
    setContentSize({bounds().width(), std::max(bounds().height(), need.height + 2 * kTextPadding)});
    setNeedsDisplay();
    if (byUser && _delegate) _delegate->textViewDidChange(*this);
}

void TextView::insertText(std::string_view text) {
    if (!_editable) return;
    _box.text.append(text);
    textChanged(true);
    scrollRangeToVisible(_box.text.size(), 0);
}

void TextView::deleteBackward() {
    if (!_editable || _box.text.empty()) return;
    // One character, however many bytes its UTF-8 form takes.
    std::size_t i = _box.text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(_box.text[i]) & 0xC0) == 0x80) --i;
    _box.text.erase(i);
    textChanged(true);
}

void TextView::scrollRangeToVisible(std::size_t location, std::size_t length) {
    const std::size_t end = std::min(_box.text.size(), location + length);
    const geom::Rect r = textRect();
    const geom::Size upTo =
        end == 0 ? geom::Size{} : text::measureText(_box.text.substr(0, end), font(), {r.width(), 0});
    const float lineHeight = text::measureText("X", font(), {0, 0}).height;
    const float bottom = upTo.height + kTextPadding;
    scrollRectToVisible({0, std::max(0.0f, bottom - lineHeight), 1, lineHeight}, false);
}

void TextView::touchesEnded(const TouchList& touches, const Event& event) {
    if (_editable && !isFirstResponder()) becomeFirstResponder();
    ScrollView::touchesEnded(touches, event);
}

void TextView::didBecomeFirstResponder() {
    if (_delegate) _delegate->textViewDidBeginEditing(*this);
    if (Application* app = Application::shared()) app->keyboard().show();
}

void TextView::didResignFirstResponder() {
    if (_delegate) _delegate->textViewDidEndEditing(*this);
    if (Application* app = Application::shared()) app->keyboard().hide();
}

void TextView::drawRect(const geom::Rect&, gfx::Context& context) {
    // The whole content is drawn into the view's own coordinates, which start at the content offset.
    const geom::Rect r = textRect();
    _box.draw(context, {r.minX(), r.minY(), r.width(), std::max(r.height(), contentSize().height)});
}

}  // namespace ui
