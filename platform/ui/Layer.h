#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ThreadCheck.h"
#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Animation.h"

namespace gfx {
class BitmapContext;
class Context;
class Image;
}  // namespace gfx

namespace ui {

class LayerDelegate;

// Where a layer's picture goes inside its bounds when their sizes differ. Positions are named as on screen
// (top is the smaller y); BottomLeft is where a picture drawn in bottom-up coordinates starts.
enum class ContentsGravity {
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Resize,
    ResizeAspect,
    ResizeAspectFill
};

// A rectangle of content in a tree of layers. Geometry: `bounds` is the layer's own coordinate space, `position`
// is where its `anchorPoint` (in unit coordinates of the bounds) sits in the superlayer, and `transform` turns
// and scales the layer about that anchor. Nothing a layer does animates by itself: every setter takes effect at
// once, and only animations added explicitly change what is shown for a while.
//
// A layer shows, from back to front: its shadow, its background colour (with rounded corners), its contents
// picture or what its delegate drew, then its sublayers in order. Drawing by a delegate happens in the display
// pass: setNeedsDisplayInRect() only collects the area, and the pass draws the union once.
//
// Layers belong to the main thread: their setters, the tree, marking and animations check it
// (SKEMO_ASSERT_MAIN_THREAD).
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    // A name for tests and logs.
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Geometry.
    geom::Rect bounds() const { return _bounds; }
    void setBounds(const geom::Rect& bounds);
    geom::Point position() const { return _position; }
    void setPosition(geom::Point position) {
        SKEMO_ASSERT_MAIN_THREAD();
        _position = position;
    }
    geom::Point anchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(geom::Point anchor) {
        SKEMO_ASSERT_MAIN_THREAD();
        _anchorPoint = anchor;
    }
    const geom::AffineTransform& transform() const { return _transform; }
    void setTransform(const geom::AffineTransform& transform) {
        SKEMO_ASSERT_MAIN_THREAD();
        _transform = transform;
    }
    // The bounding box of the transformed bounds in the superlayer. Setting it places the layer as if its
    // transform were the identity: the bounds take the size and the position follows from the anchor.
    geom::Rect frame() const;
    void setFrame(const geom::Rect& frame);
    // The map from this layer's coordinates to its superlayer's.
    geom::AffineTransform transformToSuperlayer() const;

