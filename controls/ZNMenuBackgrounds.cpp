/*
 * Fills a paged panel with background thumbnails and handles the choice among them. A click takes
 * the page's value, clears the marks on the other pages and then either sends the background event
 * or opens the photo picker. The picker and its popover are made on first use and kept, with this
 * panel as their delegate. A picked photo becomes a new background and goes out by the same event.
 * update() runs the other way: it reads the target's background, marks it and turns to its page.
 */
#include "controls/ZNMenuBackgrounds.h"

#include <cmath>

#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "controls/base/ZNCustomButton.h"
#include "model/ZNBackground.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ViewController.h"

namespace skemo {

ZNMenuBackgrounds::ZNMenuBackgrounds(const geom::Rect& frame) : ZNPagedMenuControl(frame) {
    // The scroll view has to be in place before addDefaultBackgrounds(), which puts the pages into
    // it and takes the content size from its frame.
    buildPagedView("moreBackground", ui::ScrollView::create());
    setClipsToBounds(true);
    addDefaultBackgrounds();
    addEvent(SettingsEventBackground);
    addEvent(SettingsEventBackgroundPhoto);
}

// The delegates are cleared before the popover is dismissed, so neither object can call back into
// a panel that is being destroyed. Both are shared pointers and may outlive it.
ZNMenuBackgrounds::~ZNMenuBackgrounds() {
    if (_picker) _picker->setDelegate(nullptr);
    if (_photoPopover) {
        _photoPopover->setDelegate(nullptr);
        _photoPopover->dismissPopoverAnimated(false);
    }
}

// Each failure yields an empty dictionary, which leaves the panel with its photo item alone. The
// result is a copy because the pointer found here refers into the local list.
base::Dictionary ZNMenuBackgrounds::loadDefaultBackgrounds() {
    const std::string path = base::resourcePath("Styles.plist");
    if (path.empty()) return {};
    const auto list = base::PropertyList::readFile(path);
    if (!list) return {};
    const base::Dictionary* backgrounds = (*list)["Backgrounds"].asDictionary();
    return backgrounds ? *backgrounds : base::Dictionary{};
}

void ZNMenuBackgrounds::addDefaultBackgrounds() {
    const base::Dictionary entries = loadDefaultBackgrounds();
    // Names, values and types are parallel lists: one index means the same item in all three, so
    // each push below must be made on all of them. The photo item comes first and has an empty
    // value.
    std::vector<std::string> names{"bg_photo.png"};
    base::Array values{base::Value()};
    std::vector<std::uint32_t> types{ToolbarButtonTypePhotoBackground};
    // Keys are expected to run from "0" without gaps, because the count of entries bounds the
    // loop. With the keys 0, 1 and 3 it stops after 2, and 3 is not looked up.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string key = std::to_string(i);
        const auto entry = entries.find(key);
        // An entry missing from the numbering has no background to offer, and the listeners of 19 expect one.
        if (entry == entries.end()) {
            base::log("Styles: background %s is missing and gets no item", key.c_str());
            continue;
        }
        // The picture is named after the key, not the position in the list, so a skipped entry
        // does not shift later thumbnails.
        names.push_back("bg_thumb_" + key + ".png");
        values.emplace_back(std::make_shared<ZNBackground>(entry->second.asDictionary()));
        types.push_back(ToolbarButtonTypeBuiltInBackground);
    }

    // Rounds up: 25 items give (25 + 11) / 12 = 3 pages, the last taking items 24 to 24. The photo
    // item guarantees at least one page.
    const std::size_t pageCount = (values.size() + kItemsPerPage - 1) / kItemsPerPage;
    for (std::size_t p = 0; p < pageCount; ++p) {
        const std::size_t first = p * kItemsPerPage;
        const std::size_t last = std::min(values.size(), first + kItemsPerPage);
        const std::vector<std::string> pageNames(names.begin() + long(first), names.begin() + long(last));
        const base::Array pageValues(values.begin() + long(first), values.begin() + long(last));
        const std::vector<std::uint32_t> pageTypes(types.begin() + long(first), types.begin() + long(last));
        auto page = makePage(p, 2);
        page->loadContentWithImageNames(&pageNames, &pageValues, &pageTypes);
        // The handler takes a raw pointer because a shared one would make the page keep itself
        // alive. _pages owns the page.
        ZNPaletteContainer* raw = page.get();
        page->addTargetWithActionForControlEvents(
            this, [this, raw](ui::View&) { backgroundClicked(*raw); }, SettingsEventPaletteValue);
        scrollView().addSubview(page);
        _pages.push_back(std::move(page));
    }
    const geom::Size size = scrollView().frame().size;
    scrollView().setContentSize({static_cast<float>(pageCount) * size.width, size.height});
}

