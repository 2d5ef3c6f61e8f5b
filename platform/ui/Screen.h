#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"

namespace ui {

// One way a display can be driven: its size in pixels.
struct ScreenMode {
    geom::Size size;
    float pixelAspectRatio = 1.0f;

    std::string description() const;
    friend bool operator==(const ScreenMode&, const ScreenMode&) = default;
};

// A display: the built-in one the application runs on, or an external one. Bounds are in points; the scale says
// how many pixels a point takes. The application frame is what a full-screen window may use: the bounds less
// the 20-point status bar at the top while it is shown.
class Screen : public base::Object {
public:
    static constexpr float kStatusBarHeight = 20.0f;

    Screen(geom::Size size, float scale, bool isMain = true);
    std::string className() const override { return "Screen"; }

    geom::Rect bounds() const { return {{0, 0}, _size}; }
    float scale() const { return _scale; }
    bool isMain() const { return _isMain; }
    geom::Rect applicationFrame() const;
    bool isStatusBarHidden() const { return _statusBarHidden; }
    void setStatusBarHidden(bool hidden) { _statusBarHidden = hidden; }
    // The screen turns with the device: its bounds take the new size.
    void setSize(geom::Size size) { _size = size; }

    const std::optional<ScreenMode>& preferredMode() const { return _preferred; }
    void setPreferredMode(std::optional<ScreenMode> mode) { _preferred = std::move(mode); }
    const std::vector<ScreenMode>& availableModes() const { return _modes; }
    void setAvailableModes(std::vector<ScreenMode> modes) { _modes = std::move(modes); }
    const std::optional<ScreenMode>& currentMode() const { return _current; }
    // Only one of the available modes can become current; false for any other.
    bool setCurrentMode(const ScreenMode& mode);

    std::string description() const;

private:
    geom::Size _size;
    float _scale;
    bool _isMain;
    bool _statusBarHidden = false;
    std::optional<ScreenMode> _preferred;
    std::vector<ScreenMode> _modes;
    std::optional<ScreenMode> _current;
};

}  // namespace ui
