#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {
class Object;
}

namespace gfx {
class Image;
}

namespace skemo {

class ZNBackground;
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

    // What the canvas and background panels change beyond the application state. An editor that does not show
    // them leaves them alone.
    // The quick switches of the state changed: everything that shows them reads them again.
    virtual void updateGlobalSwitches() {}
    // Places the canvas on the stage again (1 fits it whole) and redraws when asked.
    virtual void setStageContentMode(int /*mode*/, bool /*render*/) {}
    // Makes the background the canvas's, in the state and in the open document, and shows it.
    virtual void changeCanvasBackground(const std::shared_ptr<ZNBackground>& /*background*/) {}
    // Stores a picked picture in the open document's package and answers the stored file's path.
    virtual std::optional<std::string> saveBackgroundToFile(const std::shared_ptr<gfx::Image>& /*picture*/) {
        return std::nullopt;
    }
    // Whether a document is open, which a picked picture is stored into.
    virtual bool hasOpenDocument() const { return false; }
};

}  // namespace editor
}  // namespace skemo
