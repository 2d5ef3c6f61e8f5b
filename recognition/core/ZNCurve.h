#pragma once

#include "recognition/core/ZNPointsArray.h"
#include "recognition/core/ZNSegment.h"

namespace skemo {

// A curved segment that keeps the stroke points it was drawn through and the polyline length stored with it.
// Keyed form: the six keys of a segment, then "_points" (an archived point list) and "_length".
class ZNCurve : public ZNSegment {
public:
    ZNCurve() = default;
    ZNCurve(geom::Point start, geom::Point end, float angle, float width, ZNPointsArray points, float length);

    std::string className() const override { return "ZNCurve"; }

    const ZNPointsArray& points() const { return _points; }
    float length() const { return _length; }

    // Moves the ends and every stroke point; angle, width and length stay as stored.
    void setTransform(const geom::AffineTransform& transform) override;

    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ZNCurve> createWithCoder(base::KeyedUnarchiver& coder);

private:
    ZNPointsArray _points;
    float _length = 0.0f;
};

}  // namespace skemo
