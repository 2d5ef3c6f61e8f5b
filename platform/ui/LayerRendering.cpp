/*
 * Draws a layer and its sublayers into a graphics context. renderAsSublayer places a layer in its
 * parent's space and calls renderInContext, which applies slide transitions, shadow and opacity
 * and hands over to renderBody; that paints the layer's own parts and calls renderAsSublayer on
 * each sublayer, so the tree is walked depth first. The state saved at each stage keeps
 * transforms, clips and shadows from reaching siblings. renderToImage starts the same walk on a
 * fresh bitmap.
 */
#include <algorithm>
#include <cmath>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"

namespace ui {

namespace {

// The outline of a rectangle with rounded corners (a plain rectangle for a radius of 0).
gfx::Path roundedRect(const geom::Rect& r, float radius) {
    gfx::Path path;
    // The radius is cut to half the shorter side so that neighbouring corners cannot overlap: a 40
    // by 20 rectangle asked for 15 gets 10, which makes its short ends semicircles.
    radius = std::min({radius, r.width() / 2.0f, r.height() / 2.0f});
    if (radius <= 0.0f) {
        path.addRect(r);
        return path;
    }
    const float x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    const auto pi = static_cast<float>(M_PI);
    path.moveToPoint({x0 + radius, y0});
    path.addArc({x1 - radius, y0 + radius}, radius, -pi / 2, 0, false);
    path.addArc({x1 - radius, y1 - radius}, radius, 0, pi / 2, false);
    path.addArc({x0 + radius, y1 - radius}, radius, pi / 2, pi, false);
    path.addArc({x0 + radius, y0 + radius}, radius, pi, 3 * pi / 2, false);
    path.closeSubpath();
    return path;
}

}  // namespace

geom::Rect Layer::contentsRect() const {
    if (!_contents) return geom::Rect::null();
    const geom::Rect b = _bounds;
    const geom::Size img = _contents->size();
    // A picture's own scale says how many pixels make a point; a picture of scale 1 shown in a layer of a
    // higher contents scale is taken as drawn for that layer.
    const float s = (_contents->scale() == 1.0f && _contentsScale > 0.0f) ? _contentsScale : 1.0f;
    // A 100 by 50 picture of scale 1 in a layer of contents scale 2 measures 50 by 25 here; a
    // picture with another scale is taken at the size it reports.
    const float w = img.width / s, h = img.height / s;
    auto at = [&](float fx, float fy) {
        return geom::Rect(b.origin.x + (b.size.width - w) * fx, b.origin.y + (b.size.height - h) * fy, w, h);
    };
    switch (_gravity) {
        case ContentsGravity::Center:
            return at(0.5f, 0.5f);
        case ContentsGravity::Top:
            return at(0.5f, 0.0f);
        case ContentsGravity::Bottom:
            return at(0.5f, 1.0f);
        case ContentsGravity::Left:
            return at(0.0f, 0.5f);
        case ContentsGravity::Right:
            return at(1.0f, 0.5f);
        case ContentsGravity::TopLeft:
            return at(0.0f, 0.0f);
        case ContentsGravity::TopRight:
            return at(1.0f, 0.0f);
        case ContentsGravity::BottomLeft:
            return at(0.0f, 1.0f);
        case ContentsGravity::BottomRight:
            return at(1.0f, 1.0f);
        case ContentsGravity::Resize:
            return b;
        case ContentsGravity::ResizeAspect:
        case ContentsGravity::ResizeAspectFill: {
            if (w <= 0.0f || h <= 0.0f) return b;
            const float sx = b.size.width / w, sy = b.size.height / h;
            // The smaller ratio fits the whole picture in, the larger covers the bounds. A 50 by
            // 25 picture in 100 by 100 has ratios 2 and 4, giving 100 by 50 with gaps above and
            // below, or 200 by 100 running past both sides.
            const float k = _gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
            const float cw = w * k, ch = h * k;
            return {b.midX() - cw / 2.0f, b.midY() - ch / 2.0f, cw, ch};
        }
    }
    return b;
}

geom::AffineTransform Layer::presentationTransformToSuperlayer() const {
    const geom::Rect b = presentationBounds();
    const geom::Point p = presentationPosition();
    const float ax = b.origin.x + _anchorPoint.x * b.size.width;
    const float ay = b.origin.y + _anchorPoint.y * b.size.height;
    // The anchor point goes to the origin first, so that the transform turns and scales about it,
    // and only then to the position. With bounds of 100 by 50, an anchor of (0.5, 0.5), position
    // (200, 100) and no transform, the layer's corner lands at (150, 75).
    auto t = geom::AffineTransform::makeTranslation(-ax, -ay);
    t = geom::AffineTransform::concat(t, presentationTransform());
    return geom::AffineTransform::concat(t, geom::AffineTransform::makeTranslation(p.x, p.y));
}

void Layer::renderAsSublayer(gfx::Context& ctx) const {
    // Tested only here, so a hidden layer passed straight to renderInContext is still drawn, while
    // its hidden sublayers are skipped with all they contain.
    if (_hidden) return;
    const gfx::SavedState saved(ctx);
    ctx.concat(presentationTransformToSuperlayer());
    renderInContext(ctx);
}

void Layer::renderInContext(gfx::Context& ctx) const {
    const float opacity = presentationOpacity();
    if (opacity <= 0.0f) return;
    const gfx::SavedState saved(ctx);
    // A push or move-in transition slides the layer in from the side it names.
    const double now = currentTime();
    for (auto& r : _animations) {
        const Animation& a = *r.animation;
        if (a.kind() != Animation::Kind::Transition || a.transitionType() == TransitionType::Fade) continue;
        const double elapsed = now - r.beginTime;
        if (elapsed < 0.0 || elapsed >= a.duration()) continue;
        // The part of the way still to go: at progress 0.25 a 320 wide layer coming from the right
        // is drawn 240 to the right of its place.
        const auto rest = static_cast<float>(1.0 - a.progressAt(elapsed));
        const geom::Size s = _bounds.size;
        switch (a.transitionSubtype()) {
            case TransitionSubtype::FromRight:
                ctx.translate(s.width * rest, 0);
                break;
            case TransitionSubtype::FromLeft:
                ctx.translate(-s.width * rest, 0);
                break;
            case TransitionSubtype::FromTop:
                ctx.translate(0, -s.height * rest);
                break;
            case TransitionSubtype::FromBottom:
                ctx.translate(0, s.height * rest);
                break;
        }
    }

    const bool shadowed = _shadowOpacity > 0.0f && !_shadowColor.isNone() && _shadowColor.alpha() > 0.0f;
    const gfx::Color shadowColor = _shadowColor.withAlpha(_shadowColor.alpha() * _shadowOpacity);
    if (shadowed && _shadowPath) {
        // With a shadow path the shadow has the path's shape, whatever the layer paints.
        const gfx::SavedState shadowState(ctx);
        ctx.setShadow(_shadowOffset, _shadowRadius, shadowColor);
        ctx.setAlpha(opacity);
        ctx.setFillColor(_backgroundColor.isNone() ? shadowColor : _backgroundColor);
        ctx.fillPath(*_shadowPath);
    }
    // Painted one by one at opacity 0.5, overlapping sublayers would show through one another, so
    // they are flattened first and faded once. A shadow without a path needs the group too, since
    // its shape is that of everything painted.
    const bool group = opacity < 1.0f || (shadowed && !_shadowPath);
    if (group) {
        // The layer and its sublayers are composited together, once, with the opacity and the shadow.
        if (shadowed && !_shadowPath) ctx.setShadow(_shadowOffset, _shadowRadius, shadowColor);
        ctx.setAlpha(opacity);
        ctx.beginTransparencyLayer();
    }
    renderBody(ctx);
    if (group) ctx.endTransparencyLayer();
}

void Layer::renderBody(gfx::Context& ctx) const {
    const geom::Rect b = presentationBounds();
    const gfx::Path outline = roundedRect(b, _cornerRadius);
    const gfx::SavedState saved(ctx);
    if (_masksToBounds) {
        ctx.addPath(outline);
        ctx.clip();
    }
    if (!_backgroundColor.isNone()) {
        ctx.setFillColor(_backgroundColor);
        ctx.fillPath(outline);
    }
    if (_contents) {
        ctx.drawImage(*_contents, contentsRect());
    } else if (_backingDrawn && _backing && &ctx != _backing.get()) {
        // A picture in _contents takes precedence over this bitmap. The context may be _backing
        // itself, and the test above keeps the bitmap from being drawn into itself.
        ctx.drawBitmap(*_backing, geom::Rect(b.origin, _bounds.size));
    }
    for (const auto& sub : _sublayers) sub->renderAsSublayer(ctx);
    if (_borderWidth > 0.0f && !_borderColor.isNone()) {
        const float half = _borderWidth / 2.0f;
        // The stroke is centred on its path, so the path moves in by half the width to keep the
        // border inside the bounds. For width 4 and corner radius 10 the path gets radius 8, and
        // the stroke's outer edge is back at 10.
        const geom::Rect inside = b.insetBy(half, half);
        if (!inside.isNull()) {
            ctx.setStrokeColor(_borderColor);
            ctx.setLineWidth(_borderWidth);
            ctx.strokePath(roundedRect(inside, std::max(0.0f, _cornerRadius - half)));
        }
    }
}

std::shared_ptr<gfx::Image> Layer::renderToImage(float scale) const {
    const geom::Rect b = _bounds;
    // Rounded up so that a part pixel at the edge is kept: 10.3 at scale 2 needs 21 pixels.
    const int pw = static_cast<int>(std::ceil(b.size.width * scale));
    const int ph = static_cast<int>(std::ceil(b.size.height * scale));
    auto bitmap = gfx::BitmapContext::create(pw, ph, gfx::BitmapFormat::PremultipliedARGB, scale);
    if (!bitmap) return nullptr;
    bitmap->translate(-b.origin.x, -b.origin.y);
    renderInContext(*bitmap);
    return bitmap->makeImage();
}

}  // namespace ui