// Compares the objects, not their content: another background object with the same picture counts
// as a new value.
void ZNMenuBackgrounds::setValue(std::shared_ptr<ZNBackground> value) {
    if (value == _value) return;
    setValueForEvent(std::move(value), SettingsEventBackground);
}

// The base class gets a copy of the pointer before it is moved into _value. Moving first would
// hand over an empty one.
void ZNMenuBackgrounds::setValueForEvent(std::shared_ptr<ZNBackground> value, std::uint32_t event) {
    ZNMenuControl::setValueForEvent(base::Value(value), event);
    _value = std::move(value);
}

// Null when the panel has no delegate or the delegate offers no presenter. The photo picker then
// does not open.
ui::ViewController* ZNMenuBackgrounds::getPresenter() {
    ZNMenuControlDelegate* owner = menuDelegate(*this);
    return owner ? owner->getPresenter(*this) : nullptr;
}

// Each page marks its own buttons, so a choice on one has to clear the others. For the photo item
// _value becomes empty and no event is sent until a picture is picked.
void ZNMenuBackgrounds::backgroundClicked(ZNPaletteContainer& page) {
    _value = page.value().asObject<ZNBackground>();
    for (const auto& other : _pages) {
        if (other.get() != &page) other->selectButtonForBackground(nullptr);
    }
    if (page.selectedBtnType() == ToolbarButtonTypePhotoBackground) {
        showPhotoPicker(page);
        return;
    }
    performActionOnTargetsForEvent(SettingsEventBackground, *this);
}

void ZNMenuBackgrounds::showPhotoPicker(ZNPaletteContainer& page) {
    const std::filesystem::path folder = base::picturesDirectory();
    // Folder and presenter are checked before anything is created, so a refused attempt leaves no
    // picker behind.
    if (!ui::ImagePickerController::isSourceTypeAvailable(folder)) return;
    ui::ViewController* presenter = getPresenter();
    if (presenter == nullptr) return;
    if (!_picker) {
        _picker = std::make_shared<ui::ImagePickerController>(folder);
        _picker->setDelegate(this);
    }
    if (!_photoPopover) {
        _photoPopover = ui::PopoverController::create(_picker);
        _photoPopover->setDelegate(this);
    }
    _photoPopover->setPopoverContentSize({320, 480});
    const auto host = presenter->view();
    geom::Rect anchor;
    // The popover points at the photo button, or at the whole page if no button is current. Either
    // rectangle is converted from the page's coordinates to the presenter's view.
    if (ZNCustomButton* photo = page.currentButton()) {
        anchor = page.convertRectToView(photo->frame(), host.get());
    } else {
        anchor = page.convertRectToView(page.bounds(), host.get());
    }
    // Set at each showing, since setPhotoPopover() can supply a popover that was created with
    // other content.
    _photoPopover->setContentViewController(_picker);
    _photoPopover->presentPopoverFromRect(anchor, host.get(), ui::PopoverArrowDirectionDown, true);
}

void ZNMenuBackgrounds::imagePickerControllerDidFinishPickingImage(ui::ImagePickerController&,
                                                                   const std::shared_ptr<gfx::Image>& image,
                                                                   const std::filesystem::path&) {
    auto background = std::make_shared<ZNBackground>();
    background->setImage(image);
    background->setBundledWithApp(false);
    // Stored before the event is sent, so a listener that reads value() gets the new picture.
    _value = std::move(background);
    if (_photoPopover) _photoPopover->dismissPopoverAnimated(true);
    performActionOnTargetsForEvent(SettingsEventBackground, *this);
}

void ZNMenuBackgrounds::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    // Cancelling is leaving the popover: nothing is chosen, and the next read-back restores the marks.
    if (_photoPopover) _photoPopover->dismissPopoverAnimated(true);
}

// The loop goes on after a match because the remaining pages must still lose their marks. If
// several pages match, the last one is the page shown.
bool ZNMenuBackgrounds::selectButtonForBackground(const ZNBackground* background) {
    bool marked = false;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        if (_pages[i]->selectButtonForBackground(background)) {
            changePageTo(static_cast<int>(i), true);
            marked = true;
        } else {
            _pages[i]->selectButtonForBackground(nullptr);
        }
    }
    return marked;
}

void ZNMenuBackgrounds::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = targetForMenu(*this);
    if (target == nullptr) return;
    // Assigned directly, without setValue(), so that reading the target back sends no event to it.
    _value = target->canvasBackground();
    selectButtonForBackground(_value.get());
}

}  // namespace skemo
