/*
 * Builds the document grid and its toolbars, fills the grid from the stored documents and hands a
 * chosen one to the editor at the bottom of the navigation stack. viewDidLoad sets up the views,
 * covers them with the loading screen and schedules loadAllNotes, which reads records on a worker
 * queue, creates tiles on the main queue and ends in continueLoading. The vector _notes holds the
 * tiles, while each tile also carries its own position; the layout methods bring the two into
 * line. _organizerState, set mostly by buttonPressed, decides what a tap on a tile does.
 */
#include "organizer/OrganizerViewController.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "controls/ZNProgressBar.h"
#include "controls/ZNScrollView.h"
#include "controls/base/ZNCustomButton.h"
#include "controls/progress/ZNProgressReport.h"
#include "editor/VistalVC.h"
#include "model/MainObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace skemo {

namespace {

// Selects which path SMDocument::filePathForID returns when readIconForID falls back to the
// document's own picture.
constexpr int kPackageThumbnail = 4;

// What differs between toolbar buttons; placement is worked out from the tag in viewDidLoad.
struct ButtonSpec {
    const char* image;
    const char* tooltip;
    bool toggles;
};
// The order is fixed by the tags: entry tag - 1 describes the button with that tag, so tag 4 is
// "trash". The cases in buttonPressed and the lookup in button(tag) count the same way, so moving
// an entry means changing them too.
constexpr ButtonSpec kButtons[] = {{"back", "Back", false},
                                   {"new", "New", false},
                                   {"duplicate", "Duplicate", true},
                                   {"trash", "Delete", true},
                                   {"dropbox", "Dropbox", false}};

std::shared_ptr<ui::ImageView> pictureView(const char* name) {
    return std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed(name)));
}

