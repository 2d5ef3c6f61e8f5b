#pragma once

#include "model/ZNShapeModelObject.h"

namespace skemo {

// A text box: a label with a box around it that grows with the label. The box is kept in local coordinates,
// centred on the origin; the label wraps to its width.
class ZNShapeTextBoxModel : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeTextBoxModel";
    std::string className() const override { return entityName; }

    // A new, empty text box covering the rectangle; null when no document is open.
    static std::shared_ptr<ZNShapeTextBoxModel> createWithFrame(const geom::Rect& frame);
    static std::shared_ptr<ZNShapeTextBoxModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeTextBoxModel>(source);
    }

    // The kind's own keys after the item's (model/ItemAttributes.h).
    static const ItemAttributeTable& classAttributes();
    const ItemAttributeTable& attributeTable() const override;

    const geom::Rect& rect() const { return _rect; }
    const std::optional<std::string>& rectAsString() const { return _rectAsString; }

    void calculatePath() override;
    void awakeFromFetch() override;
    void transformWithScale(float scale, float rotation) override;
    void calcFrame() override;
    void calcTextFrame() override;

protected:
    // A text box copy is saved at once, whatever the auto-commit switch says: it is how a pasted label reaches
    // the store before it is edited in place.
    CreationCommit copyCommit() const override { return CreationCommit::Always; }
    void initWithObject(const base::KeyValueSource& source) override;

private:
    void setRect(const geom::Rect& rect);

    geom::Rect _rect;
    std::optional<std::string> _rectAsString;
};

}  // namespace skemo
