#pragma once

namespace ui {

class ActionSheet;

// What an action sheet tells the object that answers it. Buttons are numbered from 0 in the sheet's order.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // A button was pressed, or the sheet was dismissed by a tap outside it (with the cancel index, -1 when the
    // sheet has no cancel button).
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

}  // namespace ui
