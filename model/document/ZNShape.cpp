#include "model/document/ZNShape.h"

#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Rect.h"
#include "recognition/core/ZNCurve.h"
#include "recognition/core/ZNPointsArray.h"
#include "recognition/core/ZNSegment.h"

namespace skemo {

void ZNShape::normalizePoints(ZNPointsArray& points) {
    if (points.length() == 0) return;
    const geom::Rect frame = points.frame();
    const geom::Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    for (std::int32_t i = 0; i < points.length(); ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        points.replaceCGPoint(points.CGPointAtIndex(index) - centre, index);
    }
    points.determineFrame();
}

void ZNShape::normalizeSegments(const base::Array& segments) {
    std::vector<std::shared_ptr<ZNSegment>> list;
    for (const auto& element : segments) {
        if (auto segment = element.asObject<ZNSegment>()) list.push_back(std::move(segment));
    }
    if (list.empty()) return;
    geom::Rect box{list.front()->start(), {0, 0}};
    auto widen = [&](geom::Point p) { box = box.unionWith(geom::Rect{p, {0, 0}}); };
    for (const auto& segment : list) {
        if (auto curve = std::dynamic_pointer_cast<ZNCurve>(segment)) {
            for (const auto& p : curve->points().points()) widen(p);
        } else {
            widen(segment->end());
        }
    }
    // The polygon is moved so that the centre of its box is the origin, as the points of free-hand items are. For
    // the boxes that start at the origin this is the translation by half the box's size; a polygon whose box lies
    // elsewhere would otherwise be drawn away from its item's position by the box's origin.
    const auto translation = geom::AffineTransform::makeTranslation(-box.midX(), -box.midY());
    for (const auto& segment : list) segment->setTransform(translation);
}

}  // namespace skemo
