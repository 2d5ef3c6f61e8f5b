/*
 * Shows a row of icons that scrolls between a background and a foreground frame and brings the
 * chosen one to the middle. Items are laid out in a container inside the scroll view, with side
 * margins that let the first and the last icon reach the centre. Taps and ended scrolls are each
 * turned into an index and meet in selectionHasChanged, which stores it, slides the strip and then
 * tells the targets; setSelectedOption does the same without telling them. The wrapper class at
 * the end puts such a chooser into a second frame and passes its event on.
 */
#include "controls/ZNCenteringScrollView.h"

#include <utility>

#include "controls/ZNSelectorItem.h"
#include "controls/base/SettingsEvent.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace skemo {

namespace {

// The frame pieces by tag, in the order they are stacked, bottom to top; 0 stands for the scroll view.
constexpr std::pair<int, const char*> kPieces[] = {
    {1001, "settingsMenu_Bg_End_L.png"},
    {1002, "settingsMenu_Bg_End_R.png"},
    {1004, "settingsMenu_Bg_Streching_L.png"},
    {1005, "settingsMenu_Bg_Streching_R.png"},
    {1003, "settingsMenu_Bg_Center.png"},
    {0, nullptr},
    {1011, "settingsMenu_Foreground_End_L.png"},
    {1012, "settingsMenu_Foreground_End_R.png"},
    {1014, "settingsMenu_Foreground_Streching_L.png"},
    {1015, "settingsMenu_Foreground_Streching_R.png"},
    {1013, "settingsMenu_Foreground_Center.png"},
};

// A zero rectangle still counts as a point at the origin, so a union started from it reaches back
// to x 0: joined with {70, -5, 60, 60} it gives {0, -5, 130, 60}.
geom::Rect unionOf(const geom::Rect& a, const geom::Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// A view without a picture measures zero, so the stretching piece beside it simply reaches
// further.
geom::Size pictureSize(const ui::ImageView& view) { return view.image() ? view.image()->size() : geom::Size{}; }

// The ends at the sides, the centre piece in the middle and the stretching pieces between them, for the
// background and the foreground alike.
void layFramePieces(ui::View& owner) {
    const float width = owner.bounds().size.width;
    auto piece = [&](int tag) { return static_cast<ui::ImageView*>(owner.viewWithTag(tag)); };
    // The same last digit means the same place in both layers, so 1001 and 1011 are the two left
    // ends. The pieces must already be in the view, because the lookups are used without a null
    // check.
    for (int layer : {1000, 1010}) {
        ui::ImageView* left = piece(layer + 1);
        ui::ImageView* right = piece(layer + 2);
        ui::ImageView* centre = piece(layer + 3);
        ui::ImageView* stretchLeft = piece(layer + 4);
        ui::ImageView* stretchRight = piece(layer + 5);
        const geom::Size l = pictureSize(*left), r = pictureSize(*right), c = pictureSize(*centre);
        left->setFrame({{0, 0}, l});
        right->setFrame({{width - r.width, 0}, r});
        centre->setFrame({{(width - c.width) / 2, 0}, c});
        // The stretching pieces are measured from the frames set just above, so they come last. In
        // a width of 320 with ends of 10 and a centre of 60, the centre covers 130 to 190 and the
        // stretching pieces 10 to 130 and 190 to 310.
        stretchLeft->setFrame({l.width, 0, centre->frame().minX() - l.width, pictureSize(*stretchLeft).height});
        stretchRight->setFrame({centre->frame().maxX(), 0, right->frame().minX() - centre->frame().maxX(),
                                pictureSize(*stretchRight).height});
    }
}

std::shared_ptr<ui::ImageView> framePiece(int tag, const char* name) {
    auto piece = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed(name)));
    piece->setTag(tag);
    return piece;
}

}  // namespace

