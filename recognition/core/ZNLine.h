#pragma once

#include "recognition/core/ZNSegment.h"

namespace skemo {

// A straight segment whose angle and width always follow from its ends.
class ZNLine : public ZNSegment {
public:
    using ZNSegment::ZNSegment;

    std::string className() const override { return "ZNLine"; }

    // Moves the ends, then derives the angle, in [0, 2π), and the rounded length from them again.
    void setTransform(const geom::AffineTransform& transform) override;

    // The same six keys as a plain segment.
    static std::shared_ptr<ZNLine> createWithCoder(base::KeyedUnarchiver& coder);
};

}  // namespace skemo
