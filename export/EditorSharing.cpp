/*
 * Carries out the share methods picked in the export menu and tells the user how they ended. A
 * choice arrives at shareUsingMethod, which closes the popover and starts the delivery. The photo
 * and exchange-file deliveries gather what they need on the main thread, work on a global queue
 * and come back to the main queue, where a weak handle tells whether this object still exists. An
 * exchange file that already exists takes a second round: the question is shown, and its answer
 * starts the forced write.
 */
#include "export/EditorSharing.h"

#include <cmath>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "export/ZNExportMenu.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"

namespace skemo {

namespace {

std::string exportedMessage(const std::string& ID) { return "Exported File:" + ID; }

// The size of the pictures handed on: 2048 points wide in the proportions of the given size.
geom::Size pictureSizeFor(geom::Size size) {
    // A side of zero or less gives the empty size, which keeps the division below from running on
    // a zero width and tells savePhoto to render nothing.
    if (size.width <= 0.0f || size.height <= 0.0f) return {};
    // A canvas of 1000 by 700 gives 2048 * 700 / 1000 = 1433.6, so a picture of 2048 by 1434.
    return {VistalVC::kExportPictureWidth, std::round(VistalVC::kExportPictureWidth * size.height / size.width)};
}

}  // namespace

// _self owns just a small cell holding this pointer, not the object itself. The cell goes with the
// object, so a weak copy in a queued block can no longer be locked afterwards.
EditorSharing::EditorSharing(MainObject& mainObject, VistalVC& editor, services::PhotoAlbum album)
    : _mainObject(mainObject),
      _editor(editor),
      _album(std::move(album)),
      _self(std::make_shared<EditorSharing*>(this)) {}

// The alert and the menu are shared and may live on elsewhere, so their plain pointers back to
// this object are cleared first.
EditorSharing::~EditorSharing() {
    if (_alert) _alert->setDelegate(nullptr);
    if (_menu) _menu->setParent(nullptr);
}

// _alert keeps the last alert after it has closed, so visibility decides whether there is a
// current one.
ui::AlertView* EditorSharing::alert() const { return _alert && _alert->isVisible() ? _alert.get() : nullptr; }

void EditorSharing::showAlert(std::shared_ptr<ui::AlertView> alert) {
    SKEMO_ASSERT_MAIN_THREAD();
    // The alert being replaced loses its delegate, so a late tap on an old overwrite question
    // cannot start a write.
    if (_alert) _alert->setDelegate(nullptr);
    _alert = std::move(alert);
    _alert->show();
}

void EditorSharing::showAllertWithTitle(const std::string& title, const std::string& message) {
    showAlert(ui::AlertView::create(title, message, nullptr, "OK"));
}

// ---- The export menu and the dispatcher

void EditorSharing::showFeedbackMenu(ui::Button& anchor) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_menu) {
        _menu = std::make_shared<ZNExportMenu>(_mainObject);
        _menu->setParent(this);
    }
    if (!_popover) _popover = ui::PopoverController::create(_menu);
    ui::View* inView = _editor.view().get();
    // The popover is placed in the editor's view, so the button's bounds are converted to that
    // view's coordinates on each call, which follows a button that has moved.
    const geom::Rect from = anchor.convertRectToView(anchor.bounds(), inView);
    _popover->presentPopoverFromRect(from, inView, ui::PopoverArrowDirectionUp, true);
}

void EditorSharing::removeExportMenu() {
    if (_popover && _popover->isPopoverVisible()) _popover->dismissPopoverAnimated(true);
}

void EditorSharing::shareUsingMethod(int method) {
    SKEMO_ASSERT_MAIN_THREAD();
    removeExportMenu();
    switch (method) {
        case 0:
            comesLater("Email Document");
            break;
        case 1:
            savePhoto();
            break;
        case 2:
            exportVideo();
            break;
        case 3:
            // The exchange file handed to file sharing always carries the audio notes.
            _mainObject.setExportAudio(true);
            exportToItunes();
            break;
        case 4:
            comesLater("Upload to Dropbox");
            break;
        case 5:
            comesLater("Upload to Box.net");
            break;
        case 6:
            comesLater("Facebook: Post on wall");
            break;
        case 7:
            comesLater("Air Print");
            break;
        case 8:
            comesLater("Feedback");
            break;
        default:
            break;
    }
}

