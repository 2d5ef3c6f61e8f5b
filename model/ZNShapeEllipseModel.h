#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// An ellipse with semi-axes a and b along its local axes; a recognised circle is an ellipse with a = b.
class ZNShapeEllipseModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeEllipseModel";
    std::string className() const override { return entityName; }

    static std::shared_ptr<ZNShapeEllipseModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeEllipseModel>(source);
    }

    // The kind's own keys after the item's (model/ItemAttributes.h).
    static const ItemAttributeTable& classAttributes();
    const ItemAttributeTable& attributeTable() const override;

    float a() const { return _a; }
    float b() const { return _b; }

    void calculatePath() override;
    void awakeFromFetch() override;

protected:
    // A copy is saved with the document when it saves every change.
    CreationCommit copyCommit() const override { return CreationCommit::IfAutoCommit; }
    void initWithObject(const base::KeyValueSource& source) override;

private:
    float _a = 0.0f;
    float _b = 0.0f;
};

}  // namespace skemo
