#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class BitmapContext;
class Image;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
// Low takes the nearest pixel when a picture is scaled; High (the default) filters smoothly.
enum class InterpolationQuality { Low, High };

// A shadow as set on a context: offset and blur in the context's base space (see Context), and a colour.
struct Shadow {
    geom::Size offset;
    float blur = 0.0f;
    Color color;

    // A shadow that would paint nothing: no colour, or a colour without opacity.
    bool isNone() const;
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// A drawing context on Cairo. Bitmap contexts (BitmapContext), PDF pages (PDFContext), offscreen layers
// (OffscreenLayer) and the contexts through which the user-interface toolkit draws views and layers are all of
// this one type, so drawing code is written once for every target.
//
// Coordinates. User space starts with its origin at the top left of the target and y pointing down, in points;
// positive angles turn clockwise on screen. The target's base space is the same, measured in its own units: pixels
// divided by the context's base scale (a layer drawn at display scale 2 has a base scale of 2, so one point is two
// pixels). The current transform (ctm) maps user space to the target's pixels and starts as the base scale.
//
// State. save() and restore() (or a SavedState for a scope) keep and bring back the whole drawing state: transform,
// clip, fill and stroke colours, line width, cap, join, miter limit and dash, shadow, global opacity, antialiasing and
// interpolation quality. The current path is not part of the state. A restore without a matching save does nothing.
//
// Shadows. The shadow's offset and blur are taken in base space: the current transform neither scales, rotates nor
// flips them, and a positive y offset always moves the shadow down. Every painting operation made while a shadow
// is set paints its shape into a buffer, blurs the buffer's coverage and composites the blurred copy, in the
// shadow's colour and moved by the offset, under the shape. The shadow is computed from the unclipped shape and
// then clipped with it, so a shape that the clip hides can still cast a visible shadow.
//
// Transparency layers. Between beginTransparencyLayer() and endTransparencyLayer() drawing goes into a separate
// transparent buffer that starts with no shadow and full opacity; at the end the buffer is composited once with
// the shadow, opacity and clip that were in force at the begin, and every state change made inside ends with it.
//
// Painting never throws and never leaves the context unusable: a transform that cannot be inverted (a scale of
// zero) makes later painting draw nothing until the state that set it is restored, and an invalid dash draws a
// solid line.
class Context {
public:
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The state stack.
    void save();
    void restore();

    // The current transform. Each operation acts on user space before the transform already in place.
    void translate(float dx, float dy);
    void scale(float sx, float sy);
    void rotate(float radians);
    void concat(const geom::AffineTransform& transform);
    geom::AffineTransform ctm() const;
    float baseScale() const { return _baseScale; }

    // The current path, in user space at the time each piece is added.
    void beginPath();
    void addPath(const Path& path);
    void addRect(const geom::Rect& rect);
    bool isPathEmpty() const;

    // Painting. Filling and stroking consume the current path.
    void fillPath(FillRule rule = FillRule::Winding);
    void strokePath();
    // Shorthands that paint one path and leave the current path empty.
    void fillPath(const Path& path, FillRule rule = FillRule::Winding);
    void strokePath(const Path& path);
    void fillRect(const geom::Rect& rect);
    void strokeRect(const geom::Rect& rect);
    // Makes the rectangle fully transparent (black on a bitmap without alpha), ignoring colour, shadow and
    // opacity.
    void clearRect(const geom::Rect& rect);

    // Clipping. clip() intersects the clip with the current path and consumes it.
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const geom::Rect& rect);
    // The bounding box of the clip in user space; the whole target when nothing was clipped.
    geom::Rect clipBoundingBox() const;

