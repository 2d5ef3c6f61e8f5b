#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/TextBox.h"

namespace ui {

class TextFieldDelegate;

// Posted with the field as the object when it takes the focus, after each change the user makes, and when it
// lets the focus go.
inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "TextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "TextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

// The look of a field's edge: none, a thin line, a sunken line, or a white rounded rectangle with a grey rim.
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// When the clear button or the left view shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
// What the return key is labelled; the on-screen keyboard shows it, the field does not act on it.
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };
// Where the line of text sits in the field's height.
enum class ContentVerticalAlignment { Center, Top, Bottom };

// A single line of editable text: a placeholder while it is empty, an optional view at its left edge (a blank
// margin or an icon), a clear button, a font that shrinks to fit the width down to a minimum size, and a
// delegate that may refuse any change. The return key goes to the delegate; line breaks in pasted text become
// blanks. While editing, a line wider than the field scrolls to keep the caret in sight.
class TextField : public Control, public EditableText {
public:
    // The size of the clear button and its distance from the right edge.
    static constexpr float kClearButtonSize = 19.0f;
    static constexpr float kClearButtonMargin = 6.0f;

    explicit TextField(const geom::Rect& frame = {});
    ~TextField() override;
    static std::shared_ptr<TextField> create(const geom::Rect& frame = {}) {
        return std::make_shared<TextField>(frame);
    }
    std::string className() const override { return "TextField"; }

    // Setting the text from the program asks no delegate and posts nothing.
    void setText(std::string text);
    const std::string& placeholder() const { return _placeholder; }
    void setPlaceholder(std::string placeholder);
    text::Font font() const { return _font ? *_font : TextBox::defaultFont(); }
    void setFont(std::optional<text::Font> font);
    const gfx::Color& textColor() const { return _textColor; }
    void setTextColor(const gfx::Color& color);
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return _vertical; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);
    TextBorderStyle borderStyle() const { return _border; }
    void setBorderStyle(TextBorderStyle style);
    TextFieldViewMode clearButtonMode() const { return _clearMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& leftView() const { return _leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return _leftMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    bool adjustsFontSizeToFitWidth() const { return _adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    float minimumFontSize() const { return _minimumFontSize; }
    void setMinimumFontSize(float size);
    ReturnKeyType returnKeyType() const { return _returnKey; }
    void setReturnKeyType(ReturnKeyType type) { _returnKey = type; }
    TextFieldDelegate* delegate() const { return _delegate; }
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    bool isEditing() const { return isFirstResponder(); }

    // The font the text is shown in now: the field's font, shrunk to fit when asked to.
    text::Font shownFont() const;
    // Where the text goes, where the clear button and the left view lie (null when they do not show).
    geom::Rect textRect() const;
    geom::Rect clearButtonRect() const;
    geom::Rect leftViewRect() const;
    // What a tap on the clear button does: empties the field when the delegate agrees.
    void clearText();

    // TextInput: a line break typed alone is the return key.
    void insertText(std::string_view text) override;

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool canPerformAction(std::string_view action, const base::Object* sender) const override;
    bool performAction(std::string_view action, base::Object* sender) override;
    void setFrame(const geom::Rect& frame) override;
    void setBounds(const geom::Rect& bounds) override;
    void layoutSubviews() override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

    // EditableText.
    bool acceptsEditing() const override { return isEnabled() && isFirstResponder(); }
    text::EditLayout editLayout() const override;
    geom::Point editOrigin() const override;
    bool shouldReplace(TextRange range, std::string_view replacement) override;
    std::string prepareInsertion(std::string_view text) const override;
    void textDidChange() override;
    void selectionDidChange() override;

private:
    class ClearButton;
    bool shows(TextFieldViewMode mode, bool needsText) const;
    float lineHeight() const;
    void changed();
    void post(const char* name);

    std::string _placeholder;
    std::optional<text::Font> _font;
    gfx::Color _textColor = gfx::Color::black();
    TextAlignment _alignment = TextAlignment::Left;
    ContentVerticalAlignment _vertical = ContentVerticalAlignment::Center;
    TextBorderStyle _border = TextBorderStyle::None;
    TextFieldViewMode _clearMode = TextFieldViewMode::Never;
    std::shared_ptr<View> _leftView;
    TextFieldViewMode _leftMode = TextFieldViewMode::Never;
    bool _adjusts = false;
    float _minimumFontSize = 0.0f;
    ReturnKeyType _returnKey = ReturnKeyType::Default;
    TextFieldDelegate* _delegate = nullptr;
    std::shared_ptr<ClearButton> _clearButton;
    // How far a line wider than the field is scrolled to the left while editing.
    float _scroll = 0.0f;
};

}  // namespace ui
