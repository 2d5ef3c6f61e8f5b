#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// A free curve: the stroke as drawn, smoothed through the midpoints of its segments when no outline is stored.
class ZNShapeCustomModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeCustomModel";
    std::string className() const override { return entityName; }

    static std::shared_ptr<ZNShapeCustomModel> createWithPoints(const ZNPointsArray* points) {
        return newItemWithPoints<ZNShapeCustomModel>(points);
    }
    static std::shared_ptr<ZNShapeCustomModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeCustomModel>(source);
    }

    void calculatePath() override;
    void awakeFromFetch() override;

protected:
    // A copy is saved with the document when it saves every change.
    CreationCommit copyCommit() const override { return CreationCommit::IfAutoCommit; }
    void initWithObject(const base::KeyValueSource& source) override;
};

}  // namespace skemo
