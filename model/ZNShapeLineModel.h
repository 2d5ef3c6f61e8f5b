#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// A straight line. It is touched through a band 24 points wide around it rather than through its outline, which
// has no inside.
class ZNShapeLineModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeLineModel";
    std::string className() const override { return entityName; }

    static std::shared_ptr<ZNShapeLineModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeLineModel>(source);
    }

    // The end points in canvas coordinates.
    geom::Point start() const { return _start; }
    geom::Point end() const { return _end; }
    const std::optional<gfx::Path>& hitPath() const { return _hitPath; }

    void calculatePath() override;
    void awakeFromFetch() override;
    void transformShape() override;
    void transformWithScaleXY(float scaleX, float scaleY, float rotation) override;
    void calcFrame() override;
    bool hitTestForPoint(geom::Point point) const override;

protected:
    // A copy is saved with the document when it saves every change.
    CreationCommit copyCommit() const override { return CreationCommit::IfAutoCommit; }
    void initWithObject(const base::KeyValueSource& source) override;

private:
    // The first and last point of the local outline, or of the stroke without one.
    std::pair<geom::Point, geom::Point> localEnds() const;
    void placeEnds(float scaleX, float scaleY, float rotation);

    geom::Point _start;
    geom::Point _end;
    std::optional<gfx::Path> _hitPath;
};

}  // namespace skemo
