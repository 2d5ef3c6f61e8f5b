/*
 * Builds and places the edit menu and carries out the choice made in it. update collects into
 * _offered the items the first responder accepts, layout makes one button for each, and a tap
 * passes the button's index to chooseItem, so _offered and _buttons must stay in the same order.
 * Showing needs a target set beforehand, with its view in a window.
 */
#include "platform/ui/MenuController.h"

#include <algorithm>

#include "platform/text/Framesetter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

constexpr float kHeight = 38.0f;
constexpr float kPadding = 12.0f;

}  // namespace

MenuController& MenuController::shared() {
    static MenuController menu;
    return menu;
}

void MenuController::setTargetRect(const geom::Rect& rect, View* inView) {
    _target = rect;
    _targetView = inView ? std::static_pointer_cast<View>(inView->shared_from_this()) : nullptr;
    if (_visible) layout();
}

void MenuController::update() {
    _offered.clear();
    auto responder = Responder::firstResponder();
    if (!responder) return;
    for (auto& item : _items) {
        if (responder->canPerformAction(item.action, nullptr)) _offered.push_back(item);
    }
}

void MenuController::setMenuVisible(bool visible, bool) {
    if (!visible) {
        if (_menu) _menu->removeFromSuperview();
        _menu.reset();
        _buttons.clear();
        _visible = false;
        return;
    }
    update();
    auto view = _targetView.lock();
    if (_offered.empty() || !view || !view->window() || _target.isNull()) return;
    _visible = true;
    layout();
}

void MenuController::layout() {
    auto view = _targetView.lock();
    Window* window = view ? view->window() : nullptr;
    if (!window) return;
    // The menu is rebuilt from _offered each time, also when only the target moves; the items are
    // not filtered again then.
    if (_menu) _menu->removeFromSuperview();
    _menu = View::create();
    _menu->setBackgroundColor(gfx::Color::grey(0.1f, 0.92f));
    _menu->layer().setCornerRadius(6.0f);
    _buttons.clear();
    const auto font = TextBox::defaultFont().withSize(15.0f);
    float x = 0.0f;
    for (std::size_t i = 0; i < _offered.size(); ++i) {
        const float w = text::measureText(_offered[i].title, *font, {0, 0}).width + 2 * kPadding;
        auto button = Button::create({x, 0, w, kHeight});
        button->setTitle(_offered[i].title);
        button->setTitleFont(font);
        button->addTarget(
            this, [this, i](Control&, const Event*) { chooseItem(i); }, ControlEventTouchUpInside);
        _menu->addSubview(button);
        _buttons.push_back(button);
        x += w;
    }
    // Above the target when there is room, otherwise below it, and kept inside the window.
    const geom::Rect t = view->convertRectToView(_target, window);
    const geom::Rect wb = window->bounds();
    float y = t.minY() - kHeight - 8.0f;
    // In a window starting at 0, a target from y 50 to 70 would put the menu at 4, less than 20
    // from the top, so it goes to 78 instead.
    if (y < wb.minY() + 20.0f) y = t.maxY() + 8.0f;
    // std::clamp needs an upper bound no smaller than the lower one; the inner max sees to that
    // when the menu is wider than the window.
    const float left =
        std::clamp(t.midX() - x / 2.0f, wb.minX() + 4.0f, std::max(wb.minX() + 4.0f, wb.maxX() - 4.0f - x));
    _menu->setFrame({left, y, x, kHeight});
    window->addSubview(_menu);
}

Button* MenuController::buttonForItem(std::size_t index) const {
    return index < _buttons.size() ? _buttons[index].get() : nullptr;
}

void MenuController::chooseItem(std::size_t index) {
    if (index >= _offered.size()) return;
    const std::string action = _offered[index].action;
    // Hidden before the action runs, so an action that shows the menu again is not undone.
    setMenuVisible(false);
    // The first responder that knows the action performs it.
    for (Responder* r = Responder::firstResponder().get(); r; r = r->nextResponder()) {
        if (r->canPerformAction(action, nullptr) && r->performAction(action, nullptr)) return;
    }
}

}  // namespace ui
