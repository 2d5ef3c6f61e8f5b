#pragma once

namespace ui {

class AlertView;

// What an alert tells the object that answers it. Buttons are numbered from 0 in the order the alert lists them.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*index*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int /*index*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int /*index*/) {}
};

}  // namespace ui