// Formats in the device's local time zone. The result and its terminator must fit in 32 bytes,
// since strftime leaves the buffer unspecified when they don't; "%Y-%m-%d" needs 11 for a
// four-digit year.
std::string formatted(base::Date date, const char* format) {
    const std::time_t seconds = static_cast<std::time_t>(date.unixTime());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// True for a regular file, also when reached through a symbolic link, because stat follows links.
// A missing path or a directory gives false.
bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

OrganizerViewController::OrganizerViewController(MainObject& state, base::UserDefaults& defaults)
    : _state(state), _defaults(defaults) {}

OrganizerViewController::~OrganizerViewController() = default;

// The controller must already be owned by a shared_ptr, because the returned pointer shares that
// ownership.
std::shared_ptr<ui::ViewController> OrganizerViewController::viewController() {
    return std::static_pointer_cast<ui::ViewController>(shared_from_this());
}

// The editor is recognised by its place at the front of the stack and by its type, so another kind
// of root controller also gives null. The pointer doesn't own the editor, and a non-null result
// implies that navigationController() is non-null too.
VistalVC* OrganizerViewController::editor() const {
    const ui::NavigationController* navigation = navigationController();
    if (navigation == nullptr || navigation->viewControllers().empty()) return nullptr;
    return dynamic_cast<VistalVC*>(navigation->viewControllers().front().get());
}

// Falls back to portrait when no application object exists, so the layout methods still get a
// usable value.
ui::InterfaceOrientation OrganizerViewController::orientation() const {
    const ui::Application* application = ui::Application::shared();
    return application != nullptr ? application->orientation() : ui::InterfaceOrientation::Portrait;
}

// ---- Set-up

void OrganizerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Written only when absent, so later launches keep the first date.
    if (_defaults.objectForKey("installDate").isNil()) _defaults.setObject(base::Date::now(), "installDate");
    ui::View& root = *view();
    const geom::Size size = root.bounds().size;
    const float w = size.width, h = size.height;

    auto background = pictureView("background.png");
    background->setFrame({0, 0, 768, 1024});
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    root.addSubview(background);

    // Subviews added later lie on top, so the grid goes in before the toolbars. It spans y 58 to
    // 962 and the top bar reaches down to 78, which leaves the first 20 points of the grid
    // underneath the bar.
    _notesView = ZNScrollView::create({0, 58, 768, 904});
    _notesView->setBackgroundColor(gfx::Color::clear());
    _notesView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _notesView->setTag(kGridTag);
    root.addSubview(_notesView);
    // Both gaps are computed once here, because slotForPosition and setContentSizeForNotes read
    // the stored values; left at zero, the tiles would touch.
    _spacerXLand = static_cast<float>(calculateNotesSpacerX(ui::InterfaceOrientation::LandscapeLeft));
    _spacerXPort = static_cast<float>(calculateNotesSpacerX(ui::InterfaceOrientation::Portrait));
    setContentSizeForNotes(0, orientation());

    _topToolbar = pictureView("toolbar_top.png");
    _topToolbar->setFrame({0, 0, w, 78});
    _topToolbar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    // The bar is an image view that carries Back and New, so it has to accept touches for those
    // buttons to receive them.
    _topToolbar->setUserInteractionEnabled(true);
    auto title = pictureView("title_manager.png");
    // A picture that can't be found counts as zero by zero, which keeps the centring arithmetic
    // valid. The buttons and the logo are treated the same way.
    const geom::Size titleSize = title->image() ? title->image()->size() : geom::Size{};
    title->setFrame({(w - titleSize.width) / 2, 7, titleSize.width, titleSize.height});
    title->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    _topToolbar->addSubview(title);
    root.addSubview(_topToolbar);

    auto shadow = pictureView("toolbar_bottom_organizer_shadow.png");
    shadow->setFrame({0, h - 80, w, 20});
    shadow->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    root.addSubview(shadow);
    _bottomToolbar = ui::View::create({0, h - 60, w, 60});
    _bottomToolbar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    auto bottomPicture = pictureView("toolbar_bottom_organizer.png");
    bottomPicture->setFrame(_bottomToolbar->bounds());
    bottomPicture->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _bottomToolbar->addSubview(bottomPicture);
    root.addSubview(_bottomToolbar);

    for (int tag = 1; tag <= 5; ++tag) {
        const ButtonSpec& spec = kButtons[tag - 1];
        auto button = ZNCustomButton::create();
        button->setImagesNamed(spec.image);
        button->setAdjustsImageWhenHighlighted(false);
        const auto& normal = button->normalStateImage().image;
        const geom::Size picture = normal ? normal->size() : geom::Size{};
        // Duplicate and Delete sit on either side of the centre line, 100 points from it. With w =
        // 768 the middle is 384, so a 40-point-wide Duplicate picture spans 244 to 284 and Delete
        // starts at 484.
        const float middle = w / 2;
        geom::Point at{};
        unsigned mask = 0;
        switch (tag) {
            case 1:
                at = {10, 6}, mask = ui::AutoresizingFlexibleRightMargin;
                break;
            case 2:
                at = {w - picture.width - 10, 6}, mask = ui::AutoresizingFlexibleLeftMargin;
                break;
            case 3:
                at = {middle - (picture.width + 100), 6};
                break;
            case 4:
                at = {middle + 100, 6};
                break;
            default:
                at = {middle - (picture.width + 200), 6};
                break;
        }
        // Flexible margins on both sides keep the bottom buttons grouped around the centre when
        // the width changes on rotation.
        if (tag >= 3) mask = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;
        button->setFrame({at, picture});
        button->setAutoresizingMask(mask);
        button->setTag(tag);
        button->setToggle(spec.toggles);
        button->setTooltip(std::string(spec.tooltip));
        // The fifth button is created but hidden, and its tag has no case of its own in
        // buttonPressed.
        button->setHidden(tag == 5);
        // The handler is stored with the button itself, so it captures a plain pointer; a
        // shared_ptr there would make the button keep itself alive.
        ZNCustomButton* raw = button.get();
        button->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { buttonPressed(*raw); }, ui::ControlEventTouchUpInside);
        (tag <= 2 ? static_cast<ui::View&>(*_topToolbar) : *_bottomToolbar).addSubview(button);
        _buttons.push_back(button);
    }

    auto logo = pictureView("logo.png");
    const geom::Size logoSize = logo->image() ? logo->image()->size() : geom::Size{};
    // The logo is a child of the background, so it is placed in that view's fixed 768 by 1024
    // coordinates and not in those of the root view.
    logo->setFrame({(768 - logoSize.width) / 2, 1024 - 78 - logoSize.height, logoSize.width, logoSize.height});
    logo->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                              ui::AutoresizingFlexibleTopMargin);
    background->addSubview(logo);

    showLoadingScreen();
    // The bar is driven by notifications carrying a float, so the code that does the loading needs
    // no reference to the bar.
    _progressObserver = base::NotificationCenter::defaultCenter().addObserver(
        ProgressTickNotification, [this](const base::Notification& n) {
            if (_progressBar) _progressBar->setProgress(n.object.floatValue());
        });
    // The build starts from the main run loop after kBuildDelay, once viewDidLoad has returned.
    // The weak pointer is tested before `this` is used, because the controller may be gone by
    // then.
    std::weak_ptr<base::Object> weak = weak_from_this();
    base::RunLoop::main().performAfterDelay(this, kBuildDelay, [weak, this] {
        if (!weak.expired()) loadAllNotes();
    });
}

