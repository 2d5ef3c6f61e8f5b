#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class AlertViewDelegate;
class Button;

// A modal message with a title, a text and one or more buttons, shown in the middle of the key window over a
// dimmed backdrop that takes every touch. The cancel button, when there is one, is button 0; the other buttons
// follow in order. Pressing a button dismisses the alert and tells the delegate the button's index.
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    ~AlertView() override;
    static std::shared_ptr<AlertView> create(std::string title, std::string message, AlertViewDelegate* delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return _title; }
    const std::string& message() const { return _message; }
    AlertViewDelegate* delegate() const { return _delegate; }
    void setDelegate(AlertViewDelegate* delegate) { _delegate = delegate; }
    int numberOfButtons() const { return static_cast<int>(_titles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 without a cancel button.
    int cancelButtonIndex() const { return _hasCancel ? 0 : -1; }
    Button* buttonAtIndex(int index) const;

    void show();
    bool isVisible() const { return _visible; }
    // Takes the alert away as if the button had been pressed, without telling the delegate of a press.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The alert on screen now, the one shown last; null when none is.
    static AlertView* visibleAlert();

private:
    void pressed(int index);

    std::string _title, _message;
    AlertViewDelegate* _delegate;
    bool _hasCancel;
    std::vector<std::string> _titles;
    std::vector<std::shared_ptr<Button>> _buttons;
    std::shared_ptr<View> _backdrop;
    bool _visible = false;
};

}  // namespace ui
