#pragma once

#include <memory>

#include "platform/ui/InterfaceOrientation.h"

namespace ui {
class View;
}

namespace skemo::editor {

// What the editor needs of the settings bar. The bar asks the SettingsControllerDelegate it was made with for the
// selection and the target of its panels.
class SettingsController {
public:
    virtual ~SettingsController() = default;

    // The bar's view; it places itself at the bottom of the editor.
    virtual std::shared_ptr<ui::View> view() = 0;
    // Whether the bar is slid out of view.
    virtual bool hidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    // Whether the bar must stay where it is.
    virtual bool locked() const = 0;

    // Slides the bar up (building its menus first when needed) or down, animated.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Slides the bar to its hidden place (in 0.5 seconds, or at once), marks it hidden and posts
    // "SettingsFrameChangeNotification".
    virtual void hideSettingsAnimated(bool animated) = 0;
    // Opacity to 1 or 0 over 0.3 seconds.
    virtual void fadeIn(bool in) = 0;
    // Allows or forbids hiding the bar by a downward swipe.
    virtual void setHideOnSwipe(bool hideOnSwipe) = 0;

    // The visible panels read their values again from their target.
    virtual void update() = 0;
    // Rebuilds the menu selector and panels for the current selection, keeping the menus that are unchanged;
    // nothing while the bar is still loading.
    virtual void reload() = 0;
    // Lays the bar out for the orientation, or re-lays it inside the rotation's animation.
    virtual void updateOrientation(ui::InterfaceOrientation orientation, bool animated) = 0;
    virtual void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) = 0;
};

}  // namespace skemo::editor
