#pragma once

#include <memory>

namespace ui {
class View;
}

namespace skemo {

class ZNCustomButton;

namespace editor {

// Posted by the editor once it has finished with a tap of the external-display button (type 6): the picture is on
// the external display, or there was nothing to show. The top toolbar blocks touches from that tap until it arrives,
// so every way out of the editor's handling of the tap must post it.
inline constexpr const char* ExternalScreenImageDidFinishRendering = "ExternalScreenImageDidFinishRendering";

// What the editor needs of its top toolbar. The bar sends its taps to the ToolbarDelegate it was made with and
// keeps its own button state (the zoom pair, the external-display button's spinner, the selected mode).
class ToolbarTop {
public:
    virtual ~ToolbarTop() = default;

    // The bar's view, which the editor adds to its own.
    virtual std::shared_ptr<ui::View> view() = 0;
    // True shows the zoom-in button (type 42) and hides the zoom-out button (type 43); false the reverse. One of
    // the two is always visible.
    virtual void shouldZoomIn(bool zoomIn) = 0;
    // The first button of the bar with that type, or null; the editor anchors its action sheets and popovers on it.
    virtual ZNCustomButton* buttonForType(int type) = 0;
    // Whether the bar is slid away.
    virtual bool hidden() const = 0;
    // Animates the bar's opacity to 1 (true) or 0 (false) over 0.3 seconds; nothing when it is there already.
    virtual void fadeIn(bool in) = 0;
};

}  // namespace editor
}  // namespace skemo
