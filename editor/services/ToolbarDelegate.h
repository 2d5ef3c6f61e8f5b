#pragma once

namespace skemo {

// The typed button lives in controls/base, below the editor; the toolbars hand the tapped one over.
class ZNCustomButton;

namespace editor {

// What both toolbars tell the editor: a typed button was tapped, after the bar has selected a toggle button and
// deselected its others. The editor dispatches on the button's type.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    virtual void toolbarButtonClicked(ZNCustomButton& button) = 0;
    // A quick switch of the bottom bar has flipped one of the application state's switches; everything that shows
    // them (the bottom bar itself among them) reads them again.
    virtual void updateGlobalSwitches() {}
};

}  // namespace editor
}  // namespace skemo