// The scroll view is made before buildView runs, because buildView adds it between the two layers
// of pieces.
ZNCenteringScrollView::ZNCenteringScrollView(const geom::Rect& frame) : ZNControl(frame) {
    _scroll = ui::ScrollView::create(bounds());
    _scroll->setDelegate(this);
    _scroll->setDecelerationRate(kDecelerationRate);
    _scroll->setBounces(true);
    _scroll->setPagingEnabled(false);
    _scroll->setShowsHorizontalScrollIndicator(false);
    _scroll->setShowsVerticalScrollIndicator(false);
    _scroll->setScrollsToTop(false);
    _scroll->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    buildView();
    addEvent(SettingsEventValueChanged);
}

void ZNCenteringScrollView::buildView() {
    for (const auto& [tag, name] : kPieces) {
        if (tag == 0) {
            addSubview(_scroll);
            continue;
        }
        auto piece = framePiece(tag, name);
        addSubview(piece);
        _framePieces.push_back(piece);
    }
    setClipsToBounds(true);
    changeFrame();
}

// The base class goes first, since the layout reads the new bounds. The items are not centred
// again here; reposition does that with margins for the new width.
void ZNCenteringScrollView::setFrame(const geom::Rect& frame) {
    ZNControl::setFrame(frame);
    changeFrame();
}

void ZNCenteringScrollView::changeFrame() {
    // Ten is the number of entries in kPieces without the scroll view's. A piece added to the
    // table needs this number raised, or the frame is no longer laid out.
    if (_framePieces.size() != 10) return;
    layFramePieces(*this);
}

// Half the strip less half the end item on each side: with a strip of 320 and a first item of 60
// the left margin is 130, so at offset 0 that item's centre lies at 160, the middle. Needs at
// least one item; both callers check for that first.
void ZNCenteringScrollView::computeMargins() {
    const float strip = _scroll->frame().size.width;
    _margins = {0.0f, (strip - _items.front()->frame().size.width) / 2, 0.0f,
                (strip - _items.back()->frame().size.width) / 2};
}

void ZNCenteringScrollView::addItems(const std::vector<std::string>& imageNames) {
    std::vector<std::shared_ptr<ui::ImageView>> items;
    for (const auto& name : imageNames) {
        items.push_back(std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed(name))));
    }
    placeItems(std::move(items));
}

void ZNCenteringScrollView::addItems(const std::vector<std::shared_ptr<gfx::Image>>& images) {
    std::vector<std::shared_ptr<ui::ImageView>> items;
    for (const auto& image : images) items.push_back(std::make_shared<ui::ImageView>(image));
    placeItems(std::move(items));
}

void ZNCenteringScrollView::addItems(const std::vector<std::shared_ptr<ZNSelectorItem>>& selectorItems) {
    placeItems({selectorItems.begin(), selectorItems.end()});
}

void ZNCenteringScrollView::placeItems(std::vector<std::shared_ptr<ui::ImageView>> items) {
    // Returning before anything is touched keeps the old items in place when the new list is
    // empty.
    if (items.empty()) return;
    for (const auto& item : items) addTapGestureToItem(*item);
    if (_itemsContainer) _itemsContainer->removeFromSuperview();
    _items = std::move(items);
    computeMargins();

    const geom::Size strip = _scroll->frame().size;
    _itemsContainer = ui::View::create({_margins.left, 0, strip.width, strip.height});
    _itemsContainer->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    // The container is resized to fit its items further down; without this the resizing could move
    // or stretch the items just placed.
    _itemsContainer->setAutoresizesSubviews(false);
    float x = 0.0f;
    geom::Rect all{0, 0, 0, 0};
    for (const auto& item : _items) {
        const geom::Size size = item->frame().size;
        item->setFrame({{x, (strip.height - size.height) / 2}, size});
        _itemsContainer->addSubview(item);
        // The gap goes after each item, but the container's width comes from the item frames, so
        // no gap trails the last one: three items of 60 with a gap of 10 start at 0, 70 and 140
        // and make a width of 200.
        x += size.width + static_cast<float>(_itemsOffset);
        all = unionOf(all, item->frame());
    }
    _itemsContainer->setFrame({_margins.left, all.minY(), all.size.width, strip.height});
    _scroll->addSubview(_itemsContainer);
    const geom::Rect container = _itemsContainer->frame();
    // With margins of 130 and a container of 200 the content is 460 wide. A strip of 320 can then
    // scroll as far as 140, which is just where the last item is centred.
    _scroll->setContentSize({container.maxX() + _margins.right, container.size.height});
}

