/*
 * Keeps a straight line as a two-point local outline plus its two ends in canvas coordinates. Each
 * transform places the ends again from the local outline, and calcFrame builds from them the band
 * that serves as touch area and as the basis of the frame.
 */
#include "model/ZNShapeLineModel.h"

#include <cmath>

#include "model/ItemKeys.h"
#include "platform/geometry/AffineTransform.h"

namespace skemo {

namespace {

// Half the width of the band that touches hit, and how far it reaches past each end.
constexpr float kBandHalfWidth = 12.0f;
constexpr float kBandOverhang = 1.0f;

}  // namespace

void ZNShapeLineModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    calculatePath();
}

std::pair<geom::Point, geom::Point> ZNShapeLineModel::localEnds() const {
    // The outline takes precedence over the stroke. A stroke through (0, 0), (5, 3) and (10, 0)
    // gives the ends (0, 0) and (10, 0); with neither, both ends are the origin.
    if (_mutablePath) return {_mutablePath->pointAtIndex(0), _mutablePath->lastPoint()};
    if (_points && _points->length() > 0) return {_points->points().front(), _points->points().back()};
    return {};
}

void ZNShapeLineModel::calculatePath() {
    const auto [first, last] = localEnds();
    gfx::Path line;
    line.moveToPoint(first);
    line.addLineToPoint(last);
    useOutline(std::move(line));
}

void ZNShapeLineModel::awakeFromFetch() { awakeWithOutline(); }

void ZNShapeLineModel::placeEnds(float scaleX, float scaleY, float rotation) {
    // Scale comes first, then rotation, then the move to the position, so that the position itself
    // is neither scaled nor turned.
    const auto transform =
        geom::AffineTransform::concat(geom::AffineTransform::concat(geom::AffineTransform::makeScale(scaleX, scaleY),
                                                                    geom::AffineTransform::makeRotation(rotation)),
                                      geom::AffineTransform::makeTranslation(_position.x, _position.y));
    const auto [first, last] = localEnds();
    _start = transform.apply(first);
    _end = transform.apply(last);
}

void ZNShapeLineModel::transformShape() {
    transformWithScale(_scale, _rotation);
    // The ends must be placed before calcFrame, which builds the band from them.
    placeEnds(_scaleXY.x, _scaleXY.y, _rotation);
    calcFrame();
}

void ZNShapeLineModel::transformWithScaleXY(float scaleX, float scaleY, float rotation) {
    ZNShapeModelObject::transformWithScaleXY(scaleX, scaleY, rotation);
    placeEnds(scaleX, scaleY, rotation);
}

void ZNShapeLineModel::calcFrame() {
    const double dx = static_cast<double>(_end.x) - _start.x;
    const double dy = static_cast<double>(_end.y) - _start.y;
    const double angle = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    const auto ux = static_cast<float>(std::cos(angle));
    const auto uy = static_cast<float>(std::sin(angle));
    // For a line from (0, 0) to (100, 0), u is (1, 0) and n is (0, 12), so the band runs from (-1,
    // -12) to (101, 12). With a line width of 4 the frame then grows by 2 on each side. A line of
    // no length takes angle 0 and still gets a band 2 by 24.
    const geom::Point u(ux * kBandOverhang, uy * kBandOverhang);
    const geom::Point n(-uy * kBandHalfWidth, ux * kBandHalfWidth);
    gfx::Path band;
    band.moveToPoint(_end + u + n);
    band.addLineToPoint(_end + u - n);
    band.addLineToPoint(_start - u - n);
    band.addLineToPoint(_start - u + n);
    band.closeSubpath();
    announce(ItemKey::frame, [&] { _frame = band.pathBoundingBox().insetBy(-_lineWidth / 2, -_lineWidth / 2); });
    _hitPath = std::move(band);
    calcTextFrame();
}

bool ZNShapeLineModel::hitTestForPoint(geom::Point point) const {
    // Before calcFrame has run there is no band, and the line cannot be hit.
    if (_hidden || !_hitPath) return false;
    return _hitPath->containsPoint(point, gfx::FillRule::Winding);
}

}  // namespace skemo
