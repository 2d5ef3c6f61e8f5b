/*
 * Makes the two toolbars over the shared state and notification centre; each gets its delegate
 * before it is returned, so a caller receives a bar already connected.
 */
#include "controls/ControlsServices.h"

#include "controls/ToolbarBottom.h"
#include "controls/ToolbarTop.h"

namespace skemo {

std::shared_ptr<editor::ToolbarTop> ControlsServices::makeToolbarTop(editor::ToolbarDelegate& delegate) {
    auto bar = ToolbarTop::create(_state, _center);
    bar->setDelegate(&delegate);
    return bar;
}

std::shared_ptr<editor::ToolbarBottom> ControlsServices::makeToolbarBottom(editor::ToolbarDelegate& delegate) {
    auto bar = ToolbarBottom::create(_state, _center);
    bar->setDelegate(&delegate);
    return bar;
}

}  // namespace skemo
