#pragma once

#include "platform/ui/EditableText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextBox.h"

namespace ui {

class TextViewDelegate;

// A scrolling view of several lines of editable text. It takes the keyboard focus when tapped (or asked to),
// which brings up the on-screen keyboard. While it has the focus it shows the caret and the selection: a tap
// puts the caret where it lands, a double tap selects the word there, and typing, the input method's
// composition, deleting, caret keys and cut, copy and paste work at the caret (EditableText).
class TextView : public ScrollView, public EditableText {
public:
    // The room between the text and the view's edges, inside the content inset.
    static constexpr float kTextPadding = 8.0f;

    explicit TextView(const geom::Rect& frame = {});
    static std::shared_ptr<TextView> create(const geom::Rect& frame = {}) { return std::make_shared<TextView>(frame); }
    std::string className() const override { return "TextView"; }

    // Setting the text puts the caret at its end.
    void setText(std::string text);
    text::Font font() const { return _box.font ? *_box.font : TextBox::defaultFont(); }
    void setFont(std::optional<text::Font> font);
    const gfx::Color& textColor() const { return _box.color; }
    void setTextColor(const gfx::Color& color);
    TextAlignment textAlignment() const { return _box.alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    TextViewDelegate* delegate() const { return _delegate; }
    void setDelegate(TextViewDelegate* delegate) { _delegate = delegate; }
    // Scrolls so that the characters from `location` (a byte offset) for `length` bytes are in view.
    void scrollRangeToVisible(std::size_t location, std::size_t length);
    // The area the text is set in, in content coordinates.
    geom::Rect textRect() const;

    bool canBecomeFirstResponder() const override;
    bool canPerformAction(std::string_view action, const base::Object* sender) const override;
    bool performAction(std::string_view action, base::Object* sender) override;
    void setBounds(const geom::Rect& bounds) override;
    void setContentInset(const EdgeInsets& inset) override {
        ScrollView::setContentInset(inset);
        layoutText();
    }
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void setFrame(const geom::Rect& frame) override;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

    // EditableText.
    bool acceptsEditing() const override { return _editable && isFirstResponder(); }
    text::EditLayout editLayout() const override;
    geom::Point editOrigin() const override { return textRect().origin; }
    void textDidChange() override;
    void selectionDidChange() override;

private:
    void layoutText();

    TextBox _box;
    bool _editable = true;
    TextViewDelegate* _delegate = nullptr;
};

}  // namespace ui