    // Colours and line settings. The colours start black, the line width 1 with butt caps and miter joins.
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    const Color& fillColor() const { return _state.fillColor; }
    const Color& strokeColor() const { return _state.strokeColor; }
    void setLineWidth(float width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(float limit);
    // Dash lengths and phase in user units; no lengths, or lengths that are negative or all zero, mean a solid line.
    void setLineDash(float phase, std::span<const float> lengths);
    // The global opacity, 0 to 1, applied to everything painted afterwards.
    void setAlpha(float alpha);
    float alpha() const { return _state.alpha; }
    void setShouldAntialias(bool antialias);
    void setInterpolationQuality(InterpolationQuality quality);

    // Shadows. Without a colour the shadow is black at one third opacity.
    void setShadow(geom::Size offset, float blur);
    void setShadow(geom::Size offset, float blur, const Color& color);
    void clearShadow();
    const Shadow& shadow() const { return _state.shadow; }

    // Gradients fill the clip between their ends only. A linear gradient runs from `start` to `end`; a radial one
    // from the circle (startCenter, startRadius) to the circle (endCenter, endRadius).
    void drawLinearGradient(const Gradient& gradient, geom::Point start, geom::Point end);
    void drawRadialGradient(const Gradient& gradient, geom::Point startCenter, float startRadius, geom::Point endCenter,
                            float endRadius);

    // Pictures. drawImage stretches the picture into the rectangle, its top row at the rectangle's top.
    // drawTiledImage fills the whole clip with copies of the picture, each the size of `tile`, one of them at
    // `tile`'s place.
    void drawImage(const Image& image, const geom::Rect& rect);
    void drawTiledImage(const Image& image, const geom::Rect& tile);
    // Draws what a bitmap context holds now, as drawImage draws a picture, without copying it first. The bitmap
    // must not be this context.
    void drawBitmap(const BitmapContext& bitmap, const geom::Rect& rect);

    void beginTransparencyLayer();
    void endTransparencyLayer();

    // The text matrix and position that the text library draws lines at. The identity text matrix draws upright
    // glyphs in this y-down user space; the text position is the baseline origin of the next line drawn.
    void setTextMatrix(const geom::AffineTransform& matrix) { _textMatrix = matrix; }
    const geom::AffineTransform& textMatrix() const { return _textMatrix; }
    void setTextPosition(geom::Point position) { _textPosition = position; }
    geom::Point textPosition() const { return _textPosition; }

    // For drawing libraries built on this one (text, the toolkit): runs `draw`, which issues Cairo calls on
    // cairo(), as one painting operation with the context's shadow and global opacity applied. `boundedByClip`
    // tells that the operation paints the whole clip (as cairo_paint does) rather than a shape; such an operation
    // cannot be drawn unclipped for its shadow. Nothing runs when the context currently draws nothing.
    void paint(const std::function<void()>& draw, bool boundedByClip = false);
    // The same for an operation that paints only inside `userBounds` (in current user space), which keeps the
    // buffers of its shadow small.
    void paint(const std::function<void()>& draw, const geom::Rect& userBounds);
    cairo_t* cairo() const { return _cr; }
    // Whether painting currently draws anything at all (false under a transform that cannot be inverted).
    bool canDraw() const { return !_state.singular; }

protected:
    // Takes over a surface; `shadowResolution` is how many buffer pixels a shadow gets per device unit (more than
    // one for vector targets, whose device units are points).
    Context(cairo_surface_t* surface, float baseScale, float shadowResolution);
    cairo_surface_t* surface() const { return _surface; }

private:
    friend class OffscreenLayer;

    struct State {
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        float alpha = 1.0f;
        Shadow shadow;
        InterpolationQuality interpolation = InterpolationQuality::High;
        bool singular = false;
        geom::AffineTransform singularCTM;
    };
    struct DeviceRect {
        double x = 0, y = 0, width = 0, height = 0;

        bool isEmpty() const { return !(width > 0.0 && height > 0.0); }
        // The union of two rectangles, an empty one being neutral.
        DeviceRect united(const DeviceRect& other) const;
        // The overlap; empty when there is none.
        DeviceRect intersected(const DeviceRect& other) const;
        DeviceRect grown(double by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
        DeviceRect moved(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    };
    struct Layer {
        State begin;
        std::size_t depth = 0;
        DeviceRect region;
        // Whether the layer, or one it is drawn into, casts a shadow: then what is painted into it is gathered
        // in `content`, so that the shadow's buffer covers only what was drawn rather than the whole clip.
        bool tracking = false;
        DeviceRect content;
    };

    void applyTransform(const geom::AffineTransform& t);
    bool setSource(const Color& color, float& extraAlpha);
    // What a painting operation covers, which bounds the buffers a shadow needs: the current path filled or
    // stroked, the whole clip, or anything at all.
    enum class Extent { Fill, Stroke, Clip, Unknown };

    void paintShape(const Color& color, Extent extent, const std::function<void()>& draw);
    void drawGradient(void* pattern, const Gradient& gradient);
    void drawSurface(cairo_surface_t* surface, int pixelWidth, int pixelHeight, const geom::Rect& rect, bool tiled);
    DeviceRect deviceClipExtents() const;
    DeviceRect shadowRegion(const Shadow& shadow, bool& empty) const;
    double blurMargin(const Shadow& shadow) const;
    bool pathDeviceExtents(Extent extent, DeviceRect& out) const;
    DeviceRect userToDeviceBox(double x1, double y1, double x2, double y2) const;
    void limitClipTo(const DeviceRect& region);
    void composite(cairo_t* cr, void* pattern, const Shadow& shadow, float alpha, const DeviceRect& region);
    void noteContent(const DeviceRect& box);
    void paintOperation(const std::function<void()>& draw, Extent extent, float extraAlpha,
                        const DeviceRect* bounds = nullptr);

    cairo_surface_t* _surface;
    cairo_t* _cr;
    float _baseScale;
    float _shadowResolution;
    State _state;
    std::vector<State> _stack;
    std::vector<Layer> _layers;
    geom::AffineTransform _textMatrix;
    geom::Point _textPosition;
};

// Saves a context's state for a scope and restores it when the scope ends, on every way out of it. Guards nest
// like the saves and restores they stand for; one opened inside a transparency layer must end before the layer
// does, since ending the layer already brings back the state of its begin.
class SavedState {
public:
    explicit SavedState(Context& context) : _context(context) { _context.save(); }
    ~SavedState() { _context.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    Context& _context;
};

}  // namespace gfx
