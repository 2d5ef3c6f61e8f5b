/*
 * Shows a controller's view in a floating panel with an arrow, on a backdrop that covers the
 * window. Presenting converts the source rectangle to window coordinates, builds the backdrop and
 * panel, and calls layoutPanel(), which asks place() for a side and a frame and then fits the
 * arrow. A tap that reaches the backdrop comes back through tappedOutside(), where the delegate
 * may refuse. The list of shown popovers and the content's _popover point back at this object, so
 * both dismissal and destruction must clear them.
 */
#include "platform/ui/PopoverController.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// Does not own its entries; the destructor and dismissPopoverAnimated() take them out.
std::vector<PopoverController*>& shown() {
    static std::vector<PopoverController*> list;
    return list;
}

}  // namespace

// The transparent layer over the whole window that catches taps outside the panel. Taps on pass-through views
// go through to them.
class PopoverBackdrop : public View {
public:
    PopoverBackdrop(const geom::Rect& frame, PopoverController* owner) : View(frame), _owner(owner) {}
    std::string className() const override { return "PopoverBackdrop"; }
    // The backdrop is shared and may outlive the popover; once detached, its hit test and touches
    // no longer reach for the owner.
    void detach() { _owner = nullptr; }

    View* hitTest(geom::Point p, const Event* event) override {
        View* hit = View::hitTest(p, event);
        // A hit on the panel or its content is returned as it is; only the bare backdrop is tested
        // against the pass-through views.
        if (hit != this || !_owner) return hit;
        for (auto& weak : _owner->_passthrough) {
            auto v = weak.lock();
            if (v && v->window() == window()) {
                const geom::Point q = v->convertPointFromView(convertPointToView(p, nullptr), nullptr);
                // Null reports that nothing here was hit, so the search can go on to the views
                // beneath.
                if (v->pointInside(q, event)) return nullptr;
            }
        }
        return this;
    }
    void touchesEnded(const TouchList&, const Event&) override {
        if (_owner) _owner->tappedOutside(this);
    }
    // Left empty so that only a touch that ends counts as a tap; a cancelled one does not dismiss.
    void touchesBegan(const TouchList&, const Event&) override {}
    void touchesMoved(const TouchList&, const Event&) override {}
    void touchesCancelled(const TouchList&, const Event&) override {}

private:
    PopoverController* _owner;
};

// The arrow that points from the panel at the rectangle the popover comes from, in the panel's colour.
class PopoverArrow : public View {
public:
    PopoverArrow(const geom::Rect& frame, PopoverArrowDirection direction, const gfx::Color& color)
        : View(frame), _direction(direction), _color(color) {
        setBackgroundColor(gfx::Color::clear());
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "PopoverArrow"; }
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect&, gfx::Context& context) override {
        const geom::Rect b = bounds();
        gfx::Path triangle;
        switch (_direction) {
            case PopoverArrowDirectionUp:
                triangle.moveToPoint({b.minX(), b.maxY()});
                triangle.addLineToPoint({b.midX(), b.minY()});
                triangle.addLineToPoint({b.maxX(), b.maxY()});
                break;
            case PopoverArrowDirectionDown:
                triangle.moveToPoint({b.minX(), b.minY()});
                triangle.addLineToPoint({b.midX(), b.maxY()});
                triangle.addLineToPoint({b.maxX(), b.minY()});
                break;
            case PopoverArrowDirectionLeft:
                triangle.moveToPoint({b.maxX(), b.minY()});
                triangle.addLineToPoint({b.minX(), b.midY()});
                triangle.addLineToPoint({b.maxX(), b.maxY()});
                break;
            default:
                triangle.moveToPoint({b.minX(), b.minY()});
                triangle.addLineToPoint({b.maxX(), b.midY()});
                triangle.addLineToPoint({b.minX(), b.maxY()});
                break;
        }
        triangle.closeSubpath();
        context.setFillColor(_color);
        context.fillPath(triangle);
    }

private:
    PopoverArrowDirection _direction;
    gfx::Color _color;
};