void EditorSharing::exportVideo() {
    if (_mainObject.videoExporting()) {
        showAllertWithTitle("Video Export", "You are already exporting video. Please wait until done");
        return;
    }
    _editor.saveDocumentA();
    bool drawn = false;
    // Items marked deleted stay in the list but do not count: a list of three deleted items still
    // gets the "Draw something" alert.
    for (const auto& item : _editor.shapes()->items()) drawn = drawn || !item->deleted();
    if (!drawn) {
        showAllertWithTitle("Video Export", "Draw something to export video");
        return;
    }
    _mainObject.setVideoExportMode(true);
    comesLater("Video Presentation");
}

void EditorSharing::comesLater(const std::string& title) {
    showAllertWithTitle(title, "This way of sharing comes in a later version.");
}

// ---- Photo album

void EditorSharing::savePhoto() {
    SKEMO_ASSERT_MAIN_THREAD();
    const geom::Size size = pictureSizeFor(_mainObject.canvasSize());
    std::weak_ptr<EditorSharing*> self = _self;
    VistalVC* editor = &_editor;
    // The editor draws a picture wanted off the main thread with a renderer of its own.
    base::DispatchQueue::global(base::DispatchQueue::Priority::High).async([self, editor, size] {
        std::optional<base::Data> png;
        // With an empty size, or when the capture returns null, png stays empty and the main-queue
        // part still runs, reporting false.
        if (size.width > 0.0f) {
            if (auto picture = editor->captureView(nullptr, size)) png = picture->pngData();
        }
        base::DispatchQueue::main().async([self, png = std::move(png)] {
            auto alive = self.lock();
            if (!alive) return;
            EditorSharing& sharing = **alive;
            const bool saved = png && sharing._album.savePNG(*png);
            sharing.imageDidFinishSaving(saved);
        });
    });
}

void EditorSharing::imageDidFinishSaving(bool saved) {
    // A picture that could not be saved shows nothing; the album has written its reason to the log.
    if (!saved) return;
    _editor.showBezelWithIcon(gfx::Image::named("globalDone.png", _mainObject.displayScale()), "Photo saved!");
}

// ---- File sharing

void EditorSharing::exportToItunes() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_editor.document()) return;
    // The background step gets only the ID, so the editor's current state is saved before it is
    // queued.
    _editor.saveDocumentA();
    // The ID is copied here, so opening another document meanwhile does not change which one is
    // written.
    const std::string ID = _editor.document()->ID();
    std::weak_ptr<EditorSharing*> self = _self;
    base::DispatchQueue::global(base::DispatchQueue::Priority::Background).async([self, ID] {
        // An existing file is told apart from a write that failed, so that only the first asks to overwrite.
        const auto target = SMDocument::filePathForID(ID, DocumentFileTypeExchange);
        const bool exists = target && base::Files::exists(*target);
        // An existing file skips the write and leaves written false, which is why exists is tested
        // first below. Without a target path exists is false, the write is tried, and its result
        // becomes the answer.
        const bool written = !exists && SMDocument::exportToDiskDocumentWithID(ID, false);
        base::DispatchQueue::main().async([self, ID, exists, written] {
            auto alive = self.lock();
            if (!alive) return;
            EditorSharing& sharing = **alive;
            if (!exists) {
                sharing.showExportAnswer(ID, written);
                return;
            }
            auto ask = ui::AlertView::create("File Already Exists!",
                                             "An exported document with this name already exists.\nOverwrite?",
                                             &sharing, "Cancel", {"Overwrite"});
            ask->setTag(kOverwriteAlertTag);
            sharing.showAlert(std::move(ask));
        });
    });
}

void EditorSharing::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 0 is "Cancel" and 1 is "Overwrite". The tag keeps the answer of another alert from
    // being taken as consent.
    if (alert.tag() != kOverwriteAlertTag || index != 1) return;
    if (auto document = _editor.document()) exportForced(document->ID());
}

// Runs after the user's consent, so it passes true to force the write and does not look for an
// existing file again.
void EditorSharing::exportForced(const std::string& ID) {
    std::weak_ptr<EditorSharing*> self = _self;
    base::DispatchQueue::global(base::DispatchQueue::Priority::Background).async([self, ID] {
        const bool written = SMDocument::exportToDiskDocumentWithID(ID, true);
        base::DispatchQueue::main().async([self, ID, written] {
            if (auto alive = self.lock()) (**alive).showExportAnswer(ID, written);
        });
    });
}

void EditorSharing::showExportAnswer(const std::string& ID, bool written) {
    if (written) {
        showAlert(ui::AlertView::create("Success", exportedMessage(ID), nullptr, "Ok"));
        return;
    }
    // A write that failed is said so, also after "Overwrite", rather than answered as a success.
    base::log("The exchange file of %s could not be written", ID.c_str());
    showAlert(ui::AlertView::create("Export Failed", "The document " + ID + " could not be exported.", nullptr, "Ok"));
}

}  // namespace skemo
