#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/services/OrganizerViewController.h"
#include "organizer/ZNDocumentRenameView.h"
#include "organizer/ZNThumbnailView.h"
#include "platform/foundation/Connection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace ui {
class ImageView;
}

namespace skemo {

class MainObject;
class VistalVC;
class ZNCustomButton;
class ZNProgressBar;
class ZNScrollView;

enum OrganizerMode : int {
    OrganizerModeNormal = 0,
    OrganizerModeCreating = 1,
    OrganizerModeDuplicate = 2,
    OrganizerModeDelete = 3,
};

// The document organizer: every document of the collection as a tile in a scrolling grid, newest first, under a
// toolbar with Back and New and above one with Duplicate and Delete. The tiles are listed off the main thread
// behind a loading screen with a progress bar; the last document is reopened when the previous run ended well.
// It is pushed over the editor, the root of the navigation stack, and opens documents into it.
class OrganizerViewController : public ui::ViewController,
                                public editor::OrganizerViewController,
                                public ZNThumbnailDelegate,
                                public ZNDocumentRenameDialogDelegate {
public:
    static constexpr float kTileSize = 210.0f;
    static constexpr std::size_t kMaximumDocuments = 250;
    static constexpr int kGridTag = 20000;
    static constexpr int kProgressBarTag = 100;
    static constexpr double kMoveDuration = 0.3;
    static constexpr double kBuildDelay = 0.1;
    static constexpr const char* kLimitTitle = "Information";
    static constexpr const char* kLimitMessage = "Maximum number of notes reached. Delete some to proceed.";

    OrganizerViewController(MainObject& state, base::UserDefaults& defaults);
    ~OrganizerViewController() override;
    std::string className() const override { return "OrganizerViewController"; }

    // editor::OrganizerViewController
    std::shared_ptr<ui::ViewController> viewController() override;
    void setOrganizerState(int state) override { _organizerState = state; }
    void showLoadingScreen() override;
    void removeLoadingScreen() override;
    void addNoteByDate(base::Date date, const std::string& ID, bool animated) override;
    void loadDocumentWithID(const std::optional<std::string>& ID) override;
    void updateThumbIconForID(const std::string& ID) override;

    // View controller.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    // The grid.
    const std::vector<std::shared_ptr<ZNThumbnailView>>& notes() const { return _notes; }
    ZNScrollView& notesView() const { return *_notesView; }
    ZNThumbnailView* viewWithPosition(int position) const;
    static int calculateNotesSpacerX(ui::InterfaceOrientation orientation);
    static int rowsCountForNotes(std::size_t count, ui::InterfaceOrientation orientation);
    geom::Rect slotForPosition(int position, ui::InterfaceOrientation orientation) const;
    void setContentSizeForNotes(std::size_t count, ui::InterfaceOrientation orientation);
    bool isNoteVisible(int position, ui::InterfaceOrientation orientation) const;
    void moveNote(ZNThumbnailView& tile, int position, bool animated, ui::InterfaceOrientation orientation);
    void moveAllNotesToArrayIndexPositionsWithOrientation(ui::InterfaceOrientation orientation);
    void arrangeNotesByDateAnimated(bool animated);
    std::size_t findBestPositionByDate(base::Date date) const;
    void loadAllNotes();
    void unloadAllNotes();
    void continueLoading();
    // The picture a document's tile shows: the older layout's "icons/thumb_<ID>.png", else the package's
    // thumbnail, else none.
    static std::shared_ptr<gfx::Image> readIconForID(const std::string& ID);
    static std::string transformDate(base::Date date);
    static std::string transformTime(base::Date date);

    // The toolbars.
    int organizerState() const override { return _organizerState; }
    ZNCustomButton& button(int tag) const { return *_buttons.at(static_cast<std::size_t>(tag - 1)); }
    void buttonPressed(ZNCustomButton& button);
    ui::View& loadingScreen() const { return *_loadingScreen; }
    ZNProgressBar& progressBar() const { return *_progressBar; }
    ZNDocumentRenameView* renameDialog() const { return _renameDialog.get(); }

    // Tile delegate.
    void notePressed(ZNThumbnailView& tile) override;
    bool shouldRenameItem(ZNThumbnailView& tile) override;
    void handleNoteRename(ZNThumbnailView& tile) override;
    // The drag of a tile onto the Delete or Duplicate button is not offered yet: a long press moves nothing.
    void createFakeThumbnail(ZNThumbnailView&) override {}
    void moveFakeThumbnail(ZNThumbnailView&) override {}
    void deleteNoteViaPan(ZNThumbnailView&) override {}
    void copyNoteViaPan(ZNThumbnailView&) override {}
    void removeFakeThumbnail() override {}
    bool trashOverlap() const override { return false; }
    bool copyOverlap() const override { return false; }

    // Rename dialog delegate.
    bool renameDocumentWithID(const std::string& oldID, const std::string& newID) override;

    // Document actions.
    void newDocumentNamed(const std::string& name);
    void duplicateNote(ZNThumbnailView& tile);
    void addNoteAtPosition(int position, const std::string& ID, bool animated);
    void freePositionUpwards(int position, bool animated);

    // The editor the organizer is pushed over; null while it is not on a navigation stack.
    VistalVC* editor() const;

private:
    ui::InterfaceOrientation orientation() const;
    std::shared_ptr<ZNThumbnailView> makeTile(const std::string& ID, std::optional<base::Date> date);
    void insertNote(const std::shared_ptr<ZNThumbnailView>& tile, base::Date date);
    void deselectAllNotes();
    void deselectAllToolbarButtons();
    void presentAlertView();

    MainObject& _state;
    base::UserDefaults& _defaults;
    int _organizerState = OrganizerModeNormal;
    std::vector<std::shared_ptr<ZNThumbnailView>> _notes;
    std::vector<int> _selectedNotes;
    std::shared_ptr<ZNScrollView> _notesView;
    std::shared_ptr<ui::ImageView> _topToolbar;
    std::shared_ptr<ui::View> _bottomToolbar;
    std::vector<std::shared_ptr<ZNCustomButton>> _buttons;
    std::shared_ptr<ui::View> _loadingScreen;
    std::shared_ptr<ZNProgressBar> _progressBar;
    std::shared_ptr<ZNDocumentRenameView> _renameDialog;
    float _spacerXLand = 0.0f, _spacerXPort = 0.0f;
    base::Connection _progressObserver;
    // Whether the listing of the last build is still being handed over; a second build waits for none.
    bool _building = false;
};

}  // namespace skemo
