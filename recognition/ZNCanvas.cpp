#include "recognition/ZNCanvas.h"

#include <algorithm>

#include "model/MainObject.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/OffscreenLayer.h"
#include "platform/graphics/Path.h"
#include "recognition/core/ZNPointsArray.h"

namespace skemo {

namespace {

constexpr float kMinimumInkWidth = 0.65f;
const geom::Point kNoMidPoint{-1.0f, -1.0f};

}  // namespace

ZNCanvas::ZNCanvas(const geom::Rect& frame, MainObject& mainObject) : ui::View(frame), _mainObject(mainObject) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    // Each redraw adds to the ink already on screen; clearing the area first would erase it.
    setClearsContextBeforeDrawing(false);
}

ZNCanvas::~ZNCanvas() = default;

float ZNCanvas::calculateLineWidth() const {
    return std::max(kMinimumInkWidth, _mainObject.lineWidth() * _mainObject.canvasScale());
}

void ZNCanvas::draw() {
    const std::int32_t length = _points ? _points->length() : 0;
    _index = length - 3;
    if (_paintCnt == 2 && _points) {
        const float half = calculateLineWidth() / 2.0f;
        setNeedsDisplayInRect(_points->frame().insetBy(-half, -half));
    }
    _paintCnt = _paintCnt > 1 ? 0 : _paintCnt + 1;
}

void ZNCanvas::clearCanvas() {
    _points.reset();
    _index = 0;
    _paintCnt = 0;
    setNeedsDisplay();
}

void ZNCanvas::updateContext() {
    _index = 0;
    _paintCnt = 0;
    _initialized = false;
}

void ZNCanvas::setImage(const std::shared_ptr<gfx::Image>& image) {
    if (!image) clearCanvas();
}

void ZNCanvas::drawRect(const geom::Rect& rect, gfx::Context& context) {
    if (!_initialized) {
        // The surface takes the density of the view's context, which is the display scale the stage gave the
        // view, so that the ink is as sharp as the screen. A failure is not retried before updateContext().
        _drawLayer.reset();
        _drawLayer = gfx::OffscreenLayer::create(context, bounds().size);
        _initialized = true;
    }
    if (!_drawLayer) return;

    gfx::Context& ink = _drawLayer->context();
    ink.setShouldAntialias(true);
    ink.setLineCap(gfx::LineCap::Round);
    ink.setLineWidth(calculateLineWidth());
    ink.setStrokeColor(_mainObject.strokeColor());
    // The toolkit has clipped the view's context to the area being redrawn. The surface holds all the ink of the
    // stroke, so the area is emptied before the surface is shown over it: an emptied surface must empty the view.
    context.clearRect(rect);
    renderPoints(_points.get(), _index, context);
}

void ZNCanvas::renderPoints(ZNPointsArray* points, std::int32_t fromIndex, gfx::Context& context) {
    if (!_drawLayer) return;
    gfx::Context& ink = _drawLayer->context();
    if (!points || points->length() == 0) {
        ink.clearRect(bounds());
    } else {
        prevMidPt = kNoMidPoint;
        gfx::Path path;
        const std::int32_t length = points->length();
        for (std::int32_t i = fromIndex <= 1 ? 0 : fromIndex - 1; i + 1 < length; ++i) {
            const geom::Point p = points->CGPointAtIndex(static_cast<std::uint32_t>(i));
            const geom::Point q = points->CGPointAtIndex(static_cast<std::uint32_t>(i + 1));
            const geom::Point m{p.x + (q.x - p.x) * 0.5f, p.y + (q.y - p.y) * 0.5f};
            if (prevMidPt == kNoMidPoint) {
                path.moveToPoint(p);
                path.addLineToPoint(m);
            } else {
                // Mid-point to mid-point, bent through the sample between them: the ink has no corners.
                path.moveToPoint(prevMidPt);
                path.addQuadCurveToPoint(p, m);
                if (i + 1 == length - 1) path.addLineToPoint(q);
            }
            prevMidPt = m;
        }
        ink.strokePath(path);
    }
    _drawLayer->drawAtPoint(context, {0.0f, 0.0f});
}

}  // namespace skemo
