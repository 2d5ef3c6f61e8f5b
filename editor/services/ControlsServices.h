#pragma once

#include <memory>

#include "platform/geometry/Rect.h"

namespace skemo::editor {

class SettingsController;
class SettingsControllerDelegate;
class ToolbarBottom;
class ToolbarDelegate;
class ToolbarTop;

// Where the editor gets its toolbars and settings bar from. The delegates are the editor itself and must outlive
// what is made for them.
class ControlsServices {
public:
    virtual ~ControlsServices() = default;

    virtual std::shared_ptr<ToolbarTop> makeToolbarTop(ToolbarDelegate& delegate) = 0;
    virtual std::shared_ptr<ToolbarBottom> makeToolbarBottom(ToolbarDelegate& delegate) = 0;
    // The editor passes the frame (0, 0, 332, 318).
    virtual std::shared_ptr<SettingsController> makeSettingsController(const geom::Rect& frame,
                                                                       SettingsControllerDelegate& delegate) = 0;
};

}  // namespace skemo::editor