namespace {

// The arrow's frame for a panel placed next to an anchor, both in the window: a base twice its length wide,
// centred on the anchor and kept within the panel's side, clear of the rounded corners.
geom::Rect arrowFrameFor(const geom::Rect& panel, const geom::Rect& anchor, PopoverArrowDirection direction) {
    // Half the arrow's base is a, so its centre stays 8 + a from the panel's ends to leave the
    // corners free. If a were 10, a panel from 100 to 300 and an anchor centred at 90 would give a
    // centre of 118 and a base from 108 to 128.
    const float a = PopoverController::kArrowLength, inset = 8.0f + a;
    const bool vertical = direction == PopoverArrowDirectionUp || direction == PopoverArrowDirectionDown;
    if (vertical) {
        // A panel too narrow for both insets would turn the range round, which std::clamp does not
        // allow; std::max collapses it to the lower bound.
        const float x =
            std::clamp(anchor.midX(), panel.minX() + inset, std::max(panel.minX() + inset, panel.maxX() - inset));
        const float y = direction == PopoverArrowDirectionUp ? panel.minY() - a : panel.maxY();
        return {x - a, y, 2 * a, a};
    }
    const float y =
        std::clamp(anchor.midY(), panel.minY() + inset, std::max(panel.minY() + inset, panel.maxY() - inset));
    const float x = direction == PopoverArrowDirectionLeft ? panel.minX() - a : panel.maxX();
    return {x, y - a, a, 2 * a};
}

}  // namespace

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : _content(std::move(content)) {}

PopoverController::~PopoverController() {
    std::erase(shown(), this);
    // The content may since have been given to another popover, whose link must stay.
    if (_content && _content->_popover == this) _content->_popover = nullptr;
    if (_backdrop) {
        static_cast<PopoverBackdrop*>(_backdrop.get())->detach();
        _backdrop->removeFromSuperview();
    }
}

void PopoverController::setContentViewController(std::shared_ptr<ViewController> content) {
    // While shown, the views are swapped inside the same panel, with _size kept and no appearance
    // callbacks run; a null controller leaves the panel empty.
    if (_visible && _content) {
        _content->_popover = nullptr;
        _content->view()->removeFromSuperview();
    }
    _content = std::move(content);
    if (_visible && _content) {
        _content->_popover = this;
        _panel->addSubview(_content->view());
        layoutPanel();
    }
}

void PopoverController::setPopoverContentSize(geom::Size size, bool) {
    _size = size;
    if (_visible) layoutPanel();
}

geom::Rect PopoverController::place(geom::Size size, const geom::Rect& anchor, const geom::Rect& area,
                                    unsigned permitted, PopoverArrowDirection& arrow) {
    const float a = kArrowLength, m = kScreenMargin;
    // Room is what is left on each side after the arrow and the screen margin. If both were 10, an
    // area 480 high and an anchor from 100 to 140 would leave 320 below, so a panel 200 high fits
    // and starts at y 150.
    const float roomBelow = area.maxY() - anchor.maxY() - a - m, roomAbove = anchor.minY() - area.minY() - a - m;
    const float roomRight = area.maxX() - anchor.maxX() - a - m, roomLeft = anchor.minX() - area.minX() - a - m;
    struct Choice {
        PopoverArrowDirection dir;
        float room, need;
    };
    // The order is the preference: the first permitted side with enough room wins. An arrow
    // pointing up means a panel below the anchor.
    const Choice choices[] = {{PopoverArrowDirectionUp, roomBelow, size.height},
                              {PopoverArrowDirectionDown, roomAbove, size.height},
                              {PopoverArrowDirectionLeft, roomRight, size.width},
                              {PopoverArrowDirectionRight, roomLeft, size.width}};
    const Choice* pick = nullptr;
    for (const Choice& c : choices) {
        if ((permitted & c.dir) && c.room >= c.need) {
            pick = &c;
            break;
        }
    }
    if (!pick) {
        // Nothing fits, so the roomiest permitted side is taken; on a tie the earlier one stays.
        // The clamp below may then push the panel over the anchor.
        for (const Choice& c : choices) {
            if ((permitted & c.dir) && (!pick || c.room > pick->room)) pick = &c;
        }
    }
    if (!pick) pick = &choices[0];
    arrow = pick->dir;
    geom::Rect r{{0, 0}, size};
    switch (arrow) {
        case PopoverArrowDirectionUp:
            r.origin = {anchor.midX() - size.width / 2, anchor.maxY() + a};
            break;
        case PopoverArrowDirectionDown:
            r.origin = {anchor.midX() - size.width / 2, anchor.minY() - a - size.height};
            break;
        case PopoverArrowDirectionLeft:
            r.origin = {anchor.maxX() + a, anchor.midY() - size.height / 2};
            break;
        default:
            r.origin = {anchor.minX() - a - size.width, anchor.midY() - size.height / 2};
            break;
    }
    // Kept on screen along the side the arrow does not fix.
    r.origin.x = std::clamp(r.origin.x, area.minX() + m, std::max(area.minX() + m, area.maxX() - m - size.width));
    r.origin.y = std::clamp(r.origin.y, area.minY() + m, std::max(area.minY() + m, area.maxY() - m - size.height));
    return r;
}

