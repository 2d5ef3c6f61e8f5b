/*
 * Turns drawing calls into Cairo calls on one Cairo context and keeps beside it state of its own,
 * such as colours, global opacity and shadow; both are pushed and popped together. Shapes,
 * gradients and pictures prepare a source and hand a callback to paintOperation, which draws
 * directly, through a group for opacity, or through a group and composite for a shadow. A
 * transparency layer is one long group: when a shadow needs it, the operations inside report their
 * areas through noteContent, and endTransparencyLayer composites the result with the state kept at
 * its begin.
 */
#include "platform/graphics/Context.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ShadowBlur.h"

namespace gfx {

namespace {

geom::AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
}

cairo_matrix_t toCairo(const geom::AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// A scale of 0 by 1 has the determinant 0 * 1 - 0 * 0 = 0, and values too large to multiply give
// an infinity; both count as not invertible.
bool invertible(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.yx * m.xy;
    return std::isfinite(det) && det != 0.0 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// Replays the path's elements under the transform now in force. The current point is tracked
// alongside because a quadratic needs its start point to become a cubic.
void appendPath(cairo_t* cr, const Path& path) {
    geom::Point current;
    for (const PathElement& e : path.elements()) {
        const auto& p = e.points;
        switch (e.type) {
            case PathElementType::Move:
                cairo_move_to(cr, p[0].x, p[0].y);
                current = p[0];
                break;
            case PathElementType::Line:
                cairo_line_to(cr, p[0].x, p[0].y);
                current = p[0];
                break;
            case PathElementType::Quadratic: {
                // Cairo has only cubic curves; a quadratic is the cubic with control points two thirds of the way
                // from each end to its control point.
                const double c1x = current.x + 2.0 / 3.0 * (double(p[0].x) - current.x);
                // From (0, 0) with control point (3, 3) and end (6, 0), the cubic's control points
                // come out as (2, 2) and (4, 2).
                const double c1y = current.y + 2.0 / 3.0 * (double(p[0].y) - current.y);
                const double c2x = p[1].x + 2.0 / 3.0 * (double(p[0].x) - p[1].x);
                const double c2y = p[1].y + 2.0 / 3.0 * (double(p[0].y) - p[1].y);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, p[1].x, p[1].y);
                current = p[1];
                break;
            }
            case PathElementType::Cubic:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                current = p[2];
                break;
            case PathElementType::Close: {
                // Closing moves the current point back to the start of the subpath, which is not
                // kept here, so Cairo is asked for it.
                cairo_close_path(cr);
                double x, y;
                cairo_get_current_point(cr, &x, &y);
                // The current point comes back in user space, which is what the next quadratic needs.
                current = {float(x), float(y)};
                break;
            }
        }
    }
}

cairo_fill_rule_t toCairo(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_filter_t toCairo(InterpolationQuality quality) {
    return quality == InterpolationQuality::Low ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD;
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// A pattern colour counts as none too, since rgba() gives nothing for it; composite relies on this
// when it reads the components. The negated comparison also treats a NaN alpha as none.
bool Shadow::isNone() const {
    const auto c = color.rgba();
    return !c || !((*c)[3] > 0.0f);
}

// Without the early returns an empty rectangle at (0, 0) would stretch the union to the origin,
// and a layer's content starts out as such a rectangle.
Context::DeviceRect Context::DeviceRect::united(const DeviceRect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    const double x1 = std::min(x, other.x), y1 = std::min(y, other.y);
    const double x2 = std::max(x + width, other.x + other.width), y2 = std::max(y + height, other.y + other.height);
    return {x1, y1, x2 - x1, y2 - y1};
}

// Rectangles that only touch do not overlap: x from 0 to 10 and from 10 to 15 give x1 = x2 = 10,
// hence the empty result.
Context::DeviceRect Context::DeviceRect::intersected(const DeviceRect& other) const {
    const double x1 = std::max(x, other.x), y1 = std::max(y, other.y);
    const double x2 = std::min(x + width, other.x + other.width), y2 = std::min(y + height, other.y + other.height);
    if (x2 <= x1 || y2 <= y1) return {};
    return {x1, y1, x2 - x1, y2 - y1};
}

// Takes over the caller's reference to the surface; cairo_create adds one of its own, and the
// destructor releases both. A base scale that is zero, negative or not finite becomes 1, which
// keeps the first matrix invertible.
Context::Context(cairo_surface_t* surface, float baseScale, float shadowResolution)
    : _surface(surface),
      _cr(cairo_create(surface)),
      _baseScale(baseScale > 0.0f && finite(baseScale) ? baseScale : 1.0f),
      _shadowResolution(shadowResolution) {
    cairo_scale(_cr, _baseScale, _baseScale);
    cairo_set_line_width(_cr, 1.0);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(_cr, 10.0);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
}

Context::~Context() {
    // Open groups belong to the Cairo context and go with it.
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

// Cairo's stack and _stack must grow together, because restore pops both at once.
void Context::save() {
    cairo_save(_cr);
    _stack.push_back(_state);
}

void Context::restore() {
    // Inside a transparency layer the floor is the stack size at its begin, so a surplus restore
    // cannot pop outer states while the layer's group is still open.
    const std::size_t floor = _layers.empty() ? 0 : _layers.back().depth;
    if (_stack.size() <= floor) return;
    cairo_restore(_cr);
    _state = _stack.back();
    _stack.pop_back();
}

void Context::applyTransform(const geom::AffineTransform& t) {
    // Further steps are ignored once the transform is singular, so ctm() keeps reporting the
    // product that first failed.
    if (_state.singular) return;
    cairo_matrix_t current;
    cairo_get_matrix(_cr, &current);
    cairo_matrix_t step = toCairo(t);
    cairo_matrix_t result;
    // The new step acts first, then the matrix in place. With base scale 2, translate(10, 0)
    // followed by scale(3, 3) takes x = 1 to 3, then 13, then 26.
    cairo_matrix_multiply(&result, &step, &current);
    if (!invertible(result)) {
        // Cairo would put the whole context into an error state; instead nothing is drawn until a restore.
        _state.singular = true;
        _state.singularCTM = fromCairo(result);
        return;
    }
    cairo_set_matrix(_cr, &result);
}

void Context::translate(float dx, float dy) { applyTransform(geom::AffineTransform::makeTranslation(dx, dy)); }
void Context::scale(float sx, float sy) { applyTransform(geom::AffineTransform::makeScale(sx, sy)); }
void Context::rotate(float radians) { applyTransform(geom::AffineTransform::makeRotation(radians)); }
void Context::concat(const geom::AffineTransform& transform) { applyTransform(transform); }

geom::AffineTransform Context::ctm() const {
    if (_state.singular) return _state.singularCTM;
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    return fromCairo(m);
}

void Context::beginPath() { cairo_new_path(_cr); }

void Context::addPath(const Path& path) {
    // Cairo still holds the last invertible matrix, under which the points would land in the wrong
    // place.
    if (_state.singular) return;
    appendPath(_cr, path);
}

void Context::addRect(const geom::Rect& rect) {
    if (_state.singular || rect.isNull()) return;
    const geom::Rect r = rect.standardized();
    cairo_rectangle(_cr, r.minX(), r.minY(), r.width(), r.height());
}

bool Context::isPathEmpty() const {
    // cairo_copy_path returns a path even on failure, with num_data 0, so no null check is needed
    // and an error reads as an empty path.
    const CairoPathHandle path(cairo_copy_path(_cr));
    return path->num_data == 0;
}

// Sets the Cairo source for a colour, or returns false when there is nothing to paint with. A
// solid colour carries its alpha in the source, so extraAlpha stays 1; a surface pattern cannot,
// so its alpha is handed back for paintOperation to multiply in.
bool Context::setSource(const Color& color, float& extraAlpha) {
    extraAlpha = 1.0f;
    if (const auto c = color.rgba()) {
        cairo_set_source_rgba(_cr, (*c)[0], (*c)[1], (*c)[2], std::clamp((*c)[3], 0.0f, 1.0f));
        return true;
    }
    if (color.model() == Color::Model::Pattern && color.patternImage()) {
        const Image& image = *color.patternImage();
        CairoPatternHandle pattern(cairo_pattern_create_for_surface(image.cairoSurface()));
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern.get(), toCairo(_state.interpolation));
        // Tiles are the picture's size in points and start at the user-space origin.
        cairo_matrix_t m;
        // A pattern matrix maps user space to pattern pixels, hence a scale up: at image scale 2,
        // a picture 20 pixels wide repeats every 10 points.
        cairo_matrix_init_scale(&m, image.scale(), image.scale());
        cairo_pattern_set_matrix(pattern.get(), &m);
        cairo_set_source(_cr, pattern.get());
        extraAlpha = std::clamp(color.alpha(), 0.0f, 1.0f);
        return true;
    }
    return false;
}

// Paints the current path and consumes it even when the state is singular or the colour paints
// nothing. The path is not part of Cairo's saved state, so restoring does not clear it and
// cairo_new_path has to.
void Context::paintShape(const Color& color, Extent extent, const std::function<void()>& draw) {
    if (_state.singular) {
        cairo_new_path(_cr);
        return;
    }
    float extraAlpha = 1.0f;
    {
        CairoSavedState saved(_cr);
        const bool paints = setSource(color, extraAlpha);
        if (paints) paintOperation(draw, extent, extraAlpha);
    }
    cairo_new_path(_cr);
}

void Context::fillPath(FillRule rule) {
    paintShape(_state.fillColor, Extent::Fill, [&] {
        cairo_set_fill_rule(_cr, toCairo(rule));
        cairo_fill(_cr);
    });
}

void Context::strokePath() {
    paintShape(_state.strokeColor, Extent::Stroke, [&] { cairo_stroke(_cr); });
}

void Context::fillPath(const Path& path, FillRule rule) {
    beginPath();
    addPath(path);
    fillPath(rule);
}

void Context::strokePath(const Path& path) {
    beginPath();
    addPath(path);
    strokePath();
}

void Context::fillRect(const geom::Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void Context::strokeRect(const geom::Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

// Goes to Cairo directly rather than through paintOperation, so shadow and opacity play no part.
// It honours the clip, drops the pending path, and within a transparency layer clears the layer's
// buffer, not what lies beneath.
void Context::clearRect(const geom::Rect& rect) {
    if (_state.singular || rect.isNull()) return;
    CairoSavedState saved(_cr);
    cairo_new_path(_cr);
    const geom::Rect r = rect.standardized();
    cairo_rectangle(_cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_set_operator(_cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(_cr);
}

void Context::clip(FillRule rule) {
    if (_state.singular) {
        cairo_new_path(_cr);
        return;
    }
    cairo_set_fill_rule(_cr, toCairo(rule));
    cairo_clip(_cr);
    // Put back by hand, because a save and restore around the clip would undo the clip as well.
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
}

void Context::clipToRect(const geom::Rect& rect) {
    if (_state.singular) return;
    // cairo_clip consumes the path, so the caller's pending path is copied and appended again
    // under the same transform, which puts its points back where they were.
    const CairoPathHandle pending(cairo_copy_path(_cr));
    cairo_new_path(_cr);
    if (rect.isNull()) {
        // Clipping to no rectangle leaves nothing to draw into.
        cairo_rectangle(_cr, 0, 0, 0, 0);
    } else {
        const geom::Rect r = rect.standardized();
        cairo_rectangle(_cr, r.minX(), r.minY(), r.width(), r.height());
    }
    cairo_clip(_cr);
    cairo_append_path(_cr, pending.get());
}

geom::Rect Context::clipBoundingBox() const {
    if (_state.singular) return geom::Rect::null();
    double x1, y1, x2, y2;
    cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    return {float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
}

void Context::setFillColor(const Color& color) { _state.fillColor = color; }
void Context::setStrokeColor(const Color& color) { _state.strokeColor = color; }

void Context::setLineWidth(float width) {
    // A width that is not finite leaves the old one in place; a negative one becomes 0.
    if (finite(width)) cairo_set_line_width(_cr, std::max(0.0f, width));
}

void Context::setLineCap(LineCap cap) {
    switch (cap) {
        case LineCap::Butt:
            cairo_set_line_cap(_cr, CAIRO_LINE_CAP_BUTT);
            break;
        case LineCap::Round:
            cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
            break;
        case LineCap::Square:
            cairo_set_line_cap(_cr, CAIRO_LINE_CAP_SQUARE);
            break;
    }
}

void Context::setLineJoin(LineJoin join) {
    switch (join) {
        case LineJoin::Miter:
            cairo_set_line_join(_cr, CAIRO_LINE_JOIN_MITER);
            break;
        case LineJoin::Round:
            cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case LineJoin::Bevel:
            cairo_set_line_join(_cr, CAIRO_LINE_JOIN_BEVEL);
            break;
    }
}

void Context::setMiterLimit(float limit) {
    if (finite(limit)) cairo_set_miter_limit(_cr, std::max(1.0f, limit));
}

void Context::setLineDash(float phase, std::span<const float> lengths) {
    std::vector<double> dashes;
    bool valid = !lengths.empty() && finite(phase);
    double total = 0.0;
    for (const float l : lengths) {
        // The negated comparison makes NaN fail as well.
        if (!(l >= 0.0f) || !finite(l)) valid = false;
        dashes.push_back(l);
        total += l;
    }
    // Cairo rejects negative and all-zero dashes by failing the whole context; those draw solid lines here.
    if (!valid || total <= 0.0) {
        cairo_set_dash(_cr, nullptr, 0, 0.0);
        return;
    }
    cairo_set_dash(_cr, dashes.data(), int(dashes.size()), phase);
}

// A value that is not finite means full opacity rather than keeping the old one.
void Context::setAlpha(float alpha) { _state.alpha = finite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f; }

void Context::setShouldAntialias(bool antialias) {
    cairo_set_antialias(_cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::setInterpolationQuality(InterpolationQuality quality) { _state.interpolation = quality; }

void Context::setShadow(geom::Size offset, float blur) {
    setShadow(offset, blur, Color::black().withAlpha(1.0f / 3.0f));
}

void Context::setShadow(geom::Size offset, float blur, const Color& color) {
    // One coordinate that is not finite resets both; NaN would otherwise spread into the regions
    // computed from the offset.
    if (!finite(offset.width) || !finite(offset.height)) offset = {};
    _state.shadow = {offset, finite(blur) ? std::max(0.0f, blur) : 0.0f, color};
}

void Context::clearShadow() { _state.shadow = {}; }

// Adds the stops to a pattern that the caller made and still owns, then paints the clip with it.
// Beyond its ends the pattern is transparent, so covering the whole clip leaves the rest
// untouched.
void Context::drawGradient(void* patternPointer, const Gradient& gradient) {
    auto* pattern = static_cast<cairo_pattern_t*>(patternPointer);
    for (const auto& stop : gradient.stops()) {
        const auto c = *stop.color.rgba();
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, c[0], c[1], c[2], c[3]);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    CairoSavedState saved(_cr);
    cairo_set_source(_cr, pattern);
    paintOperation([&] { cairo_paint(_cr); }, Extent::Clip, 1.0f);
}

void Context::drawLinearGradient(const Gradient& gradient, geom::Point start, geom::Point end) {
    if (_state.singular || gradient.isEmpty()) return;
    if (!finite(start.x) || !finite(start.y) || !finite(end.x) || !finite(end.y)) return;
    CairoPatternHandle pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    drawGradient(pattern.get(), gradient);
}

void Context::drawRadialGradient(const Gradient& gradient, geom::Point startCenter, float startRadius,
                                 geom::Point endCenter, float endRadius) {
    if (_state.singular || gradient.isEmpty()) return;
    // A pattern made from numbers that are not finite would fail the whole Cairo context once set as source.
    for (const float v : {startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius}) {
        if (!finite(v)) return;
    }
    CairoPatternHandle pattern(cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0f, startRadius),
                                                           endCenter.x, endCenter.y, std::max(0.0f, endRadius)));
    drawGradient(pattern.get(), gradient);
}

// Shared by images, bitmaps and tiles. The surface fills the rectangle once, or repeats over the
// clip with the rectangle as one tile; the caller's pending path survives either way.
void Context::drawSurface(cairo_surface_t* surface, int pixelWidth, int pixelHeight, const geom::Rect& rect,
                          bool tiled) {
    if (_state.singular || rect.isNull() || pixelWidth <= 0 || pixelHeight <= 0) return;
    const geom::Rect r = rect.standardized();
    // A zero size would divide by zero below, and a NaN or infinity would spoil the pattern
    // matrix. The negated test catches NaN sizes too.
    if (!(r.width() > 0.0f && r.height() > 0.0f) || !finite(r.minX()) || !finite(r.minY()) || !finite(r.width()) ||
        !finite(r.height())) {
        return;
    }
    CairoPatternHandle pattern(cairo_pattern_create_for_surface(surface));
    // The pattern maps user space onto the picture's pixels: the rectangle's corner is pixel (0, 0).
    cairo_matrix_t m;
    // The translation acts before the scale. For 200 pixels in a rectangle 50 wide at x = 10, x =
    // 10 maps to pixel 0 and x = 60 to (60 - 10) * 4 = 200.
    cairo_matrix_init_scale(&m, pixelWidth / double(r.width()), pixelHeight / double(r.height()));
    cairo_matrix_translate(&m, -double(r.minX()), -double(r.minY()));
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), toCairo(_state.interpolation));
    // Padding repeats the edge pixels, so smooth filtering at the rectangle's border does not
    // blend in transparency.
    cairo_pattern_set_extend(pattern.get(), tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    CairoSavedState saved(_cr);
    const CairoPathHandle pending(cairo_copy_path(_cr));
    cairo_new_path(_cr);
    cairo_set_source(_cr, pattern.get());
    if (tiled) {
        paintOperation([&] { cairo_paint(_cr); }, Extent::Clip, 1.0f);
    } else {
        // Filling a rectangle bounds the padded pattern and lets paintOperation measure the shape,
        // which keeps a shadow's buffer small.
        cairo_rectangle(_cr, r.minX(), r.minY(), r.width(), r.height());
        paintOperation([&] { cairo_fill(_cr); }, Extent::Fill, 1.0f);
    }
    cairo_new_path(_cr);
    cairo_append_path(_cr, pending.get());
}

void Context::drawImage(const Image& image, const geom::Rect& rect) {
    drawSurface(image.cairoSurface(), image.pixelWidth(), image.pixelHeight(), rect, false);
}

void Context::drawBitmap(const BitmapContext& bitmap, const geom::Rect& rect) {
    const Context& source = bitmap;
    if (&source == this) return;
    cairo_surface_flush(source.surface());
    drawSurface(source.surface(), bitmap.pixelWidth(), bitmap.pixelHeight(), rect, false);
}

void Context::drawTiledImage(const Image& image, const geom::Rect& tile) {
    drawSurface(image.cairoSurface(), image.pixelWidth(), image.pixelHeight(), tile, true);
}

// The two extents differ once a shadow is set: paintOperation leaves the clip in place for Clip
// and replaces it for Unknown.
void Context::paint(const std::function<void()>& draw, bool boundedByClip) {
    if (_state.singular) return;
    paintOperation(draw, boundedByClip ? Extent::Clip : Extent::Unknown, 1.0f);
}

void Context::paint(const std::function<void()>& draw, const geom::Rect& userBounds) {
    if (_state.singular || userBounds.isNull()) return;
    const geom::Rect r = userBounds.standardized();
    // With a shadow set, the clip is limited to this box, so whatever draw paints outside it is
    // cut off.
    const DeviceRect box = userToDeviceBox(r.minX(), r.minY(), r.maxX(), r.maxY());
    paintOperation(draw, Extent::Unknown, 1.0f, &box);
}

// Cairo reports clip extents in user space, so the identity matrix is put in place for the query
// to get device units.
Context::DeviceRect Context::deviceClipExtents() const {
    double x1, y1, x2, y2;
    {
        CairoSavedState saved(_cr);
        cairo_identity_matrix(_cr);
        cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

// The blur's standard deviation is half its size in device units, as in composite; the two must
// agree. Blur 8 at base scale 2 gives 8, so the margin is 24 + 2 = 26.
double Context::blurMargin(const Shadow& shadow) const {
    // Three standard deviations of the blur, plus a little for the box blurs' rounding.
    return std::ceil(3.0 * double(shadow.blur) * _baseScale / 2.0) + 2.0;
}

// The device area whose drawing a shadowed operation needs: the visible area itself, and the area that the
// shadow moves into view, widened by the reach of the blur.
Context::DeviceRect Context::shadowRegion(const Shadow& shadow, bool& empty) const {
    const DeviceRect clip = deviceClipExtents();
    empty = clip.width <= 0.0 || clip.height <= 0.0;
    const double ox = double(shadow.offset.width) * _baseScale;
    const double oy = double(shadow.offset.height) * _baseScale;
    const double margin = blurMargin(shadow);
    // What lands at a point comes from that point minus the offset, hence the subtraction. For a
    // clip from 0 to 100, offset 10 and blur 2 at base scale 1, the margin is 5 and the region
    // runs from -15 to 100.
    const double x1 = std::floor(std::min(clip.x, clip.x - ox - margin));
    const double y1 = std::floor(std::min(clip.y, clip.y - oy - margin));
    const double x2 = std::ceil(std::max(clip.x + clip.width, clip.x + clip.width - ox + margin));
    const double y2 = std::ceil(std::max(clip.y + clip.height, clip.y + clip.height - oy + margin));
    return {x1, y1, x2 - x1, y2 - y1};
}

// The device box of what filling or stroking the current path would cover; false when it covers nothing.
bool Context::pathDeviceExtents(Extent extent, DeviceRect& out) const {
    double x1, y1, x2, y2;
    // Cairo's fill and stroke extents leave clipping out of account, so a shape hidden by the clip
    // still yields its box.
    if (extent == Extent::Fill) {
        cairo_fill_extents(_cr, &x1, &y1, &x2, &y2);
    } else {
        cairo_stroke_extents(_cr, &x1, &y1, &x2, &y2);
    }
    out = userToDeviceBox(x1, y1, x2, y2);
    return x2 > x1 && y2 > y1;
}

// The whole-pixel device box around a user-space box, one pixel wider on each side for antialiasing.
Context::DeviceRect Context::userToDeviceBox(double x1, double y1, double x2, double y2) const {
    // All four corners are mapped because a rotation can make any of them the outermost. Unrotated
    // at scale 1, a span from 1.2 to 3.7 becomes 0 to 5.
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(_cr, &xs[i], &ys[i]);
    const double left = std::floor(*std::min_element(xs, xs + 4)) - 1.0;
    const double top = std::floor(*std::min_element(ys, ys + 4)) - 1.0;
    const double right = std::ceil(*std::max_element(xs, xs + 4)) + 1.0;
    const double bottom = std::ceil(*std::max_element(ys, ys + 4)) + 1.0;
    return {left, top, right - left, bottom - top};
}

// Replaces the clip by the device rectangle, keeping the current path.
void Context::limitClipTo(const DeviceRect& region) {
    // The old clip is lost here, so callers save the Cairo state first.
    const CairoPathHandle pending(cairo_copy_path(_cr));
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    cairo_new_path(_cr);
    cairo_reset_clip(_cr);
    // The region is in device units and needs the identity matrix, while the pending path is in
    // user space, so the user matrix must be back before it is appended.
    cairo_identity_matrix(_cr);
    cairo_rectangle(_cr, region.x, region.y, region.width, region.height);
    cairo_clip(_cr);
    cairo_set_matrix(_cr, &m);
    cairo_append_path(_cr, pending.get());
}

// Paints a finished group onto the target: with a shadow, first a blurred, tinted copy of its
// coverage, then the group itself. The region, in device units, sizes the shadow buffer and must
// already include the blur's margin, or the blur is cut off at its edge.
void Context::composite(cairo_t* cr, void* patternPointer, const Shadow& shadow, float alpha,
                        const DeviceRect& region) {
    auto* pattern = static_cast<cairo_pattern_t*>(patternPointer);
    if (!shadow.isNone()) {
        const double res = _shadowResolution;
        // One device unit takes res buffer pixels: a region 100.5 wide at resolution 2 needs 201.
        const int w = int(std::ceil(region.width * res));
        const int h = int(std::ceil(region.height * res));
        // An A8 surface keeps coverage alone, so the group's own colours do not affect the shadow.
        // If there is no buffer, the group is still painted below, without a shadow.
        CairoSurfaceHandle mask = checkedSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
        if (mask) {
            cairo_surface_set_device_scale(mask.get(), res, res);
            {
                CairoContextHandle maskCr(cairo_create(mask.get()));
                cairo_matrix_t ctm;
                cairo_get_matrix(cr, &ctm);
                // The group's pattern is tied to the transform it was popped under, so the mask
                // repeats that transform, shifted to put the region's corner at the buffer's
                // origin.
                cairo_translate(maskCr.get(), -region.x, -region.y);
                cairo_transform(maskCr.get(), &ctm);
                cairo_set_source(maskCr.get(), pattern);
                cairo_paint(maskCr.get());
            }
            // Cairo must finish drawing before the bytes are changed directly, and be told
            // afterwards that they changed.
            cairo_surface_flush(mask.get());
            blurCoverage(cairo_image_surface_get_data(mask.get()), w, h, cairo_image_surface_get_stride(mask.get()),
                         double(shadow.blur) * _baseScale * res / 2.0);
            cairo_surface_mark_dirty(mask.get());
            const auto c = *shadow.color.rgba();
            CairoSavedState saved(cr);
            // Under the identity matrix the user transform cannot affect the offset: 4 at base
            // scale 2 moves the shadow 8 device units.
            cairo_identity_matrix(cr);
            cairo_set_source_rgba(cr, c[0], c[1], c[2], std::clamp(c[3], 0.0f, 1.0f) * alpha);
            cairo_mask_surface(cr, mask.get(), region.x + double(shadow.offset.width) * _baseScale,
                               region.y + double(shadow.offset.height) * _baseScale);
        }
    }
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
}

// Adds what an operation paints, and the reach of its own shadow, to the content of the layer being drawn.
void Context::noteContent(const DeviceRect& box) {
    Layer& layer = _layers.back();
    DeviceRect covered = box;
    if (!_state.shadow.isNone()) {
        const Shadow& shadow = _state.shadow;
        // A box from 0 to 10 with offset 20 and blur 2 at base scale 1 has a shadow from 15 to 35,
        // so 0 to 35 is covered.
        covered = covered.united(
            box.moved(double(shadow.offset.width) * _baseScale, double(shadow.offset.height) * _baseScale)
                .grown(blurMargin(shadow)));
    }
    layer.content = layer.content.united(covered);
}

// Runs draw at most once and applies opacity and shadow to its result as a whole. Callers set the
// source and path beforehand, and a group inherits both. The steps are: measure the shape if a
// shadow or a tracking layer needs it, draw, then composite if there is a shadow.
void Context::paintOperation(const std::function<void()>& draw, Extent extent, float extraAlpha,
                             const DeviceRect* bounds) {
    const float alpha = _state.alpha * extraAlpha;
    const Shadow& shadow = _state.shadow;
    const bool tracking = !_layers.empty() && _layers.back().tracking;
    // The box of what the operation paints, when it is needed: to bound a shadow, or a shadowed layer's content.
    DeviceRect shape;
    bool bounded = false;
    if (tracking || !shadow.isNone()) {
        if (bounds) {
            shape = *bounds;
            bounded = true;
        } else if (extent == Extent::Fill || extent == Extent::Stroke) {
            if (!pathDeviceExtents(extent, shape)) {
                // A path that covers nothing casts no shadow either, but is still consumed.
                cairo_new_path(_cr);
                return;
            }
            bounded = true;
        }
        // An operation without known bounds counts as the whole visible clip.
        if (tracking) noteContent(bounded ? shape : deviceClipExtents());
    }
    if (shadow.isNone()) {
        if (alpha >= 1.0f) {
            draw();
            return;
        }
        if (alpha <= 0.0f) return;
        // The group applies the opacity once to the finished result; otherwise overlapping parts
        // of one operation would show through each other.
        cairo_push_group(_cr);
        draw();
        cairo_pop_group_to_source(_cr);
        cairo_paint_with_alpha(_cr, alpha);
        return;
    }
    bool empty = false;
    DeviceRect region = shadowRegion(shadow, empty);
    if (empty || alpha <= 0.0f) return;
    // region limits what is drawn, while maskRegion sizes the buffer it is blurred in, which needs
    // room for the blur to spread past the shape.
    DeviceRect maskRegion = region;
    if (bounded) {
        // Only the shape's own box needs drawing, and the shadow buffer that box widened by the blur's reach;
        // for a small item on a large canvas this is what keeps shadows cheap.
        region = region.intersected(shape);
        if (region.isEmpty()) {
            cairo_new_path(_cr);
            return;
        }
        maskRegion = region.grown(blurMargin(shadow));
    }
    CairoPatternHandle pattern;
    {
        CairoSavedState saved(_cr);
        // An operation that paints the whole clip takes its shape from the clip, which must stay.
        // For the others the region replaces it, which sizes the group's buffer and lets hidden
        // parts cast a shadow.
        if (extent != Extent::Clip) limitClipTo(region);
        cairo_push_group(_cr);
        draw();
        pattern.reset(cairo_pop_group(_cr));
    }
    cairo_new_path(_cr);
    // The saved state has ended, so the user's clip is in force again and cuts both shadow and
    // shape.
    composite(_cr, pattern.get(), shadow, alpha, maskRegion);
}

void Context::beginTransparencyLayer() {
    Layer layer;
    // Kept whole because opacity and shadow are reset below for the drawing inside and applied
    // once at the end.
    layer.begin = _state;
    const bool shadowed = !_state.shadow.isNone();
    bool empty = false;
    if (shadowed) layer.region = shadowRegion(_state.shadow, empty);
    // A layer without a shadow still gathers its content when the layer around it does, because
    // endTransparencyLayer passes that content outwards.
    layer.tracking = shadowed || (!_layers.empty() && _layers.back().tracking);
    // Saved before the clip is replaced, so that the matching cairo_restore brings the old clip
    // back.
    cairo_save(_cr);
    if (shadowed) limitClipTo(layer.region);
    cairo_push_group(_cr);
    _stack.push_back(_state);
    // Taken after the push, so that restore cannot pop the state just pushed; endTransparencyLayer
    // removes it.
    layer.depth = _stack.size();
    _layers.push_back(layer);
    _state.shadow = {};
    _state.alpha = 1.0f;
}

// Undoes the begin in reverse: surplus saves, then the group, then the saved state. Compositing
// comes last, under the clip and transform of the begin. Without an open layer nothing happens.
void Context::endTransparencyLayer() {
    if (_layers.empty()) return;
    const Layer layer = _layers.back();
    while (_stack.size() > layer.depth) restore();
    // Removed before noteContent runs below, so that the content is credited to the enclosing
    // layer.
    _layers.pop_back();
    CairoPatternHandle pattern(cairo_pop_group(_cr));
    _state = _stack.back();
    _stack.pop_back();
    cairo_restore(_cr);
    // Checked only after the group is popped and both stacks are back in step, so an invisible
    // layer still ends properly.
    if (layer.begin.singular || layer.begin.alpha <= 0.0f) return;
    const bool shadowed = !layer.begin.shadow.isNone();
    // The layer's picture, with its shadow when one was set at the begin, counts as one operation of the
    // layer around it.
    if (!_layers.empty() && _layers.back().tracking && !layer.content.isEmpty()) noteContent(layer.content);
    if (!shadowed) {
        // A default Shadow has no colour, so composite skips the buffer and does not use the
        // region.
        composite(_cr, pattern.get(), Shadow{}, layer.begin.alpha, layer.region);
        return;
    }
    // Content outside the region cannot reach the visible area even through its shadow, so the
    // buffer leaves it out.
    const DeviceRect drawn = layer.region.intersected(layer.content);
    if (drawn.isEmpty()) return;
    composite(_cr, pattern.get(), layer.begin.shadow, layer.begin.alpha, drawn.grown(blurMargin(layer.begin.shadow)));
}

}  // namespace gfx
