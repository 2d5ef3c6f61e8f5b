#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// A circle of the older document formats. A circle looks the same at every angle, so it never turns.
class ZNShapeCircleModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeCircleModel";
    std::string className() const override { return entityName; }

    static std::shared_ptr<ZNShapeCircleModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeCircleModel>(source);
    }

    // The kind's own keys after the item's (model/ItemAttributes.h).
    static const ItemAttributeTable& classAttributes();
    const ItemAttributeTable& attributeTable() const override;

    float radius() const { return _radius; }

    void calculatePath() override;
    void awakeFromFetch() override;
    void setRotation(float rotation) override;

protected:
    // A copy is saved with the document when it saves every change.
    CreationCommit copyCommit() const override { return CreationCommit::IfAutoCommit; }
    void initWithObject(const base::KeyValueSource& source) override;

private:
    float _radius = 0.0f;
};

}  // namespace skemo