    // Looks.
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) {
        SKEMO_ASSERT_MAIN_THREAD();
        _hidden = hidden;
    }
    float opacity() const { return _opacity; }
    void setOpacity(float opacity) {
        SKEMO_ASSERT_MAIN_THREAD();
        _opacity = opacity;
    }
    const gfx::Color& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const gfx::Color& color) {
        SKEMO_ASSERT_MAIN_THREAD();
        _backgroundColor = color;
    }
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    bool masksToBounds() const { return _masksToBounds; }
    void setMasksToBounds(bool masks) { _masksToBounds = masks; }
    float cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(float radius) { _cornerRadius = radius; }
    // A line drawn along the inside of the bounds (following the corner radius), over the contents and the
    // sublayers; none while the width is 0 or the colour is none.
    const gfx::Color& borderColor() const { return _borderColor; }
    void setBorderColor(const gfx::Color& color) { _borderColor = color; }
    float borderWidth() const { return _borderWidth; }
    void setBorderWidth(float width) { _borderWidth = width > 0.0f ? width : 0.0f; }
    bool shouldRasterize() const { return _shouldRasterize; }
    void setShouldRasterize(bool rasterize) { _shouldRasterize = rasterize; }

    // The picture shown in the bounds, placed by the gravity; its points are `contentsScale` pixels each when
    // the gravity does not resize it.
    const std::shared_ptr<const gfx::Image>& contents() const { return _contents; }
    void setContents(std::shared_ptr<const gfx::Image> image) {
        SKEMO_ASSERT_MAIN_THREAD();
        _contents = std::move(image);
    }
    float contentsScale() const { return _contentsScale; }
    void setContentsScale(float scale);
    ContentsGravity contentsGravity() const { return _gravity; }
    void setContentsGravity(ContentsGravity gravity) { _gravity = gravity; }
    // Where the contents picture lands in the bounds for the current gravity; null without contents.
    geom::Rect contentsRect() const;

    // Shadow, cast by what the layer paints (or by `shadowPath` when one is set); the offset is in points of
    // the layer, y downward.
    const gfx::Color& shadowColor() const { return _shadowColor; }
    void setShadowColor(const gfx::Color& color) { _shadowColor = color; }
    float shadowOpacity() const { return _shadowOpacity; }
    void setShadowOpacity(float opacity) { _shadowOpacity = opacity; }
    float shadowRadius() const { return _shadowRadius; }
    void setShadowRadius(float radius) { _shadowRadius = radius; }
    geom::Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(geom::Size offset) { _shadowOffset = offset; }
    const std::optional<gfx::Path>& shadowPath() const { return _shadowPath; }
    void setShadowPath(std::optional<gfx::Path> path) { _shadowPath = std::move(path); }

    // The tree. Sublayers are held; the superlayer is a back link that the superlayer clears.
    Layer* superlayer() const { return _superlayer; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return _sublayers; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void removeFromSuperlayer();
    bool isDescendantOf(const Layer* ancestor) const;
    // The top of this layer's tree.
    const Layer* rootLayer() const;

    // Conversion between the coordinates of two layers of the same tree (or of trees whose roots share a
    // coordinate space, as the windows of one screen do). A null `other` means the root's coordinates.
    geom::Point convertPointToLayer(geom::Point p, const Layer* other) const;
    geom::Point convertPointFromLayer(geom::Point p, const Layer* other) const;
    geom::Rect convertRectToLayer(const geom::Rect& r, const Layer* other) const;
    geom::Rect convertRectFromLayer(const geom::Rect& r, const Layer* other) const;
    // The map from this layer's coordinates to the root's.
    geom::AffineTransform transformToRoot() const;

    // Drawing by a delegate (or by a subclass through drawInContext). The delegate is not owned.
    LayerDelegate* delegate() const { return _delegate; }
    void setDelegate(LayerDelegate* delegate) { _delegate = delegate; }
    // Marks the whole bounds, or a part of them, for drawing in the next display pass; the parts add up.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const geom::Rect& rect);
    bool needsDisplay() const { return !_dirty.isNull(); }
    // The area marked since the last display, in the layer's coordinates; null when nothing is marked.
    const geom::Rect& dirtyRect() const { return _dirty; }
    // While the layer draws: the area being drawn, which the context is clipped to. Null otherwise.
    const geom::Rect& drawingRect() const { return _drawing; }
    // When set, a change of the bounds' size marks the whole layer.
    bool needsDisplayOnBoundsChange() const { return _needsDisplayOnBoundsChange; }
    void setNeedsDisplayOnBoundsChange(bool needs) { _needsDisplayOnBoundsChange = needs; }
    // When set, a redraw keeps what was drawn before outside the marked area and does not clear inside it.
    bool keepsDrawing() const { return !_clearsBeforeDrawing; }
    void setClearsContextBeforeDrawing(bool clears) { _clearsBeforeDrawing = clears; }
    // Draws the marked area now when something is marked, for this layer alone.
    void displayIfNeeded();
    // Draws this layer and every sublayer that has something marked.
    void displayTreeIfNeeded();
    // Subclasses that draw their own content override this; the default asks the delegate.
    virtual void drawInContext(gfx::Context& context);
    // Whether this layer draws content of its own (a delegate or a subclass that overrides drawing).
    virtual bool drawsContent() const;

    // Renders the layer and its whole subtree into a context whose current coordinates are this layer's own
    // (its position and transform are not applied; its opacity is). Hidden sublayers and their subtrees are
    // left out, and animations show their current values.
    void renderInContext(gfx::Context& context) const;
    // The same, placed in the superlayer's coordinates: position, anchor and transform applied, and nothing
    // drawn when the layer is hidden.
    void renderAsSublayer(gfx::Context& context) const;
    // The layer and its subtree as a new picture of the bounds' size at the given scale; null when no bitmap
    // can be made.
    std::shared_ptr<gfx::Image> renderToImage(float scale) const;

    // Explicit animations, by key. Adding under a key replaces the animation held there; an empty key makes a
    // fresh one. Removed animations report completion with finished = false.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    // The values shown now: the model value, or what a running or kept animation says.
    float presentationOpacity() const;
    geom::Point presentationPosition() const;
    geom::Rect presentationBounds() const;
    geom::AffineTransform presentationTransform() const;

    // Runs the completion of each animation that has ended, once, and drops those removed on completion. The
    // application calls this for every layer once per turn; an animation added in a turn completes at the
    // earliest in the next one, however short it is.
    static void tickAnimations(double now);
    // Whether any layer holds an animation or a call waits for a later turn.
    static bool hasPendingAnimations();
    // The clock of every animation: the application's, seconds from an arbitrary origin.
    static double currentTime();
    static void setTimeSource(double (*source)(void*), void* context);
    // Runs the call in the animation tick of a later turn (view animations that changed nothing still complete
    // on a later turn, as their callers expect).
    static void deferToNextTurn(std::function<void()> call);

    // Watches marking and drawing in every layer (tests and the headless driver keep logs with it).
    struct DisplayObserver {
        std::function<void(const Layer&, const geom::Rect&)> didInvalidate;
        std::function<void(const Layer&, const geom::Rect&)> didDraw;
    };
    static void setDisplayObserver(DisplayObserver observer);

private:
    struct RunningAnimation {
        std::string key;
        std::shared_ptr<Animation> animation;
        double beginTime = 0.0;
        unsigned long turnAdded = 0;
        bool reported = false;
    };
    const RunningAnimation* runningFor(const std::string& keyPath) const;
    static double localTime(const RunningAnimation& r, double now);
    static double activeDuration(const Animation& a);
    void registerAnimated();
    void unregisterAnimated();
    void tick(double now, unsigned long turn);
    void renderBody(gfx::Context& context) const;
    geom::AffineTransform presentationTransformToSuperlayer() const;

    std::string _name;
    geom::Rect _bounds;
    geom::Point _position;
    geom::Point _anchorPoint{0.5f, 0.5f};
    geom::AffineTransform _transform;
    bool _hidden = false;
    float _opacity = 1.0f;
    gfx::Color _backgroundColor;
    bool _opaque = false;
    bool _masksToBounds = false;
    float _cornerRadius = 0.0f;
    gfx::Color _borderColor;
    float _borderWidth = 0.0f;
    bool _shouldRasterize = false;
    std::shared_ptr<const gfx::Image> _contents;
    float _contentsScale = 1.0f;
    ContentsGravity _gravity = ContentsGravity::Resize;
    gfx::Color _shadowColor = gfx::Color::black();
    float _shadowOpacity = 0.0f;
    float _shadowRadius = 3.0f;
    geom::Size _shadowOffset{0.0f, -3.0f};
    std::optional<gfx::Path> _shadowPath;

    Layer* _superlayer = nullptr;
    std::vector<std::shared_ptr<Layer>> _sublayers;

    LayerDelegate* _delegate = nullptr;
    geom::Rect _dirty = geom::Rect::null();
    geom::Rect _drawing = geom::Rect::null();
    bool _needsDisplayOnBoundsChange = false;
    bool _clearsBeforeDrawing = true;
    // What the delegate drew, kept between passes so that a partial redraw only replaces the marked area.
    std::unique_ptr<gfx::BitmapContext> _backing;
    // Whether the backing holds a drawing; the composite draws from it directly, with no copy per pass.
    bool _backingDrawn = false;

    std::vector<RunningAnimation> _animations;
    bool _registered = false;
};

}  // namespace ui
