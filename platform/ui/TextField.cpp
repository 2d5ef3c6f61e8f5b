/*
 * Shows and edits one line of text, with its border, placeholder, left view and clear button.
 * Geometry is computed on demand from the bounds, the modes and the text: the two side views set
 * the text area, and that area sets the shrunken font, the origin of the line and the scroll
 * offset. Edits come in through the shared editing base class, which asks this class to approve
 * and clean them. Whatever alters the visibility or place of the side views has to end in
 * changed(), which applies the computed rectangles to the real subviews.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace {

// The room between the field's edge and its text for each border.
float borderInset(TextBorderStyle style) {
    switch (style) {
        case TextBorderStyle::None:
            return 0.0f;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            return 3.0f;
        case TextBorderStyle::RoundedRect:
            return 7.0f;
    }
    return 0.0f;
}

}  // namespace

// The round grey button with a white cross that empties the field.
class TextField::ClearButton : public Control {
public:
    using Control::Control;
    std::string className() const override { return "TextFieldClearButton"; }
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect&, gfx::Context& context) override {
        // At the field's button size of 19 the disc is 17 across, and the cross, inset by 30
        // percent or 5.1 on each side, is 6.8 wide.
        const geom::Rect b = bounds().insetBy(1.0f, 1.0f);
        context.setFillColor(gfx::Color::grey(isHighlighted() ? 0.45f : 0.62f));
        gfx::Path circle;
        circle.addEllipseInRect(b);
        context.fillPath(circle);
        const geom::Rect x = b.insetBy(b.width() * 0.3f, b.height() * 0.3f);
        gfx::Path cross;
        cross.moveToPoint({x.minX(), x.minY()});
        cross.addLineToPoint({x.maxX(), x.maxY()});
        cross.moveToPoint({x.maxX(), x.minY()});
        cross.addLineToPoint({x.minX(), x.maxY()});
        context.setStrokeColor(gfx::Color::white());
        context.setLineWidth(1.6f);
        context.strokePath(cross);
    }

protected:
    // The disc's grey depends on the highlight, so a change of state needs a new drawing.
    void stateDidChange() override { setNeedsDisplay(); }
};

TextField::TextField(const geom::Rect& frame) : Control(frame) {
    // Border, clip and text position all derive from the bounds, so a resized field has to be
    // drawn again instead of having its old picture reused.
    setContentMode(ContentMode::Redraw);
    _clearButton = std::make_shared<ClearButton>(geom::Rect{0, 0, kClearButtonSize, kClearButtonSize});
    _clearButton->setHidden(true);
    _clearButton->addTarget(
        this, [this](Control&, const Event*) { clearText(); }, ControlEventTouchUpInside);
    addSubview(_clearButton);
}

// The button is shared and may outlive the field, while its handler holds a bare pointer to the
// field; the handler must go first.
TextField::~TextField() { _clearButton->removeTarget(this); }

void TextField::setText(std::string text) {
    // A field holds one line.
    replaceAllText(prepareInsertion(text));
    // The old offset belonged to the old text and could leave a new one scrolled out of view.
    _scroll = 0.0f;
    changed();
}

void TextField::setPlaceholder(std::string placeholder) {
    _placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(std::optional<text::Font> font) {
    _font = std::move(font);
    changed();
}

void TextField::setTextColor(const gfx::Color& color) {
    _textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    _alignment = alignment;
    setNeedsDisplay();
}

void TextField::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    _vertical = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    _border = style;
    changed();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    _clearMode = mode;
    changed();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The old view is detached before its pointer is overwritten; passing null just removes it.
    if (_leftView) _leftView->removeFromSuperview();
    _leftView = std::move(view);
    // Placing it below the clear button keeps the button on top where the two overlap in a narrow
    // field.
    if (_leftView) insertSubviewBelow(_leftView, _clearButton.get());
    changed();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    _leftMode = mode;
    changed();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    _adjusts = adjusts;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(float size) {
    _minimumFontSize = size;
    setNeedsDisplay();
}

bool TextField::shows(TextFieldViewMode mode, bool needsText) const {
    // An empty text overrides the mode, even Always, for a view that needs text.
    if (needsText && text().empty()) return false;
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return isEditing();
        case TextFieldViewMode::UnlessEditing:
            return !isEditing();
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

geom::Rect TextField::leftViewRect() const {
    if (!_leftView || !shows(_leftMode, false)) return geom::Rect::null();
    const geom::Size s = _leftView->frame().size;
    // The view keeps its own size and is centred in height. It starts at the very edge, without
    // the border's inset.
    return {0.0f, (bounds().height() - s.height) / 2.0f, s.width, s.height};
}

geom::Rect TextField::clearButtonRect() const {
    // The clear button only shows when there is something to clear.
    if (!shows(_clearMode, true)) return geom::Rect::null();
    // In a field 200 by 31 the button lies at x 175 and y 6.
    return {bounds().width() - kClearButtonMargin - kClearButtonSize, (bounds().height() - kClearButtonSize) / 2.0f,
            kClearButtonSize, kClearButtonSize};
}

geom::Rect TextField::textRect() const {
    const float inset = borderInset(_border);
    const geom::Rect left = leftViewRect(), clear = clearButtonRect();
    const float x0 = left.isNull() ? inset : left.maxX();
    // With a rounded border and a width of 200 the text runs from 7 to 193; once the clear button
    // shows at 175, it ends at 171.
    const float x1 = clear.isNull() ? bounds().width() - inset : clear.minX() - 4.0f;
    // A field too narrow for its side views gets a text area of width zero, not a negative one.
    return {x0, 0.0f, std::max(0.0f, x1 - x0), bounds().height()};
}

text::Font TextField::shownFont() const {
    if (!_adjusts) return font();
    TextBox box;
    // The box keeps its default of one line, which fontForWidth requires before it shrinks
    // anything.
    box.text = text();
    box.font = font();
    box.minimumFontSize = _minimumFontSize;
    return box.fontForWidth(textRect().width());
}

float TextField::lineHeight() const {
    return text::EditLayout("", shownFont(), text::TextAlignment::Left, 0.0f).size().height;
}

text::EditLayout TextField::editLayout() const {
    // The layout is left aligned and unwrapped whatever the field's alignment is, because
    // editOrigin shifts the whole line instead. Aligning here too would shift it twice.
    return text::EditLayout(text(), shownFont(), text::TextAlignment::Left, 0.0f);
}

geom::Point TextField::editOrigin() const {
    const geom::Rect r = textRect();
    const float width = editLayout().size().width, lh = lineHeight();
    float x = r.minX();
    // Alignment applies just while the line fits: a text 86 wide, centred in an area of 186 that
    // starts at 7, begins at 57. A wider line starts at the left edge, moved by the scroll offset
    // during editing.
    if (width <= r.width()) {
        if (_alignment == TextAlignment::Center) x += (r.width() - width) / 2.0f;
        if (_alignment == TextAlignment::Right) x += r.width() - width;
    } else if (isEditing()) {
        x -= _scroll;
    }
    const float y = _vertical == ContentVerticalAlignment::Top      ? r.minY()
                    : _vertical == ContentVerticalAlignment::Bottom ? r.maxY() - lh
                                                                    : r.midY() - lh / 2.0f;
    return {x, y};
}

void TextField::clearText() {
    // The delegate is asked before anything else, so a refusal leaves both the text and the focus
    // as they were.
    if (_delegate && !_delegate->textFieldShouldClear(*this)) return;
    if (!isEditing() && !becomeFirstResponder()) return;
    // This comes after taking the focus, so clearing an empty field still starts editing but
    // reports no change.
    if (text().empty()) return;
    replaceAllText("");
    textDidChange();
    // This follows the replacement so that the scroll offset is worked out again for the empty
    // line.
    selectionDidChange();
}

void TextField::insertText(std::string_view text) {
    // The whole input has to be one line break. A longer text that contains breaks goes on to the
    // normal insertion, where prepareInsertion turns them into blanks.
    if (text == "\n" || text == "\r" || text == "\r\n") {
        if (acceptsEditing() && (!_delegate || _delegate->textFieldShouldReturn(*this)))
            sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    EditableText::insertText(text);
}

bool TextField::shouldReplace(TextRange range, std::string_view replacement) {
    return !_delegate || _delegate->textFieldShouldChangeCharactersInRange(*this, range, replacement);
}

std::string TextField::prepareInsertion(std::string_view text) const {
    std::string line(text);
    // The first half of each \r\n pair is dropped beforehand, so that "a\r\nb" becomes "a b" with
    // one blank, not two.
    std::size_t at = 0;
    while ((at = line.find("\r\n", at)) != std::string::npos) line.erase(at, 1);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

void TextField::textDidChange() {
    // The clear button is updated first, so that handlers and observers called below find it
    // matching the new text.
    changed();
    sendActionsForControlEvents(ControlEventEditingChanged);
    post(kTextFieldTextDidChangeNotification);
}

void TextField::selectionDidChange() {
    // The caret is kept in sight by scrolling a line wider than the field.
    const geom::Rect r = textRect();
    const text::EditLayout layout = editLayout();
    const float width = layout.size().width;
    if (width <= r.width()) {
        _scroll = 0.0f;
    } else {
        const float caret = layout.caretRect(selectedRange().end()).minX();
        // Two points are left for the caret at the right end. In an area 100 wide, a caret at 150
        // with no scroll gives an offset of 52 and appears at 98.
        if (caret - _scroll > r.width() - 2.0f) _scroll = caret - r.width() + 2.0f;
        if (caret - _scroll < 0.0f) _scroll = caret;
        // After a deletion the old offset may be too large: if the line shrinks from 150 to 110 in
        // that area, the limit falls from 52 to 12. The upper bound stays positive because this
        // branch has a line wider than the area.
        _scroll = std::clamp(_scroll, 0.0f, width - r.width() + 2.0f);
    }
    setNeedsDisplay();
}

void TextField::post(const char* name) {
    // A field that no shared pointer owns cannot be passed on as an object, so its notification
    // carries an empty value.
    auto self = weak_from_this().lock();
    base::NotificationCenter::defaultCenter().post(name, self ? base::Value(self) : base::Value());
}

void TextField::changed() {
    const geom::Rect clear = clearButtonRect();
    _clearButton->setHidden(clear.isNull());
    // A null rectangle means hidden and is not used as a frame; the subview then keeps its last
    // one.
    if (!clear.isNull()) _clearButton->setFrame(clear);
    if (_leftView) {
        const geom::Rect left = leftViewRect();
        _leftView->setHidden(left.isNull());
        if (!left.isNull()) _leftView->setFrame(left);
    }
    setNeedsDisplay();
}

bool TextField::canBecomeFirstResponder() const {
    // A disabled field is refused without asking the delegate. The cast is needed because the
    // delegate takes a field it may change, while this query is const.
    return isEnabled() && (!_delegate || _delegate->textFieldShouldBeginEditing(const_cast<TextField&>(*this)));
}

bool TextField::canResignFirstResponder() const {
    return !_delegate || _delegate->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::canPerformAction(std::string_view action, const base::Object* sender) const {
    // Editing actions get the first chance here and in performAction, so both agree on who handles
    // a name.
    return canPerformEditAction(action) || Control::canPerformAction(action, sender);
}

bool TextField::performAction(std::string_view action, base::Object* sender) {
    return performEditAction(action) || Control::performAction(action, sender);
}

void TextField::setFrame(const geom::Rect& frame) {
    Control::setFrame(frame);
    changed();
}

void TextField::setBounds(const geom::Rect& bounds) {
    Control::setBounds(bounds);
    changed();
}

void TextField::layoutSubviews() { changed(); }

void TextField::touchesEnded(const TouchList& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (!isEditing() && isEnabled()) becomeFirstResponder();
    // Tested again because the delegate may have refused the focus. The caret is placed after the
    // focus is taken, since gaining it moves the caret to the end of the text.
    if (acceptsEditing() && !touches.empty()) {
        const Touch& touch = *touches.front();
        placeCaretAtPoint(touch.locationInView(this), touch.tapCount() == 2);
    }
}

void TextField::didBecomeFirstResponder() {
    setSelectedRange({text().size(), 0});
    // Runs before anyone is told, so that views shown or hidden by editing are already in place
    // when the delegate is called.
    changed();
    if (_delegate) _delegate->textFieldDidBeginEditing(*this);
    post(kTextFieldTextDidBeginEditingNotification);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    // There may be no application object, in which case editing starts without a keyboard.
    if (Application* app = Application::shared()) app->keyboard().show();
}

void TextField::didResignFirstResponder() {
    // Text still being composed is settled first, so the delegate and the observers read the final
    // text.
    commitMarkedText();
    _scroll = 0.0f;
    changed();
    if (_delegate) _delegate->textFieldDidEndEditing(*this);
    post(kTextFieldTextDidEndEditingNotification);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (Application* app = Application::shared()) app->keyboard().hide();
}

void TextField::drawRect(const geom::Rect&, gfx::Context& context) {
    const geom::Rect b = bounds();
    if (_border == TextBorderStyle::RoundedRect) {
        gfx::Path rim;
        // A stroke one point wide is centred on its path, so the inset of half a point keeps it
        // wholly inside the bounds.
        rim.addRoundedRect(b.insetBy(0.5f, 0.5f), 6.0f);
        context.setFillColor(gfx::Color::white());
        context.fillPath(rim);
        context.setStrokeColor(gfx::Color::grey(0.66f));
        context.setLineWidth(1.0f);
        context.strokePath(rim);
    } else if (_border != TextBorderStyle::None) {
        context.setStrokeColor(_border == TextBorderStyle::Line ? gfx::Color::black() : gfx::Color::grey(0.45f));
        context.setLineWidth(1.0f);
        context.strokeRect(b.insetBy(0.5f, 0.5f));
    }
    const geom::Rect r = textRect();
    // The border is drawn before this point because the clip below would cut it off.
    const gfx::SavedState saved(context);
    // The caret may stand a point past either end of the text area.
    context.clipToRect(r.insetBy(-1.5f, 0.0f));
    const text::Font f = shownFont();
    const float lh = lineHeight();
    if (text().empty() && !_placeholder.empty()) {
        TextBox placeholder;
        placeholder.text = _placeholder;
        placeholder.font = f;
        placeholder.color = gfx::Color::grey(0.7f);
        placeholder.alignment = _alignment;
        // Height and font are those of real text, so nothing jumps when typing starts. Sideways,
        // the box aligns the placeholder in the whole text area and cuts it with an ellipsis if it
        // is too long.
        const float y = editOrigin().y;
        placeholder.draw(context, {r.minX(), y, r.width(), lh});
    }
    const text::EditLayout layout = editLayout();
    const geom::Point origin = editOrigin();
    // The selection goes beneath the text and the caret on top, hence the order of the three
    // drawing steps.
    drawSelection(context, layout, origin);
    if (!text().empty()) {
        TextBox line;
        line.text = text();
        line.font = f;
        line.color = _textColor;
        // The box default would be truncation with an ellipsis. Here the line is drawn at its full
        // width from a possibly scrolled origin, and the clip set above trims both ends.
        line.lineBreakMode = LineBreakMode::Clip;
        line.draw(context, {origin.x, origin.y, layout.size().width + 2.0f, lh});
    }
    drawCaret(context, layout, origin);
}

}  // namespace ui
