#pragma once

#include <memory>

#include "editor/services/ControlsServices.h"

namespace base {
class NotificationCenter;
}

namespace skemo {

class MainObject;

// The editor's toolbars and settings bar as this library makes them, over the given application state, hearing the
// notifications of the given centre, with the editor as their delegate.
class ControlsServices : public editor::ControlsServices {
public:
    ControlsServices(MainObject& state, base::NotificationCenter& center) : _state(state), _center(center) {}

    std::shared_ptr<editor::ToolbarTop> makeToolbarTop(editor::ToolbarDelegate& delegate) override;
    std::shared_ptr<editor::ToolbarBottom> makeToolbarBottom(editor::ToolbarDelegate& delegate) override;
    std::shared_ptr<editor::SettingsController> makeSettingsController(
        const geom::Rect& frame, editor::SettingsControllerDelegate& delegate) override;

private:
    MainObject& _state;
    base::NotificationCenter& _center;
};

}  // namespace skemo
