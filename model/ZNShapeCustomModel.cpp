#include "model/ZNShapeCustomModel.h"

#include "recognition/core/ZNGeomShape.h"

namespace skemo {

void ZNShapeCustomModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    _shapeType = ShapeTypeFreeCurve;
    calculatePath();
}

void ZNShapeCustomModel::calculatePath() {
    // The curve runs through the midpoints of the stroke's segments, bends at the stroke's points and ends at
    // the last point, so a two-point stroke stays one straight line.
    gfx::Path curve;
    const std::size_t n = _points ? static_cast<std::size_t>(_points->length()) : 0;
    auto at = [this, n](std::size_t i) { return i < n ? _points->points()[i] : geom::Point(); };
    curve.moveToPoint(at(0));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const geom::Point mid((at(i).x + at(i + 1).x) / 2, (at(i).y + at(i + 1).y) / 2);
        if (i + 1 == n - 1) {
            curve.addLineToPoint(at(n - 1));
        } else if (i == 0) {
            curve.addLineToPoint(mid);
        } else {
            curve.addQuadCurveToPoint(at(i), mid);
        }
    }
    if (_closed) curve.closeSubpath();
    useOutline(std::move(curve));
}

void ZNShapeCustomModel::awakeFromFetch() { awakeWithOutline(); }

}  // namespace skemo
