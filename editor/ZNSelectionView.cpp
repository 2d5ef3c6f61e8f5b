/*
 * Turns the two corners of a drag into the view's frame and paints that area as a tinted, outlined
 * rectangle. The flag _selectionStarted orders the calls: startSelection sets it, endSelection may
 * then follow any number of times, and clearSelection must come before another drag can start.
 */
#include "editor/ZNSelectionView.h"

#include <algorithm>
#include <cmath>

#include "model/ColorStrings.h"
#include "platform/graphics/Context.h"

namespace skemo {

ZNSelectionView::ZNSelectionView() : ui::View(geom::Rect::zero()) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setHidden(true);
    // The band only shows the drag; the touches belong to the stage under it.
    setUserInteractionEnabled(false);
}

void ZNSelectionView::startSelection(geom::Point point) {
    if (_selectionStarted) return;
    clearSelection();
    _selectionStarted = true;
    setFrame({point, {1.0f, 1.0f}});
    _startPoint = point;
    _currentPoint = point;
    // While this is zero drawRect paints nothing, so a press without a drag shows no band.
    _rect = geom::Rect::zero();
    setHidden(false);
    setNeedsDisplay();
}

void ZNSelectionView::endSelection(geom::Point point) {
    if (!_selectionStarted) return;
    _currentPoint = point;
    const float dx = std::fabs(_currentPoint.x - _startPoint.x);
    const float dy = std::fabs(_currentPoint.y - _startPoint.y);
    // The same rectangle in two coordinate systems: _rect in the view's own, the frame in the
    // parent's. Dragging from (50,80) to (20,100) gives _rect (0,0,30,20) and the frame
    // (20,80,30,20).
    _rect = {0.0f, 0.0f, dx, dy};
    setFrame({std::min(_startPoint.x, _currentPoint.x), std::min(_startPoint.y, _currentPoint.y), dx, dy});
    setNeedsDisplay();
}

void ZNSelectionView::clearSelection() {
    setHidden(true);
    _startPoint = {};
    _currentPoint = {};
    _rect = geom::Rect::zero();
    _selectionStarted = false;
}

void ZNSelectionView::drawRect(const geom::Rect&, gfx::Context& context) {
    if (_rect == geom::Rect::zero()) return;
    gfx::SavedState saved(context);
    const gfx::Color fill = colorWithRGBHex(0x006DC0);
    context.setFillColor(fill.withAlpha(0.15f));
    context.fillRect(_rect);
    context.setStrokeColor(colorWithRGBHex(0x789DFF));
    context.setLineWidth(2.0f);
    context.strokeRect(_rect);
}

}  // namespace skemo