// The order matters: the tile of the document open in the editor gets its new date and picture
// first, since the sort that follows depends on that date. The last call then sets the content
// size, which the sort leaves alone.
void OrganizerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (VistalVC* e = editor(); e != nullptr && e->document()) updateThumbIconForID(e->document()->ID());
    deselectAllToolbarButtons();
    deselectAllNotes();
    arrangeNotesByDateAnimated(false);
    moveAllNotesToArrayIndexPositionsWithOrientation(orientation());
}

void OrganizerViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) {
    // The frames change inside a named animation lasting as long as the rotation, so moveNote is
    // called unanimated within it. The coming orientation is passed along because orientation()
    // may still report the old one at this point.
    ui::View::animateNamed("updateOrientation", duration,
                           [this, orientation] { moveAllNotesToArrayIndexPositionsWithOrientation(orientation); });
}

// ---- Loading screen

void OrganizerViewController::showLoadingScreen() {
    // The screen and its bar are built on the first call and reused afterwards. Must run on the
    // main thread, as it changes views.
    SKEMO_ASSERT_MAIN_THREAD();
    ui::View& root = *view();
    if (!_loadingScreen) {
        _loadingScreen = ui::View::create(root.bounds());
        _loadingScreen->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        _loadingScreen->setBackgroundColor(gfx::Color::grey(0.0f, 0.5f));
        _progressBar = ZNProgressBar::create(0);
        _progressBar->setCenter({_loadingScreen->bounds().midX(), _loadingScreen->bounds().midY()});
        _progressBar->setTag(kProgressBarTag);
        _progressBar->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                          ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
        _loadingScreen->addSubview(_progressBar);
        root.addSubview(_loadingScreen);
    }
    // Views such as the rename dialog can be added after the loading screen, so it is raised again
    // each time it is shown.
    root.bringSubviewToFront(_loadingScreen.get());
    _loadingScreen->setFrame(root.bounds());
    _loadingScreen->setHidden(false);
    _progressBar->reset();
    _progressBar->setProgress(0.45f);
}

void OrganizerViewController::removeLoadingScreen() {
    // Only hides the screen, so the next showLoadingScreen finds it ready. Before the first
    // showing there is nothing to hide.
    if (_loadingScreen) _loadingScreen->setHidden(true);
}

// ---- Grid geometry

int OrganizerViewController::calculateNotesSpacerX(ui::InterfaceOrientation orientation) {
    // Shares the width left over by the tiles among the gaps, one more than there are columns.
    // Portrait gives (768 - 630) / 4 = 34 and landscape (1024 - 840) / 5 = 36, with the fraction
    // dropped.
    const bool landscape = ui::isLandscape(orientation);
    const int columns = landscape ? 4 : 3;
    const int width = landscape ? 1024 : 768;
    return (width - columns * static_cast<int>(kTileSize)) / (columns + 1);
}

