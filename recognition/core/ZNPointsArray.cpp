/*
 * Stores ordered points and caches their bounding frame behind a changed flag, which adding,
 * emptying and assigning set and frame() clears after recomputing. The archived form is a count
 * followed by one numbered key per point, and reading it back checks the count against the keys as
 * it goes.
 */
#include "recognition/core/ZNPointsArray.h"

#include <string>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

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
    // Starting from the first point instead of zero keeps the origin out of the box: (5, 5) and
    // (8, 9) give a frame at (5, 5), 3 wide and 4 high.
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
        // determineFrame() does not touch the flag, so it is cleared here; after a direct call on
        // a changed list the next frame() computes once more.
        determineFrame();
        _changed = false;
    }
    return _frame;
}

namespace {

std::string pointKey(std::int64_t i) { return "pnt" + std::to_string(i); }

}  // namespace

void ZNPointsArray::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeInteger(length(), "length");
    for (size_t i = 0; i < _points.size(); ++i) coder.encodePoint(_points[i], pointKey(std::int64_t(i)));
}

std::shared_ptr<ZNPointsArray> ZNPointsArray::createWithCoder(base::KeyedUnarchiver& coder) {
    const std::int64_t n = coder.decodeInteger("length");
    // length() reports a signed 32-bit count, so a larger number is refused just like a negative
    // one.
    if (n < 0 || n > INT32_MAX) {
        coder.fail("a point list has the length " + std::to_string(n));
        return nullptr;
    }
    auto list = std::make_shared<ZNPointsArray>();
    for (std::int64_t i = 0; i < n && !coder.failed(); ++i) {
        const std::string key = pointKey(i);
        // Checked before reserving anything, so a made-up length cannot make the list allocate for it.
        if (!coder.containsValueForKey(key)) {
            coder.fail("a point list of " + std::to_string(n) + " points has no \"" + key + "\"");
            return nullptr;
        }
        list->_points.push_back(coder.decodePoint(key));
    }
    // A point that fails to decode ends the loop early, so the state is checked before a shortened
    // list could be handed out.
    return coder.failed() ? nullptr : list;
}

}  // namespace skemo
