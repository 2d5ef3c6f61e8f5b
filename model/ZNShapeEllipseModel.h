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

    float a() const { return _a; }
    float b() const { return _b; }

    void calculatePath() override;
    void awakeFromFetch() override;
    base::Dictionary dictionaryRepresentation() const override;
    base::Value valueForKey(std::string_view key) const override;
    std::vector<std::string_view> storedAttributeNames() const override;
    base::Value storedValue(std::string_view name) const override;
    void setStoredValue(const base::Value& value, std::string_view name) override;

protected:
    void initWithObject(const base::KeyValueSource& source) override;

private:
    float _a = 0.0f;
    float _b = 0.0f;
};

}  // namespace skemo