// Rounds up to whole rows: 7 tiles need (7 + 2) / 3 = 3 rows in portrait and (7 + 3) / 4 = 2 in
// landscape. An empty grid still counts as one row.
int OrganizerViewController::rowsCountForNotes(std::size_t count, ui::InterfaceOrientation orientation) {
    const std::size_t columns = ui::isLandscape(orientation) ? 4 : 3;
    return count == 0 ? 1 : static_cast<int>((count + columns - 1) / columns);
}

// Positions run left to right, then down, from 0. In portrait, position 5 is column 2 of row 1, so
// with a gap of 34 its origin is x = 34 + 2 * 244 = 522 and y = 34 + 244 = 278. Coordinates are
// cut to whole points.
geom::Rect OrganizerViewController::slotForPosition(int position, ui::InterfaceOrientation orientation) const {
    const bool landscape = ui::isLandscape(orientation);
    const int columns = landscape ? 4 : 3;
    const float spacer = landscape ? _spacerXLand : _spacerXPort;
    const int column = position % columns, row = position / columns;
    const auto c = static_cast<float>(column), r = static_cast<float>(row);
    return {static_cast<float>(static_cast<int>(spacer + c * (spacer + kTileSize))),
            static_cast<float>(static_cast<int>(spacer + r * (spacer + kTileSize))), kTileSize, kTileSize};
}

// The height allows for one gap more than the rows + 1 that surround the tiles. Seven tiles in
// portrait make 3 rows: 5 * 34 + 3 * 210 = 800. An empty grid gets a fixed 800.
void OrganizerViewController::setContentSizeForNotes(std::size_t count, ui::InterfaceOrientation orientation) {
    const bool landscape = ui::isLandscape(orientation);
    const float spacer = landscape ? _spacerXLand : _spacerXPort;
    const int rows = rowsCountForNotes(count, orientation);
    const float height = count == 0 ? 800.0f
                                    : static_cast<float>(static_cast<int>(static_cast<float>(rows + 2) * spacer +
                                                                          kTileSize * static_cast<float>(rows)));
    _notesView->setContentSize({landscape ? 1024.0f : 768.0f, height});
}

bool OrganizerViewController::isNoteVisible(int position, ui::InterfaceOrientation orientation) const {
    const bool landscape = ui::isLandscape(orientation);
    const int columns = landscape ? 4 : 3;
    const float spacer = landscape ? _spacerXLand : _spacerXPort;
    const int column = position % columns, row = position / columns;
    const geom::Rect slot{static_cast<float>(static_cast<int>(static_cast<float>(column) * (spacer + kTileSize) + 20)),
                          static_cast<float>(row * 230 + 20), kTileSize, kTileSize};
    const geom::Rect visible{_notesView->contentOffset(), _notesView->frame().size};
    return slot.intersects(visible);
}

// Records the position at once, even if the frame is still animating towards it. An animation is
// used only on the main thread and for a target slot that isNoteVisible reports in view; otherwise
// the frame jumps.
void OrganizerViewController::moveNote(ZNThumbnailView& tile, int position, bool animated,
                                       ui::InterfaceOrientation orientation) {
    tile.setPosition(position);
    const geom::Rect slot = slotForPosition(position, orientation);
    if (animated && base::DispatchQueue::isMainThread() && isNoteVisible(position, orientation)) {
        ui::View::animate(kMoveDuration, [&tile, slot] { tile.setFrame(slot); });
    } else {
        tile.setFrame(slot);
    }
}

// Makes every tile's position equal to its index in _notes, discarding positions that differ from
// it. Callers who want date order have to sort first.
void OrganizerViewController::moveAllNotesToArrayIndexPositionsWithOrientation(ui::InterfaceOrientation orientation) {
    for (std::size_t i = 0; i < _notes.size(); ++i) moveNote(*_notes[i], static_cast<int>(i), false, orientation);
    setContentSizeForNotes(_notes.size(), orientation);
}

// Sorts the vector itself and then places the tiles by index. The sort is stable, so tiles that
// compare equal keep their order and don't swap places on each visit.
void OrganizerViewController::arrangeNotesByDateAnimated(bool animated) {
    std::stable_sort(_notes.begin(), _notes.end(),
                     [](const auto& a, const auto& b) { return a->compareByDate(*b) > 0; });
    for (std::size_t i = 0; i < _notes.size(); ++i) moveNote(*_notes[i], static_cast<int>(i), animated, orientation());
}

