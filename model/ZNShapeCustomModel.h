#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// A free curve: the stroke as drawn, smoothed through the midpoints of its segments when no outline is stored.
class ZNShapeCustomModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeCustomModel";
    std::string className() const override { return entityName; }

    static std::shared_ptr<ZNShapeCustomModel> createWithPoints(const ZNPointsArray* points) {
        return newItem<ZNShapeCustomModel>(points);
    }
    static std::shared_ptr<ZNShapeCustomModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeCustomModel>(source);
    }

    void calculatePath() override;
    void awakeFromFetch() override;

protected:
    void initWithObject(const base::KeyValueSource& source) override;
};

}  // namespace skemo
