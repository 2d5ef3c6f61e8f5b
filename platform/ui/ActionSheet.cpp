/*
 * Turns a list of titles into a column of buttons in a popover and reports the choice to a
 * delegate. The constructor fixes the numbering, showFromRect() builds and presents the buttons,
 * and a choice comes back through a button's handler or through the popover's dismissal callback.
 * Both ways take the sheet off a list shared by all sheets before the delegate hears of the
 * dismissal. A sheet must be owned by a shared_ptr, since showing and dismissing call
 * shared_from_this().
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// Plain pointers in the order of showing, newest last; they own nothing, so a sheet has to leave
// the list before it is destroyed.
std::vector<ActionSheet*>& shownSheets() {
    static std::vector<ActionSheet*> list;
    return list;
}

}  // namespace

ActionSheet::ActionSheet(std::optional<std::string> title, ActionSheetDelegate* delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : _title(std::move(title)), _delegate(delegate) {
    if (destructiveButtonTitle) {
        _destructive = 0;
        _titles.push_back(*destructiveButtonTitle);
    }
    for (auto& t : otherButtonTitles) _titles.push_back(std::move(t));
    if (cancelButtonTitle) {
        // Taken before the push, the size is the index the cancel title is about to get: with a
        // destructive title at 0 and two others at 1 and 2, cancel is 3.
        _cancel = static_cast<int>(_titles.size());
        _titles.push_back(*cancelButtonTitle);
    }
}

ActionSheet::~ActionSheet() {
    std::erase(shownSheets(), this);
    // The popover is shared and may outlive the sheet, whose address it holds as its delegate.
    if (_popover) _popover->setDelegate(nullptr);
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title, ActionSheetDelegate* delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    return std::make_shared<ActionSheet>(std::move(title), delegate, std::move(cancelButtonTitle),
                                         std::move(destructiveButtonTitle), std::move(otherButtonTitles));
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return _titles[static_cast<std::size_t>(index)];
}

Button* ActionSheet::buttonAtIndex(int index) const {
    // _buttons is empty until the sheet is first shown, so an index that has a title can still
    // give null.
    if (index < 0 || index >= static_cast<int>(_buttons.size())) return nullptr;
    return _buttons[static_cast<std::size_t>(index)].get();
}

bool ActionSheet::isVisible() const { return _popover && _popover->isPopoverVisible(); }

void ActionSheet::showFromRect(const geom::Rect& rect, View* inView, bool animated) {
    if (isVisible()) dismissWithClickedButtonIndex(-1, false);
    auto content = std::make_shared<ViewController>();
    auto root = content->view();
    float y = 0.0f;
    if (_title) {
        auto label = Label::create({8, 4, kWidth - 16, 32});
        label->setText(*_title);
        label->setTextColor(gfx::Color::grey(0.8f));
        label->setTextAlignment(TextAlignment::Center);
        root->addSubview(label);
        y = 40.0f;
    }
    _buttons.clear();
    // The sheet owns its buttons, so a handler holding a strong pointer would close a cycle and
    // keep the sheet alive for good.
    std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // The cancel button has its index but is not shown: a tap outside the sheet does what it would.
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::create({8, y + 4, kWidth - 16, kButtonHeight - 8});
        button->setTitle(_titles[static_cast<std::size_t>(i)]);
        button->setTitleColor(i == _destructive ? gfx::Color::rgb(1, 0.3f, 0.3f) : gfx::Color::white());
        button->setBackgroundColor(gfx::Color::grey(1.0f, 0.12f));
        button->addTarget(
            this,
            [weak, i](Control&, const Event*) {
                if (auto sheet = weak.lock()) sheet->pressed(i);
            },
            ControlEventTouchUpInside);
        // Stored before the cancel button is skipped, so that positions in _buttons match those in
        // _titles.
        _buttons.push_back(button);
        if (i == _cancel) continue;
        root->addSubview(button);
        y += kButtonHeight;
    }
    _popover = PopoverController::create(content);
    _popover->setDelegate(this);
    // By now y is the content's height: a title and three visible buttons give 40 + 3 * 44 = 172.
    _popover->setPopoverContentSize({kWidth, y});
    _popover->presentPopoverFromRect(rect, inView, PopoverArrowDirectionAny, animated);
    if (isVisible()) shownSheets().push_back(this);
}

void ActionSheet::pressed(int index) {
    // The delegate may let go of the last other reference to the sheet while it is being called.
    auto keep = shared_from_this();
    if (_delegate) _delegate->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!isVisible()) return;
    auto keep = shared_from_this();
    std::erase(shownSheets(), this);
    _popover->dismissPopoverAnimated(animated);
    if (_delegate) _delegate->actionSheetDidDismissWithButtonIndex(*this, index);
}

void ActionSheet::popoverControllerDidDismissPopover(PopoverController&) {
    auto keep = shared_from_this();
    std::erase(shownSheets(), this);
    if (_delegate) {
        _delegate->actionSheetClickedButtonAtIndex(*this, _cancel);
        _delegate->actionSheetDidDismissWithButtonIndex(*this, _cancel);
    }
}

ActionSheet* ActionSheet::visibleActionSheet() { return shownSheets().empty() ? nullptr : shownSheets().back(); }

}  // namespace ui
