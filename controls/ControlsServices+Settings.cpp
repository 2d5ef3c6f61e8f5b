/*
 * Makes the settings bar in a source of its own, handing it the shared state and notification
 * centre.
 */
#include "controls/ControlsServices.h"
#include "controls/SettingsController.h"

namespace skemo {

std::shared_ptr<editor::SettingsController> ControlsServices::makeSettingsController(
    const geom::Rect& frame, editor::SettingsControllerDelegate& delegate) {
    return std::make_shared<SettingsController>(frame, delegate, _state, _center);
}

}  // namespace skemo