void PopoverController::presentPopoverFromRect(const geom::Rect& rect, View* inView, unsigned permitted,
                                               bool animated) {
    if (!inView || !_content) return;
    Window* window = inView->window();
    if (!window) return;
    if (_visible) dismissPopoverAnimated(false);
    // Taken once in window coordinates; later layouts use this rectangle even if the source view
    // moves.
    _anchor = inView->convertRectToView(rect, window);
    _permitted = permitted ? permitted : PopoverArrowDirectionAny;
    _backdrop = std::make_shared<PopoverBackdrop>(window->bounds(), this);
    _panel = View::create();
    _panel->setBackgroundColor(gfx::Color::rgb(0.1f, 0.12f, 0.18f));
    _panel->layer().setCornerRadius(8.0f);
    _panel->layer().setShadowOpacity(0.5f);
    _panel->layer().setShadowRadius(8.0f);
    _panel->layer().setShadowOffset({0, 3});
    // Clipping would cut off the shadow, so the content view clips itself in layoutPanel().
    _panel->setClipsToBounds(false);
    _panel->addSubview(_content->view());
    _backdrop->addSubview(_panel);
    window->addSubview(_backdrop);
    _visible = true;
    // A controller that says how large it wants to be in a popover decides the size.
    const geom::Size wanted = _content->contentSizeForViewInPopover();
    if (wanted.width > 0.0f && wanted.height > 0.0f) _size = wanted;
    _content->_popover = this;
    shown().push_back(this);
    // Needs the final _size, and creates the arrow view that the fade below animates.
    layoutPanel();
    if (animated) {
        // The panel and its arrow fade in together; what they show is in place from the start.
        for (View* part : {_panel.get(), _arrowView.get()}) {
            if (part == nullptr) continue;
            part->setAlpha(0.0f);
            View::animateNamed("popoverAppear", kAppearDuration, [part] { part->setAlpha(1.0f); });
        }
    }
    // Both callbacks are called directly here, not at the end of the fade.
    _content->viewWillAppear(animated);
    _content->viewDidAppear(animated);
}

void PopoverController::layoutPanel() {
    if (!_backdrop || !_panel) return;
    const geom::Rect area = _backdrop->bounds();
    const geom::Rect frame = place(_size, _anchor, area, _permitted, _arrow);
    _panel->setFrame(frame);
    if (_arrowView) _arrowView->removeFromSuperview();
    // Direction and colour are fixed when an arrow is made, so each layout replaces it.
    _arrowView =
        std::make_shared<PopoverArrow>(arrowFrameFor(frame, _anchor, _arrow), _arrow, _panel->backgroundColor());
    _backdrop->insertSubviewBelow(_arrowView, _panel.get());
    if (_content) {
        auto v = _content->view();
        v->setFrame({{0, 0}, _size});
        v->setClipsToBounds(true);
        v->layer().setCornerRadius(8.0f);
    }
}

geom::Rect PopoverController::panelFrame() const { return _panel && _visible ? _panel->frame() : geom::Rect::null(); }

geom::Rect PopoverController::arrowFrame() const {
    return _arrowView && _visible ? _arrowView->frame() : geom::Rect::null();
}

void PopoverController::dismissPopoverAnimated(bool) {
    if (!_visible) return;
    // Cleared first, so a callback below that dismisses again returns at once.
    _visible = false;
    std::erase(shown(), this);
    if (_content) {
        _content->_popover = nullptr;
        _content->viewWillDisappear(false);
        // Removed between the two callbacks: the view is still in the panel for the first and gone
        // for the second.
        _content->view()->removeFromSuperview();
        _content->viewDidDisappear(false);
    }
    if (_backdrop) {
        static_cast<PopoverBackdrop*>(_backdrop.get())->detach();
        _backdrop->removeFromSuperview();
    }
    _backdrop.reset();
    _panel.reset();
    _arrowView.reset();
}

void PopoverController::tappedOutside(View*) {
    // The delegate may drop the last reference to this popover; this one keeps it alive to the
    // end. shared_from_this() needs the popover to be owned by a std::shared_ptr.
    auto keep = shared_from_this();
    if (_delegate && !_delegate->popoverControllerShouldDismissPopover(*this)) return;
    dismissPopoverAnimated(true);
    // Sent only from here: a dismissal by code does not tell the delegate.
    if (_delegate) _delegate->popoverControllerDidDismissPopover(*this);
}

// Returns a copy, so dismissing popovers while walking through it does not disturb the loop.
std::vector<PopoverController*> PopoverController::visiblePopovers() { return shown(); }

}  // namespace ui
