#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/PopoverController.h"

namespace ui {

class ActionSheetDelegate;
class Button;

// A list of choices shown in a popover next to a rectangle. The buttons are numbered from 0: the destructive
// button first when there is one, then the other buttons, then the cancel button.
class ActionSheet : public base::Object, private PopoverControllerDelegate {
public:
    static constexpr float kButtonHeight = 44.0f;
    static constexpr float kWidth = 272.0f;

    ActionSheet(std::optional<std::string> title, ActionSheetDelegate* delegate,
                std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles);
    ~ActionSheet() override;
    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title, ActionSheetDelegate* delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles);
    std::string className() const override { return "ActionSheet"; }

    ActionSheetDelegate* delegate() const { return _delegate; }
    int numberOfButtons() const { return static_cast<int>(_titles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return _cancel; }
    int destructiveButtonIndex() const { return _destructive; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    void showFromRect(const geom::Rect& rect, View* inView, bool animated);
    bool isVisible() const;
    // Takes the sheet away without reporting a press; the delegate hears of the dismissal only.
    void dismissWithClickedButtonIndex(int index, bool animated);
    Button* buttonAtIndex(int index) const;

    static ActionSheet* visibleActionSheet();

private:
    void pressed(int index);
    bool popoverControllerShouldDismissPopover(PopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(PopoverController&) override;

    std::optional<std::string> _title;
    ActionSheetDelegate* _delegate;
    std::vector<std::string> _titles;
    int _cancel = -1;
    int _destructive = -1;
    int _tag = 0;
    std::shared_ptr<PopoverController> _popover;
    std::vector<std::shared_ptr<Button>> _buttons;
};

}  // namespace ui
