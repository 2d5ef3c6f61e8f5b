/*
 * Joins the item's points in order with straight lines and hands the result to useOutline(), both
 * after a copy and on every recalculation.
 */
#include "model/ZNShapePolygonModel.h"

namespace skemo {

void ZNShapePolygonModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    calculatePath();
}

void ZNShapePolygonModel::calculatePath() {
    std::optional<gfx::Path> outline;
    // With no points, nullopt is passed on, leaving only a stored outline to draw.
    if (_points && _points->length() > 0) {
        outline.emplace();
        const auto& points = _points->points();
        outline->moveToPoint(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) outline->addLineToPoint(points[i]);
        if (_closed) outline->closeSubpath();
    }
    useOutline(std::move(outline));
}

void ZNShapePolygonModel::awakeFromFetch() { awakeWithOutline(); }

}  // namespace skemo