// Searches the stored positions and not the index, because the two differ after
// freePositionUpwards and addNoteAtPosition. Null means that the slot is empty.
ZNThumbnailView* OrganizerViewController::viewWithPosition(int position) const {
    for (const auto& tile : _notes)
        if (tile->position() == position) return tile.get();
    return nullptr;
}

// Expects _notes to be sorted newest first and returns the index to insert at. Among dates 30, 20,
// 10, a 20 goes to index 1, ahead of its equal, and a 5 goes to index 3, the end. A tile without a
// date counts as older than any date.
std::size_t OrganizerViewController::findBestPositionByDate(base::Date date) const {
    for (std::size_t i = 0; i < _notes.size(); ++i) {
        const auto& other = _notes[i]->date();
        if (!other || other->secondsSinceReferenceDate <= date.secondsSinceReferenceDate) return i;
    }
    return _notes.size();
}

// ---- Tiles

std::string OrganizerViewController::transformDate(base::Date date) { return formatted(date, "%Y-%m-%d"); }
std::string OrganizerViewController::transformTime(base::Date date) { return formatted(date, "%H:%M"); }

// Uses no member of the controller, which lets loadAllNotes call it from the worker queue. Each
// path is checked before decoding, so a document without a picture gives null.
std::shared_ptr<gfx::Image> OrganizerViewController::readIconForID(const std::string& ID) {
    const std::string legacy = SMDocument::documentsDirectory() + "/icons/thumb_" + ID + ".png";
    if (isFile(legacy)) return gfx::Image::fromFile(legacy);
    if (auto path = SMDocument::filePathForID(ID, kPackageThumbnail); path && isFile(*path))
        return gfx::Image::fromFile(*path);
    return nullptr;
}

// The starting frame at -240 with a side of 210 ends at -30, so the tile stays out of view until
// moveNote gives it a slot. Without a date the two labels are left as they are.
std::shared_ptr<ZNThumbnailView> OrganizerViewController::makeTile(const std::string& ID,
                                                                   std::optional<base::Date> date) {
    auto tile = std::make_shared<ZNThumbnailView>(geom::Rect{-240, -240, kTileSize, kTileSize});
    tile->setDelegate(this);
    tile->setDocID(ID);
    tile->setDate(date);
    if (date) {
        tile->lblDate().setText(transformDate(*date));
        tile->lblTime().setText(transformTime(*date));
    }
    return tile;
}

// Sets the position of the new tile only: the tiles behind it keep their old numbers, and the new
// one keeps its starting frame. A pass such as moveAllNotesToArrayIndexPositionsWithOrientation
// has to follow to lay out the grid.
void OrganizerViewController::insertNote(const std::shared_ptr<ZNThumbnailView>& tile, base::Date date) {
    const std::size_t at = findBestPositionByDate(date);
    tile->setPosition(static_cast<int>(at));
    _notes.insert(_notes.begin() + static_cast<std::ptrdiff_t>(at), tile);
    _notesView->addSubview(tile);
}

// An empty ID is ignored. The last argument has no effect here; the tile reaches its slot at the
// next layout pass, for example in viewWillAppear.
void OrganizerViewController::addNoteByDate(base::Date date, const std::string& ID, bool) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (ID.empty()) return;
    auto tile = makeTile(ID, date);
    tile->thumbImage().setImage(readIconForID(ID));
    insertNote(tile, date);
    setContentSizeForNotes(_notes.size(), orientation());
}

// Searches from the back, so of several tiles with the same ID the last is updated. If no date can
// be read the old one stays, but the picture is still replaced. The tile isn't moved; sorting is
// left to the caller.
void OrganizerViewController::updateThumbIconForID(const std::string& ID) {
    auto it = std::find_if(_notes.rbegin(), _notes.rend(), [&](const auto& tile) { return tile->docID() == ID; });
    if (it == _notes.rend()) return;
    ZNThumbnailView& tile = **it;
    if (auto date = SMDocument::dateForID(ID)) {
        tile.setDate(date);
        tile.lblDate().setText(transformDate(*date));
        tile.lblTime().setText(transformTime(*date));
    }
    tile.thumbImage().setImage(readIconForID(ID));
}

