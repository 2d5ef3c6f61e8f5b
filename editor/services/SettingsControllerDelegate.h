#pragma once

#include <memory>
#include <vector>

namespace base {
class Object;
}

namespace skemo {

class ZNShapeModelObject;

namespace editor {

class SettingsController;
class ZNFontController;

// What the settings bar and its panels ask of the editor: the selected items, the object each panel change goes
// to, and, as the panels' presenter, a place for the font chooser.
class SettingsControllerDelegate {
public:
    virtual ~SettingsControllerDelegate() = default;

    // The selected items; empty when nothing is selected.
    virtual std::vector<std::shared_ptr<ZNShapeModelObject>> getSelectedItems(SettingsController& sender) = 0;
    // The object a panel change goes to: the selection when items are selected, the application state otherwise.
    // The canvas and background panels always take the application state and do not ask.
    virtual base::Object* targetForSettingsDialog(SettingsController& sender) = 0;
    // The text panel's font chooser, to be shown over the bar and taken away again.
    virtual void showFontsMenu(ZNFontController& fonts) = 0;
    virtual void removeFontsMenu(ZNFontController& fonts) = 0;
};

}  // namespace editor
}  // namespace skemo
