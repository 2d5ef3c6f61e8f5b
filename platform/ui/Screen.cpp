/*
 * Works out the screen area left below the status bar and accepts a display mode only from the
 * list of available ones.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/geometry/GeometryStrings.h"

namespace ui {

std::string ScreenMode::description() const { return "<ScreenMode size = " + geom::stringFromSize(size) + ">"; }

Screen::Screen(geom::Size size, float scale, bool isMain) : _size(size), _scale(scale), _isMain(isMain) {}

geom::Rect Screen::applicationFrame() const {
    if (_statusBarHidden) return bounds();
    // A 320 by 480 screen gives {0, 20, 320, 460}; a screen shorter than the bar gives height 0,
    // not a negative one.
    return {0, kStatusBarHeight, _size.width, std::max(0.0f, _size.height - kStatusBarHeight)};
}

bool Screen::setCurrentMode(const ScreenMode& mode) {
    if (std::find(_modes.begin(), _modes.end(), mode) == _modes.end()) return false;
    _current = mode;
    return true;
}

std::string Screen::description() const {
    return "<Screen bounds = " + geom::stringFromRect(bounds()) + ", scale = " + std::to_string(_scale) + ">";
}

}  // namespace ui