// ---- The list build

void OrganizerViewController::loadAllNotes() {
    // The worker closure calls only static functions. `this` is used solely in the blocks sent to
    // the main queue, after the weak pointer has shown that the controller still exists.
    std::weak_ptr<base::Object> weak = weak_from_this();
    auto body = [weak, this] {
        const base::Array records = SMDocument::listByDateAscending(false);
        const std::size_t count = records.size();
        for (std::size_t i = 0; i < count; ++i) {
            const base::Value& record = records[i];
            const std::string* ID = record["ID"].asString();
            const std::optional<base::Date> date = record["date"].asDate();
            if (ID != nullptr && !ID->empty() && date) {
                // The picture is read here, off the main thread; the tile is made and placed on it.
                std::shared_ptr<gfx::Image> picture = readIconForID(*ID);
                base::DispatchQueue::main().async([weak, this, ID = *ID, date = *date, picture] {
                    if (weak.expired()) return;
                    auto tile = makeTile(ID, date);
                    tile->thumbImage().setImage(picture);
                    insertNote(tile, date);
                });
            }
            // The value is the share finished before this record: four records report 0, 0.25, 0.5
            // and 0.75. Records skipped for a missing ID or date count too, and an empty list
            // never reaches the division.
            ZNProgressReport::notifyWithProgress(static_cast<float>(i) / static_cast<float>(count));
        }
        // Queued behind all the tile blocks, so on the serial main queue it runs once every tile
        // has been inserted. One layout pass here replaces a pass per tile.
        base::DispatchQueue::main().async([weak, this] {
            if (weak.expired()) return;
            moveAllNotesToArrayIndexPositionsWithOrientation(orientation());
            removeLoadingScreen();
            continueLoading();
        });
    };
    base::DispatchQueue::global().async(body);
}

void OrganizerViewController::unloadAllNotes() {
    _notes.clear();
    // Works on a copy of the list, because removing a view changes the grid's own list during the
    // loop. Everything inside the grid goes, not just the tiles.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(_notesView->subviews())) sub->removeFromSuperview();
}

void OrganizerViewController::continueLoading() {
    // Runs after the loading screen has been hidden; loadDocumentWithID shows it again if a
    // document has to be read.
    const std::optional<std::string> ID = VistalVC::lastOpenedDocumentID(_defaults);
    if (!ID || ID->empty()) return;
    if (_defaults.boolForKey("successfullExit")) loadDocumentWithID(*ID);
}

// ---- Opening and making documents

void OrganizerViewController::loadDocumentWithID(const std::optional<std::string>& ID) {
    // No ID means that there is nothing to open, as when Back is pressed on an empty grid; the
    // loading screen is then just hidden. Main thread only.
    SKEMO_ASSERT_MAIN_THREAD();
    if (!ID) {
        removeLoadingScreen();
        return;
    }
    VistalVC* e = editor();
    if (e == nullptr) {
        removeLoadingScreen();
        return;
    }
    // A document that is already open needs no reload, so the organizer simply gives way to the
    // editor.
    if (e->document() && e->document()->ID() == *ID) {
        navigationController()->popViewControllerAnimated(true);
        return;
    }
    showLoadingScreen();
    e->closeDocument();
    std::weak_ptr<base::Object> weak = weak_from_this();
    e->loadQueue().async([weak, this, e, ID = *ID] {
        auto document = SMDocument::documentWithID(ID);
        // The callback is given the main queue because it touches views. The navigation controller
        // is looked up again, since the organizer may have left the stack during the load. If
        // loading fails, the organizer stays on screen.
        e->loadDocument(document, base::DispatchQueue::main(), [weak, this](bool loaded) {
            if (weak.expired()) return;
            removeLoadingScreen();
            if (loaded && navigationController() != nullptr) navigationController()->popViewControllerAnimated(true);
        });
    });
}

