#pragma once

#include <memory>
#include <string>

#include "export/ZNExportedFormatsList.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertViewDelegate.h"

namespace ui {
class AlertView;
class Button;
class PopoverController;
}  // namespace ui

namespace skemo {

class MainObject;
class VistalVC;
class ZNExportMenu;

// The editor controller's sharing half: the deliveries that hand the open document on, each run on the main thread,
// with the slow part (rendering, writing the exchange file) on a queue of its own and the answer back on the main
// queue. A block that comes back after the half has gone does nothing.
class EditorSharing final : public ui::AlertViewDelegate, public ZNShareTarget {
public:
    // The tag of the alert that asks whether an exported file may be replaced.
    static constexpr int kOverwriteAlertTag = 20;

    // The state and the editor must outlive the half; pictures go into the album.
    EditorSharing(MainObject& mainObject, VistalVC& editor, services::PhotoAlbum album);
    ~EditorSharing() override;
    EditorSharing(const EditorSharing&) = delete;
    EditorSharing& operator=(const EditorSharing&) = delete;

    // Renders the drawing 2048 points wide in the canvas's proportions and saves it in the photo album; a saved
    // picture is confirmed with the bezel "Photo saved!".
    void savePhoto();
    // Writes the open document's exchange file into the documents folder. An existing file is never replaced
    // without asking: the alert tagged 20 offers "Overwrite", which writes it again by force.
    void exportToItunes();
    // The export menu in a popover from the button (the export button of the top toolbar), arrow up; the menu and
    // its popover are made on first use and kept.
    void showFeedbackMenu(ui::Button& anchor);
    void removeExportMenu();
    // The dispatcher of the share methods: the export popover goes first, whatever the code; codes from 9 on do
    // nothing else.
    void shareUsingMethod(int method) override;
    ZNExportMenu* exportMenu() const { return _menu.get(); }
    ui::PopoverController* exportPopover() const { return _popover.get(); }
    // An alert with that title and message and the one button "OK".
    void showAllertWithTitle(const std::string& title, const std::string& message);

    const services::PhotoAlbum& album() const { return _album; }
    // The alert this half shows now, or null.
    ui::AlertView* alert() const;

private:
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void imageDidFinishSaving(bool saved);
    void exportForced(const std::string& ID);
    void showExportAnswer(const std::string& ID, bool written);
    void showAlert(std::shared_ptr<ui::AlertView> alert);
    void exportVideo();
    void comesLater(const std::string& title);

    MainObject& _mainObject;
    VistalVC& _editor;
    services::PhotoAlbum _album;
    std::shared_ptr<ui::AlertView> _alert;
    std::shared_ptr<ZNExportMenu> _menu;
    std::shared_ptr<ui::PopoverController> _popover;
    // Blocks queued elsewhere hold this weakly and run their main-queue part only while the half is alive.
    std::shared_ptr<EditorSharing*> _self;
};

}  // namespace skemo
