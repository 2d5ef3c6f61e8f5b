/*
 * Lets the user choose the arrowheads at the two ends of a connection and swap them. A choice in a
 * chooser is copied into the style field of that end, and then that end's event is sent; the swap
 * button exchanges both fields, updates both choosers and sends a single event. update goes the
 * other way, from the target into the fields and through showStyles to the choosers.
 */
#include "controls/ZNMenuConnectionHeads.h"

#include <cstdio>
#include <utility>

#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace skemo {

namespace {

constexpr const char* kTipKey = "ConnectionSettings";
constexpr float kChooserWidth = 138.0f;

}  // namespace

// In a panel 320 wide the left chooser spans 0 to 138, the swap button starts at 144 and the right
// chooser at 182.
ZNMenuConnectionHeads::ZNMenuConnectionHeads(const geom::Rect& frame) : ZNMenuControl(frame) {
    setCompactModeImagesNamed("moreArrowheads");

    _leftConnectionContent = makeChooser({0, 0, kChooserWidth, 46}, "Arrowhead 1", 'L');
    _leftConnectionContent->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            _tailArrowStyle = _leftConnectionContent->selectedOption();
            performActionOnTargetsForEvent(SettingsEventTailArrow, *this);
        },
        SettingsEventValueChanged);

    _swapButton = ZNCustomButton::withImage("btnConnectionSwap.png", {kChooserWidth + 6.0f, 0});
    _swapButton->setTooltip(std::string("Swap"));
    _swapButton->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_swapButton, kTipKey);
    _swapButton->addTarget(
        this, [this](ui::Control&, const ui::Event*) { handleSwap(); }, ui::ControlEventTouchUpInside);

    _rightConnectionContent = makeChooser({frame.size.width - kChooserWidth, 0, kChooserWidth, 46}, "Arrowhead 2", 'R');
    _rightConnectionContent->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            _headArrowStyle = _rightConnectionContent->selectedOption();
            performActionOnTargetsForEvent(SettingsEventHeadArrow, *this);
        },
        SettingsEventValueChanged);

    // The left chooser starts at 0, 0, so in a panel at least one chooser wide the union does too,
    // and the frames set above stay right as positions inside the row.
    const geom::Rect rowFrame =
        _leftConnectionContent->frame().unionWith(_swapButton->frame()).unionWith(_rightConnectionContent->frame());
    auto row = ui::View::create(rowFrame);
    row->addSubview(_leftConnectionContent);
    row->addSubview(_swapButton);
    row->addSubview(_rightConnectionContent);
    normalModeView().addSubview(row);
    addComponent(row);

    // The second row points from the arrowheads to the stroke settings; it stays in view in compact mode.
    auto hint = ui::View::create(rowFrame);
    auto picture = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed("gotostroke.png")));
    // A missing picture counts as size zero, so the hint row keeps its full height and is merely
    // empty.
    const geom::Size size = picture->image() ? picture->image()->size() : geom::Size{};
    picture->setFrame({{(rowFrame.size.width - size.width) / 2, (rowFrame.size.height - size.height) / 2}, size});
    hint->addSubview(picture);
    addSubview(hint);
    addComponent(hint);

    addEvent(SettingsEventTailArrow);
    addEvent(SettingsEventHeadArrow);
    addEvent(SettingsEventSwapArrows);
}

std::shared_ptr<ZNCenteringScrollView> ZNMenuConnectionHeads::makeChooser(const geom::Rect& frame, const char* tip,
                                                                          char end) {
    auto chooser = ZNCenteringScrollView::create(frame);
    chooser->setTooltip(std::string(tip));
    chooser->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(chooser, kTipKey);
    chooser->setItemsOffset(5);
    // Option 0 is no arrowhead on either side; a picture that is missing is left out, and the ones after it
    // move down by one.
    std::vector<std::string> names{"arrowhead_00.png"};
    // The end letter picks the set of pictures: 'L' and 3 give "arrowheadL_03.png", whose 17
    // characters fit the buffer with room to spare.
    for (int i = 1; i <= 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "arrowhead%c_0%d.png", end, i);
        if (ui::imageNamed(name)) names.emplace_back(name);
    }
    chooser->addItems(names);
    return chooser;
}

void ZNMenuConnectionHeads::showStyles() {
    ZNMenuControlDelegate* owner = menuDelegate(*this);
    // Without a delegate the bar counts as in view, and the choosers move with animation.
    const bool animated = !(owner && owner->hidden());
    // A stored style no picture stands for is kept; the chooser then selects nothing and moves nothing.
    _leftConnectionContent->setSelectedOption(_tailArrowStyle, animated);
    _rightConnectionContent->setSelectedOption(_headArrowStyle, animated);
}

// With tail 2 and head 5, the event goes out when the panel already holds and shows tail 5 and
// head 2, so a target can take both from it.
void ZNMenuConnectionHeads::handleSwap() {
    std::swap(_tailArrowStyle, _headArrowStyle);
    showStyles();
    performActionOnTargetsForEvent(SettingsEventSwapArrows, *this);
}

void ZNMenuConnectionHeads::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = targetForMenu(*this);
    if (target == nullptr) return;
    // An end for which the target gives no style keeps the panel's last one, and showStyles then
    // shows that.
    if (auto tail = target->tailArrowStyle()) _tailArrowStyle = *tail;
    if (auto head = target->headArrowStyle()) _headArrowStyle = *head;
    showStyles();
}

}  // namespace skemo