void OrganizerViewController::newDocumentNamed(const std::string& name) {
    // The mode lasts only for this call, and every branch reaches the reset at the end. An early
    // return added here would leave the organizer stuck in it, with taps on tiles ignored.
    _organizerState = OrganizerModeCreating;
    VistalVC* e = editor();
    const auto existing = SMDocument::existingIDs();
    // Counts stored documents and not tiles: 249 still allow a new one, 250 bring up the alert. If
    // the list of IDs can't be obtained, the limit isn't applied.
    if (existing && existing->size() >= kMaximumDocuments) {
        presentAlertView();
    } else if (!name.empty() && SMDocument::doesIDExists(name)) {
        ui::AlertView::create(ZNDocumentRenameView::kWarningTitle, ZNDocumentRenameView::kWarningMessage, nullptr,
                              std::string("OK"))
            ->show();
    } else if (e != nullptr) {
        // An empty name is passed on as "no name", which leaves the naming to the editor.
        e->newDocumentNamed(name.empty() ? std::nullopt : std::optional<std::string>(name));
        if (navigationController() != nullptr) navigationController()->popViewControllerAnimated(true);
        moveAllNotesToArrayIndexPositionsWithOrientation(orientation());
    }
    _organizerState = OrganizerModeNormal;
}

void OrganizerViewController::presentAlertView() {
    ui::AlertView::create(kLimitTitle, kLimitMessage, nullptr, std::string("OK"))->show();
}

// ---- Toolbar

void OrganizerViewController::deselectAllToolbarButtons() {
    for (const auto& button : _buttons)
        if (button->isSelected()) button->setSelected(false);
}

void OrganizerViewController::deselectAllNotes() {
    _selectedNotes.clear();
    for (const auto& tile : _notes) tile->setSelected(false);
}

void OrganizerViewController::buttonPressed(ZNCustomButton& button) {
    // All selections are cleared first, so a toggling button always comes out of the next line
    // selected, and the cases below take that back where the mode ends. Pressing Delete twice goes
    // from Normal to Delete with the button lit, then back to Normal with it cleared.
    deselectAllToolbarButtons();
    if (button.toggle() && !button.isSelected()) button.setSelected(true);
    const int mode = _organizerState;
    switch (button.tag()) {
        case 1: {
            deselectAllNotes();
            _organizerState = OrganizerModeNormal;
            VistalVC* e = editor();
            if (e != nullptr && e->document()) {
                navigationController()->popViewControllerAnimated(true);
            } else {
                // With no document open in the editor, Back opens the tile in the first slot.
                ZNThumbnailView* first = viewWithPosition(0);
                loadDocumentWithID(first ? std::optional<std::string>(first->docID()) : std::nullopt);
            }
            break;
        }
        case 2:
            // Until the new-document popover is built, New makes a document with a generated name.
            newDocumentNamed("");
            break;
        case 3:
            if (mode == OrganizerModeNormal || mode == OrganizerModeDelete) {
                _organizerState = OrganizerModeDuplicate;
                button.setSelected(true);
            } else if (mode == OrganizerModeDuplicate) {
                deselectAllToolbarButtons();
                _organizerState = OrganizerModeNormal;
                if (_notes.size() >= kMaximumDocuments) presentAlertView();
            } else {
                button.setSelected(false);
            }
            break;
        case 4:
            // Delete can be entered straight from Duplicate, without passing through Normal.
            // Leaving it also clears the selected tiles.
            if (mode == OrganizerModeNormal || mode == OrganizerModeDuplicate) {
                _organizerState = OrganizerModeDelete;
            } else if (mode == OrganizerModeDelete) {
                deselectAllToolbarButtons();
                deselectAllNotes();
                _organizerState = OrganizerModeNormal;
            } else {
                button.setSelected(false);
            }
            break;
        default:
            break;
    }
}

// ---- Tile actions

