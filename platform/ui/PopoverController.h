#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"

namespace ui {

class PopoverController;
class View;
class ViewController;

// The directions the arrow of a popover may point; they combine as bits. An arrow pointing up means the
// popover hangs below the rectangle it comes from.
enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1u << 0,
    PopoverArrowDirectionDown = 1u << 1,
    PopoverArrowDirectionLeft = 1u << 2,
    PopoverArrowDirectionRight = 1u << 3,
    PopoverArrowDirectionAny = 0xFu,
};

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    // Asked when a tap outside would dismiss the popover.
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    // Told after a tap outside has dismissed it (not after a dismissal asked for by code).
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

// Shows a controller's view in a floating panel next to a rectangle of another view, with an arrow toward it.
// A tap anywhere outside the panel dismisses it, unless it lands on one of the pass-through views.
class PopoverController : public base::Object {
public:
    static constexpr float kArrowLength = 13.0f;
    static constexpr float kScreenMargin = 10.0f;

    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController() override;
    static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content) {
        return std::make_shared<PopoverController>(std::move(content));
    }
    std::string className() const override { return "PopoverController"; }

    ViewController* contentViewController() const { return _content.get(); }
    void setContentViewController(std::shared_ptr<ViewController> content);
    geom::Size popoverContentSize() const { return _size; }
    void setPopoverContentSize(geom::Size size, bool animated = false);
    PopoverControllerDelegate* delegate() const { return _delegate; }
    void setDelegate(PopoverControllerDelegate* delegate) { _delegate = delegate; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { _passthrough = std::move(views); }

    void presentPopoverFromRect(const geom::Rect& rect, View* inView, unsigned permittedArrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return _visible; }
    // The direction the arrow points while shown, and the panel's frame in the window.
    PopoverArrowDirection arrowDirection() const { return _arrow; }
    geom::Rect panelFrame() const;
    // The arrow's frame in the window: a triangle between the panel and the rectangle it comes from, its tip at
    // the rectangle's edge, kept within the panel's side. The null rectangle while not shown.
    geom::Rect arrowFrame() const;
    // The time an animated presentation takes to fade the panel in.
    static constexpr double kAppearDuration = 0.2;

    // Where a panel of `size` goes next to `anchor` (both in the window) within `area`, and which way its arrow
    // then points: the first permitted direction, in the order up, down, left, right, that fits; the roomiest
    // permitted one when none does.
    static geom::Rect place(geom::Size size, const geom::Rect& anchor, const geom::Rect& area, unsigned permitted,
                            PopoverArrowDirection& arrow);

    // The popovers on screen now, oldest first.
    static std::vector<PopoverController*> visiblePopovers();

private:
    friend class PopoverBackdrop;
    void tappedOutside(View* hit);
    void layoutPanel();

    std::shared_ptr<ViewController> _content;
    geom::Size _size{320.0f, 480.0f};
    PopoverControllerDelegate* _delegate = nullptr;
    std::vector<std::weak_ptr<View>> _passthrough;
    std::shared_ptr<View> _backdrop;
    std::shared_ptr<View> _panel;
    std::shared_ptr<View> _arrowView;
    geom::Rect _anchor;
    unsigned _permitted = PopoverArrowDirectionAny;
    PopoverArrowDirection _arrow = PopoverArrowDirectionUp;
    bool _visible = false;
};

}  // namespace ui