void ZNCenteringScrollView::addItem(const std::string& imageName) {
    appendItem(std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed(imageName))));
}

void ZNCenteringScrollView::addItem(const std::shared_ptr<ZNSelectorItem>& item) {
    if (item) appendItem(item);
}

void ZNCenteringScrollView::appendItem(const std::shared_ptr<ui::ImageView>& item) {
    // Every caller adds single items after at least one is there; a first one is placed as a whole list.
    if (_items.empty() || !_itemsContainer) {
        placeItems({item});
        return;
    }
    const geom::Rect last = _items.back()->frame();
    const geom::Size size = item->frame().size;
    const geom::Rect containerNow = _itemsContainer->frame();
    const geom::Rect placed{
        {last.maxX() + static_cast<float>(_itemsOffset), (containerNow.size.height - size.height) / 2}, size};
    item->setFrame(placed);
    // The new item is the rightmost, so its frame and the origin are enough to give the
    // container's full width.
    const geom::Rect all = unionOf({0, 0, 0, 0}, placed);
    _itemsContainer->setFrame({_margins.left, all.minY(), all.size.width, _scroll->frame().size.height});
    addTapGestureToItem(*item);
    _items.push_back(item);
    _itemsContainer->addSubview(item);
    const geom::Rect container = _itemsContainer->frame();
    _scroll->setContentSize({container.maxX() + _margins.right, container.size.height});
}

// The view leaves its parent before the list lets go of it. The selected index and the margins
// stay as they were, so the index may now name another item or none.
void ZNCenteringScrollView::removeItemAtIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size() || !_itemsContainer) return;
    _items[static_cast<std::size_t>(index)]->removeFromSuperview();
    _items.erase(_items.begin() + index);
    geom::Rect all{0, 0, 0, 0};
    for (const auto& item : _items) all = unionOf(all, item->frame());
    _itemsContainer->setFrame({_margins.left, all.minY(), all.size.width, _scroll->frame().size.height});
    const geom::Rect container = _itemsContainer->frame();
    _scroll->setContentSize({container.maxX() + _margins.right, container.size.height});
}

// The emptied container stays in the scroll view. As the list is empty, the next added item goes
// through placeItems, which replaces that container.
void ZNCenteringScrollView::removeAllItems() {
    if (_itemsContainer) {
        while (!_itemsContainer->subviews().empty()) _itemsContainer->subviews().back()->removeFromSuperview();
        _itemsContainer->setFrame({0, 0, 0, 0});
    }
    _items.clear();
    _scroll->setContentSize({0, 0});
}

std::shared_ptr<ui::ImageView> ZNCenteringScrollView::getViewAtIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return nullptr;
    return _items[static_cast<std::size_t>(index)];
}

void ZNCenteringScrollView::setSelectedOption(int index, bool animated) {
    _selectedOption = index;
    repositionAnimated(animated);
}

void ZNCenteringScrollView::repositionAnimated(bool animated) {
    if (!_itemsContainer || _items.empty()) return;
    // Stored styles can name an option the chooser does not have; such an index is kept and nothing moves.
    if (_selectedOption < 0 || static_cast<std::size_t>(_selectedOption) >= _items.size()) return;
    // Items may have been added or removed, or the strip resized, since the margins were last
    // worked out, so they are renewed before the target offset is computed from the container's
    // position.
    computeMargins();
    geom::Rect container = _itemsContainer->frame();
    container.origin.x = _margins.left;
    _itemsContainer->setFrame(container);
    _scroll->setContentSize({container.size.width + _margins.left + _margins.right, container.size.height});
    const auto& item = _items[static_cast<std::size_t>(_selectedOption)];
    // The item's centre is taken in the container and converted to the scroll view's content. With
    // the three items of 60 above, the second has its centre at 100, or 230 with the margin, and
    // the offset becomes 230 - 160 = 70.
    const geom::Point centre = _itemsContainer->convertPointToView(item->center(), _scroll.get());
    _scroll->setContentOffset({centre.x - _scroll->frame().size.width / 2, _scroll->contentOffset().y}, animated);
}