void OrganizerViewController::notePressed(ZNThumbnailView& tile) {
    switch (_organizerState) {
        case OrganizerModeNormal:
            loadDocumentWithID(tile.docID());
            break;
        case OrganizerModeDuplicate:
            duplicateNote(tile);
            break;
        default:
            break;
    }
}

// Keeps a rename from starting while Duplicate or Delete is active.
bool OrganizerViewController::shouldRenameItem(ZNThumbnailView&) { return _organizerState == OrganizerModeNormal; }

void OrganizerViewController::handleNoteRename(ZNThumbnailView& tile) {
    // One dialog is created on first use and serves every tile. With this controller as its
    // delegate, the new name comes back through renameDocumentWithID.
    if (!_renameDialog) {
        _renameDialog = std::make_shared<ZNDocumentRenameView>(view()->bounds());
        _renameDialog->setDelegate(this);
        view()->addSubview(_renameDialog);
    }
    _renameDialog->showDialogForThumbnail(tile);
}

// An unchanged name succeeds without touching the document or the editor. Tiles take the new ID
// only after the rename has worked, so on failure they still refer to the existing document.
bool OrganizerViewController::renameDocumentWithID(const std::string& oldID, const std::string& newID) {
    if (oldID == newID) return true;
    VistalVC* e = editor();
    if (e != nullptr && e->document() && e->document()->ID() == oldID) e->closeDocument();
    if (!SMDocument::renameDocumentWithID(oldID, newID)) return false;
    for (const auto& tile : _notes)
        if (tile->docID() == oldID) tile->setDocID(newID);
    return true;
}

void OrganizerViewController::duplicateNote(ZNThumbnailView& tile) {
    // Duplicate applies to a single tap: the mode ends before anything is checked, so the early
    // returns below leave it in Normal as well.
    deselectAllToolbarButtons();
    _organizerState = OrganizerModeNormal;
    if (_notes.size() >= kMaximumDocuments) {
        presentAlertView();
        return;
    }
    // The editor is told to save before the copy is made, since the tapped tile may stand for the
    // document open in it.
    if (VistalVC* e = editor()) e->saveDocumentA();
    const std::optional<std::string> copy = SMDocument(tile.docID()).duplicate();
    if (!copy || copy->empty()) {
        // No tile without a name: the user hears that the copy was not made.
        ui::AlertView::create(kLimitTitle, "The document could not be duplicated.", nullptr, std::string("OK"))->show();
        return;
    }
    // The slot has to be freed before the copy is added; in the reverse order the new tile would
    // be pushed along with the others.
    freePositionUpwards(0, true);
    addNoteAtPosition(0, *copy, true);
}

// Does nothing when the slot is already empty. Otherwise every tile from that position on moves up
// by one, so 0, 1, 2 become 1, 2, 3. Only positions and frames change, not the order of _notes.
void OrganizerViewController::freePositionUpwards(int position, bool animated) {
    if (viewWithPosition(position) == nullptr) return;
    std::vector<ZNThumbnailView*> moving;
    for (const auto& tile : _notes)
        if (tile->position() >= position) moving.push_back(tile.get());
    // The highest position moves first, so each tile steps into a slot that has just been vacated
    // and no two share a position on the way.
    std::sort(moving.begin(), moving.end(), [](auto* a, auto* b) { return a->position() > b->position(); });
    for (ZNThumbnailView* tile : moving) moveNote(*tile, tile->position() + 1, animated, orientation());
}

// Expects the slot to be free already. The tile is appended to _notes whatever its position, so
// index and position can differ until the next sort by date.
void OrganizerViewController::addNoteAtPosition(int position, const std::string& ID, bool animated) {
    auto tile = makeTile(ID, SMDocument::dateForID(ID));
    tile->setPosition(position);
    tile->thumbImage().setImage(readIconForID(ID));
    _notes.push_back(tile);
    // Comes after the append so that the new tile is counted. Going from 3 to 4 tiles in portrait
    // adds a row, and the height grows from 3 * 34 + 210 = 312 to 4 * 34 + 420 = 556.
    setContentSizeForNotes(_notes.size(), orientation());
    moveNote(*tile, position, animated, orientation());
    _notesView->addSubview(tile);
}

}  // namespace skemo
