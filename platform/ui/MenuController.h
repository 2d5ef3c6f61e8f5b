#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Rect.h"

namespace ui {

class Button;
class View;

// One entry of the edit menu: its title and the action it sends up the responder chain.
struct MenuItem {
    std::string title;
    std::string action;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// The edit menu: a row of commands shown over a target rectangle. It offers only the items whose action the
// first responder (or a responder after it) can perform at the moment the menu is updated or shown; choosing
// one performs that action on the chain and hides the menu.
class MenuController {
public:
    static MenuController& shared();

    const std::vector<MenuItem>& menuItems() const { return _items; }
    void setMenuItems(std::vector<MenuItem> items) { _items = std::move(items); }
    // The rectangle, in the view's coordinates, that the menu points at.
    void setTargetRect(const geom::Rect& rect, View* inView);
    // Filters the items against the first responder now.
    void update();
    bool isMenuVisible() const { return _visible; }
    void setMenuVisible(bool visible, bool animated = false);
    // The items on offer after the last update, and their buttons while shown.
    const std::vector<MenuItem>& visibleItems() const { return _offered; }
    Button* buttonForItem(std::size_t index) const;
    // Performs the offered item's action, as a tap on it would.
    void chooseItem(std::size_t index);

private:
    MenuController() = default;
    void layout();

    std::vector<MenuItem> _items;
    std::vector<MenuItem> _offered;
    geom::Rect _target = geom::Rect::null();
    std::weak_ptr<View> _targetView;
    std::shared_ptr<View> _menu;
    std::vector<std::shared_ptr<Button>> _buttons;
    bool _visible = false;
};

}  // namespace ui
