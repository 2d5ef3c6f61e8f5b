#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// A polygon, rectangle, square or triangle; it keeps the kind code it was given.
class ZNShapePolygonModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapePolygonModel";
    std::string className() const override { return entityName; }

    static std::shared_ptr<ZNShapePolygonModel> createWithPoints(const ZNPointsArray* points) {
        return newItemWithPoints<ZNShapePolygonModel>(points);
    }
    static std::shared_ptr<ZNShapePolygonModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapePolygonModel>(source);
    }

    void calculatePath() override;
    void awakeFromFetch() override;

protected:
    // A copy is saved with the document when it saves every change.
    CreationCommit copyCommit() const override { return CreationCommit::IfAutoCommit; }
    void initWithObject(const base::KeyValueSource& source) override;
};

}  // namespace skemo
