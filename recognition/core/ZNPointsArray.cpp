#include "recognition/core/ZNPointsArray.h"

namespace skemo {

ZNPointsArray::ZNPointsArray(std::span<const geom::Point> arrayOfPoints)
    : _points(arrayOfPoints.begin(), arrayOfPoints.end()) {}

// A copy carries the points only; its frame is computed afresh, so a frame left stale on purpose by
// replaceCGPoint() in the original does not leak into the copy.
ZNPointsArray::ZNPointsArray(const ZNPointsArray& other) : _points(other._points) {}

ZNPointsArray& ZNPointsArray::operator=(const ZNPointsArray& other) {
    if (this != &other) {
        _points = other._points;
        _changed = true;
    }
    return *this;
}

void ZNPointsArray::addCGPoint(geom::Point point) {
    _points.push_back(point);
    _changed = true;
}

void ZNPointsArray::removeAllObjects() {
    _points.clear();
    _changed = true;
}

geom::Point ZNPointsArray::CGPointAtIndex(std::uint32_t index) const {
    return index < _points.size() ? _points[index] : geom::Point{};
}

void ZNPointsArray::replaceCGPoint(geom::Point point, std::uint32_t atIndex) {
    if (atIndex < _points.size()) _points[atIndex] = point;
}

void ZNPointsArray::determineFrame() {
    if (_points.empty()) {
        _frame = geom::Rect::zero();
        return;
    }
    _top = _bottom = _points.front().y;
    _left = _right = _points.front().x;
    for (const geom::Point& p : _points) {
        if (p.y < _top) _top = p.y;
        if (p.y > _bottom) _bottom = p.y;
        if (p.x < _left) _left = p.x;
        if (p.x > _right) _right = p.x;
    }
    _frame = geom::Rect{_left, _top, _right - _left, _bottom - _top};
}

geom::Rect ZNPointsArray::frame() {
    if (_changed) {
        determineFrame();
        _changed = false;
    }
    return _frame;
}

}  // namespace skemo
