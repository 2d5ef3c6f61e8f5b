/*
 * Draws a still ring of twelve spokes and leaves the turning to a repeating rotation of the layer,
 * so the spokes need no redrawing for each step. Starting and stopping add and remove that
 * animation under one key, and the hidden state follows _animating and _hidesWhenStopped.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/ui/Layer.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : _style(style) {
    const float side = style == ActivityIndicatorViewStyle::WhiteLarge ? 37.0f : 20.0f;
    setFrame({0, 0, side, side});
    setUserInteractionEnabled(false);
    // Matches the initial state: not animating, with _hidesWhenStopped set.
    setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    _hidesWhenStopped = hides;
    if (!_animating) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    if (_animating) return;
    _animating = true;
    setHidden(false);
    auto turn = Animation::property("transform.rotation", 0.0f, static_cast<float>(2.0 * M_PI), kTurnDuration);
    // At one second a turn this lasts over thirty years, in effect until stopAnimating().
    turn->setRepeatCount(1.0e9f);
    layer().addAnimation(turn, "spin");
}

void ActivityIndicatorView::stopAnimating() {
    if (!_animating) return;
    _animating = false;
    layer().removeAnimationForKey("spin");
    if (_hidesWhenStopped) setHidden(true);
}

void ActivityIndicatorView::drawRect(const geom::Rect&, gfx::Context& ctx) {
    const geom::Rect b = bounds();
    const float r = std::min(b.width(), b.height()) / 2.0f;
    const float base = _style == ActivityIndicatorViewStyle::Gray ? 0.4f : 1.0f;
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.setLineWidth(r * 0.2f);
    for (int i = 0; i < 12; ++i) {
        const double a = 2.0 * M_PI * i / 12.0;
        const auto c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        gfx::Path spoke;
        spoke.moveToPoint({b.midX() + c * r * 0.45f, b.midY() + s * r * 0.45f});
        // The round cap adds half the line width, so a spoke just reaches the edge: for a side of
        // 20, r is 10, the line runs from 4.5 to 9 and the cap ends at 10.
        spoke.addLineToPoint({b.midX() + c * r * 0.9f, b.midY() + s * r * 0.9f});
        // The spokes fade behind the leading one.
        ctx.setStrokeColor(gfx::Color::grey(base, 0.25f + 0.75f * static_cast<float>(i) / 11.0f));
        ctx.strokePath(spoke);
    }
}

}  // namespace ui
