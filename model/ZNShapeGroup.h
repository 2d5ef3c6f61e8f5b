#pragma once

#include <vector>

#include "model/ZNShapeModelObject.h"

namespace skemo {

// Items bound together: the members move, scale, turn, lock, change colour and line width with the group. A group
// has no outline of its own; its frame is gathered from its members and its hit tests ask them. The members stay
// items of the document and name the group as their containing group.
class ZNShapeGroup : public ZNShapeModelObject {
public:
    static constexpr const char* entityName = "ZNShapeGroup";
    std::string className() const override { return entityName; }
    ~ZNShapeGroup() override;

    // A new group of the items, placed at the centre of their frames; null when no document is open.
    static std::shared_ptr<ZNShapeGroup> createWithItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items);
    static std::shared_ptr<ZNShapeGroup> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeGroup>(source);
    }

    // The kind's own keys after the item's (model/ItemAttributes.h).
    static const ItemAttributeTable& classAttributes();
    const ItemAttributeTable& attributeTable() const override;

    // The members, in the order they joined.
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& items() const { return _items; }
    // Sets the members as the store does when it loads the group's relationship.
    void setItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items);
    // The union of the frames of the members that can be selected and dragged.
    const geom::Rect& realFrame() const { return _realFrame; }
    // The first member under the point, or null.
    std::shared_ptr<ZNShapeModelObject> itemForPoint(geom::Point point) const;

    // Rebuilds the frame and the position from the members after a load, so that the group sits where its
    // members are; members that are rebuilt after the group ask for it again.
    void awakeFromFetch() override;
    void memberDidAwake();

    void calcFrame() override;
    bool hitTestForPoint(geom::Point point) const override;
    bool hitTestForRect(const geom::Rect& rect) const override;
    void setPosition(geom::Point position) override;
    void setScale(float scale) override;
    void setRotation(float rotation) override;
    void setSelected(bool selected) override;
    void setFillColor(const gfx::Color& color) override;
    void setStrokeColor(const gfx::Color& color) override;
    float lineWidth() const override;
    void setLineWidth(float width) override;
    void setLocked(bool locked) override;
    void setDeleted(bool deleted) override;
    void updateConnections() override;

protected:
    void initWithObject(const base::KeyValueSource& source) override;

private:
    bool undoRestoresMembers() const;
    void adoptItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items);

    std::vector<std::shared_ptr<ZNShapeModelObject>> _items;
    geom::Rect _realFrame = geom::Rect::null();
};

}  // namespace skemo
