#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/graphics/Color.h"
#include "platform/ui/LayerDelegate.h"
#include "platform/ui/Responder.h"

namespace ui {

class Event;
class GestureRecognizer;
class Layer;
class Touch;
class ViewController;
class Window;

using TouchList = std::vector<std::shared_ptr<Touch>>;

// Which parts of a view stretch when its superview's bounds change size. The values combine as bits.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

// How a view's picture (an image view's image, a drawn view's last drawing) is fitted into its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// A rectangle on screen in a tree of views. Each view has a layer that holds its geometry and looks; the view
// adds touches, gesture recognisers, autoresizing, layout and drawing with drawRect(). A view's frame is in its
// superview's coordinates, its bounds in its own; its centre is the layer's position and its transform turns
// and scales it about the centre. Views belong to the main thread, which their setters and tree changes check.
class View : public Responder, public LayerDelegate {
public:
    View();
    explicit View(const geom::Rect& frame);
    ~View() override;

    static std::shared_ptr<View> create(const geom::Rect& frame = {}) { return std::make_shared<View>(frame); }
    std::string className() const override { return "View"; }

    Layer& layer() const { return *_layer; }
    const std::shared_ptr<Layer>& layerPtr() const { return _layer; }

    // Geometry.
    geom::Rect frame() const;
    virtual void setFrame(const geom::Rect& frame);
    geom::Rect bounds() const;
    virtual void setBounds(const geom::Rect& bounds);
    geom::Point center() const;
    void setCenter(geom::Point center);
    const geom::AffineTransform& transform() const;
    void setTransform(const geom::AffineTransform& transform);

    // Looks.
    float alpha() const;
    void setAlpha(float alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    const gfx::Color& backgroundColor() const;
    virtual void setBackgroundColor(const gfx::Color& color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    bool isOpaque() const;
    void setOpaque(bool opaque);
    ContentMode contentMode() const { return _contentMode; }
    virtual void setContentMode(ContentMode mode);
    float contentScaleFactor() const;
    void setContentScaleFactor(float scale);
    // The part of the view (unit coordinates) that stretches when its picture is scaled; the rest keeps size.
    geom::Rect contentStretch() const { return _contentStretch; }
    virtual void setContentStretch(const geom::Rect& stretch) { _contentStretch = stretch; }

    // Touch handling flags.
    bool isUserInteractionEnabled() const { return _userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { _userInteractionEnabled = enabled; }
    bool isExclusiveTouch() const { return _exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { _exclusiveTouch = exclusive; }
    // Off (the default), the view hears only the first finger of those down on it at a time; the others still
    // reach the gesture recognisers.
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }

    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // The tree. Subviews are held in order, the last one on top; the superview is a back link.
    View* superview() const { return _superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    // This view or the first of its descendants, depth first, that has the tag.
    View* viewWithTag(int tag);
    bool isDescendantOfView(const View* view) const;
    // The window the view is in, or null.
    virtual Window* window() const;
    // The controller whose root view this is, if any.
    ViewController* viewController() const { return _viewController; }

    // Autoresizing and layout.
    unsigned autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { _autoresizingMask = mask; }
    bool autoresizesSubviews() const { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { _autoresizesSubviews = autoresizes; }
    // Called when a change of the bounds' size or a setNeedsLayout asks for it, before the next display pass.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { _needsLayout = true; }
    bool needsLayout() const { return _needsLayout; }
    // Lays out this view if needed, then its subviews.
    void layoutIfNeeded();
    virtual geom::Size sizeThatFits(geom::Size size) const;
    void sizeToFit();

    // Conversion between this view's coordinates and another view's; a null view means the window's.
    geom::Point convertPointToView(geom::Point p, const View* view) const;
    geom::Point convertPointFromView(geom::Point p, const View* view) const;
    geom::Rect convertRectToView(const geom::Rect& r, const View* view) const;
    geom::Rect convertRectFromView(const geom::Rect& r, const View* view) const;

    // Hit testing: the deepest visible, interactive view that contains the point (in this view's coordinates),
    // subviews tried from the top; null when the point is not inside this view.
    virtual View* hitTest(geom::Point p, const Event* event);
    virtual bool pointInside(geom::Point p, const Event* event) const;

    // Drawing. A view that draws overrides drawsContent() to answer true and drawRect() to paint `rect` (in
    // its own coordinates) into the context, which is clipped to that rectangle.
    virtual bool drawsContent() const { return false; }
    virtual void drawRect(const geom::Rect& rect, gfx::Context& context);
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const geom::Rect& rect);
    // When false, a redraw keeps the earlier drawing outside and under the marked area.
    bool clearsContextBeforeDrawing() const { return _clearsContextBeforeDrawing; }
    void setClearsContextBeforeDrawing(bool clears);

    // Touches reaching this view after hit testing.
    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);

    // Gesture recognisers attached to this view; they also see touches that land on its subviews.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return _recognizers; }

    // Hooks around moves in the tree.
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

    Responder* nextResponder() const override;

    // LayerDelegate.
    void drawLayer(Layer& layer, gfx::Context& context) override;
    bool drawsLayer(const Layer&) const override { return drawsContent(); }

    // Animates the changes that `changes` makes to frames, bounds, centres, alphas and transforms: the new
    // values are set at once (the model moves immediately) and what is shown runs from the old to the new
    // over `duration`. `completion` runs on a later turn, also when nothing changed.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {}, double delay = 0.0);
    // The same, with every animation it adds carrying the name (Animation::name()).
    static void animateNamed(const std::string& name, double duration, const std::function<void()>& changes,
                             std::function<void(bool finished)> completion = {}, double delay = 0.0);
    // Whether a call of animate() is collecting changes right now.
    static bool isCollectingAnimations();

protected:
    friend class ViewController;
    friend class Window;
    void setViewController(ViewController* controller) { _viewController = controller; }

private:
    void resizeWithOldSuperviewSize(geom::Size oldSize);
    void boundsSizeChanged(geom::Size oldSize);
    void noteWindowChange();
    void recordAnimated(const char* key);

    std::shared_ptr<Layer> _layer;
    View* _superview = nullptr;
    std::vector<std::shared_ptr<View>> _subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> _recognizers;
    ViewController* _viewController = nullptr;
    unsigned _autoresizingMask = AutoresizingNone;
    bool _autoresizesSubviews = true;
    bool _needsLayout = false;
    bool _userInteractionEnabled = true;
    bool _exclusiveTouch = false;
    bool _multipleTouchEnabled = false;
    bool _clearsContextBeforeDrawing = true;
    int _tag = 0;
    ContentMode _contentMode = ContentMode::ScaleToFill;
    geom::Rect _contentStretch{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace ui