// The index is stored before the event goes out, so a target that reads selectedOption gets the
// new choice.
void ZNCenteringScrollView::selectionHasChanged(int index) {
    setSelectedOption(index, true);
    performActionOnTargetsForEvent(SettingsEventValueChanged, *this);
}

void ZNCenteringScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
    // A strip that will still glide is settled when it stops, so one drag does not choose twice.
    if (!willDecelerate) setNewOffset();
}

void ZNCenteringScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) { setNewOffset(); }

// Finds the item under the middle of the strip and chooses it, which also slides it exactly to the
// centre.
void ZNCenteringScrollView::setNewOffset() {
    const geom::Size strip = _scroll->frame().size;
    const geom::Point probe{_scroll->contentOffset().x + strip.width / 2, strip.height / 2};
    // Each item's area grows by half the gap on both sides, so a stop between two icons goes to
    // the nearer one. With a gap of 10, items at 130 to 190 and 200 to 260 meet at 195; an offset
    // of 32 probes 192 and picks the first.
    const float widen = static_cast<float>(_itemsOffset / 2);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const geom::Rect area = _itemsContainer->convertRectToView(_items[i]->frame(), _scroll.get());
        if (area.insetBy(-widen, 0).contains(probe)) {
            selectionHasChanged(static_cast<int>(i));
            return;
        }
    }
    // No item is under the middle, as when the strip stops beyond an end or is empty. The old
    // choice is taken again, and the event is sent all the same.
    selectionHasChanged(_selectedOption);
}

void ZNCenteringScrollView::addTapGestureToItem(ui::ImageView& item) {
    item.setUserInteractionEnabled(true);
    // Keeps the picture at its own size in the middle of the item instead of stretching it.
    item.setContentMode(ui::ContentMode::Center);
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { handleTapGesture(recognizer); });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    item.addGestureRecognizer(tap);
}

void ZNCenteringScrollView::handleTapGesture(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerStateRecognized) return;
    // The index is looked up at the time of the tap rather than stored with the recognizer, so it
    // stays right after items are added or removed.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() != recognizer.view()) continue;
        _items[i]->setHighlighted(true);
        selectionHasChanged(static_cast<int>(i));
        return;
    }
}

SelectorScrollView::SelectorScrollView(const geom::Rect& frame) : ZNControl(frame) {
    for (const auto& [tag, name] : kPieces) {
        if (tag == 0) {
            _selector = std::make_shared<ZNCenteringScrollView>(bounds());
            _selector->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
            addSubview(_selector);
            continue;
        }
        addSubview(framePiece(tag, name));
    }
    // Placed once; the resizing rules keep the ends at their sides, the centre in the middle and the stretching
    // pieces between them.
    layFramePieces(*this);
    for (const auto& [tag, name] : kPieces) {
        if (tag == 0) continue;
        // Indexed by the last digit of the tag: 1004 and 1014 both give 4, a flexible width. Entry
        // 0 only fills the place that no piece uses.
        static constexpr unsigned kMasks[] = {0,
                                              ui::AutoresizingFlexibleRightMargin,
                                              ui::AutoresizingFlexibleLeftMargin,
                                              ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin,
                                              ui::AutoresizingFlexibleWidth,
                                              ui::AutoresizingFlexibleWidth};
        viewWithTag(tag)->setAutoresizingMask(kMasks[tag % 10]);
    }
    addEvent(SettingsEventValueChanged);
    // The value is copied before the outer event is sent, so targets that read value() see the new
    // choice.
    _selector->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            _value = _selector->selectedOption();
            performActionOnTargetsForEvent(SettingsEventValueChanged, *this);
        },
        SettingsEventValueChanged);
}

// The inner chooser sends no event for this call, so both fields are set here. A choice made by
// the user changes only _value, while _selectedOption keeps the index last set through this
// method.
void SelectorScrollView::setSelectedOption(int index) {
    _value = index;
    _selectedOption = index;
    _selector->setSelectedOption(index);
}

}  // namespace skemo
