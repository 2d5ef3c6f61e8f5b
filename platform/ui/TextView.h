#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TextInput.h"

namespace ui {

class TextViewDelegate;

// A scrolling view of several lines of editable text. It takes the keyboard focus when tapped (or asked to),
// which brings up the on-screen keyboard; typed text is appended at the end and the delete key takes away
// the last character.
class TextView : public ScrollView, public TextInput {
public:
    // The room between the text and the view's edges, inside the content inset.
    static constexpr float kTextPadding = 8.0f;

    explicit TextView(const geom::Rect& frame = {});
    static std::shared_ptr<TextView> create(const geom::Rect& frame = {}) { return std::make_shared<TextView>(frame); }
    std::string className() const override { return "TextView"; }

    const std::string& text() const { return _box.text; }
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

    // TextInput.
    void insertText(std::string_view text) override;
    void deleteBackward() override;

    bool canBecomeFirstResponder() const override;
    void setBounds(const geom::Rect& bounds) override;
    void setContentInset(const EdgeInsets& inset) override {
        ScrollView::setContentInset(inset);
        textChanged(false);
    }
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void setFrame(const geom::Rect& frame) override;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void textChanged(bool byUser);
    geom::Rect textRect() const;

    TextBox _box;
    bool _editable = true;
    TextViewDelegate* _delegate = nullptr;
};

}  // namespace ui
