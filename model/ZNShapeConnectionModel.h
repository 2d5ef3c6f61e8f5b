#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ConnectionRoute.h"
#include "model/ZNItemConnection.h"
#include "model/ZNShapeModelObject.h"

namespace skemo {

// The item that joins two other items of the same document. It names its ends by their IDs and keeps no
// geometry of its own: every update reads where the two ends are, picks the style it can draw, and rebuilds the
// route, the arrowheads, the hit band, the frame and the label frame. The ends own it through their connection
// lists; it refers to them without owning them.
class ZNShapeConnectionModel : public ZNShapeModelObject, public ZNItemConnection {
public:
    static constexpr std::uint32_t kShapeType = 11;

    ZNShapeConnectionModel();
    ~ZNShapeConnectionModel() override;

    static constexpr const char* entityName = "ZNShapeConnectionModel";
    std::string className() const override { return entityName; }
    // "<ZNShapeConnectionModel obj1:%p obj2:%p>" with the two end references.
    std::string description() const;

    // A new connection from `obj1` (its tail) to `obj2` (its head) in the open document, with the connection
    // defaults of the application state. It is not routed until it is attached and updated. Null when no document
    // is open; the document is saved either way.
    static std::shared_ptr<ZNShapeConnectionModel> createWithObj1(const std::shared_ptr<ZNShapeModelObject>& obj1,
                                                                  const std::shared_ptr<ZNShapeModelObject>& obj2);
    // A copy with the same IDs, styles and flag but no ends; it routes once its ends are set and it is updated.
    static std::shared_ptr<ZNShapeConnectionModel> createWithObject(const base::KeyValueSource& source) {
        return newCopy<ZNShapeConnectionModel>(source);
    }

    // The kind's own keys after the item's (model/ItemAttributes.h).
    static const ItemAttributeTable& classAttributes();
    const ItemAttributeTable& attributeTable() const override;

    // ---- Ends. Setting an end neither routes nor changes the IDs, and the other way round.
    ZNShapeModelObject* obj1() const override { return _obj1.lock().get(); }
    ZNShapeModelObject* obj2() const override { return _obj2.lock().get(); }
    void setObj1(const std::shared_ptr<ZNShapeModelObject>& item) { _obj1 = item; }
    void setObj2(const std::shared_ptr<ZNShapeModelObject>& item) { _obj2 = item; }
    std::uint32_t obj1ID() const { return _obj1ID; }
    std::uint32_t obj2ID() const { return _obj2ID; }
    void setObj1ID(std::uint32_t ID) { _obj1ID = ID; }
    void setObj2ID(std::uint32_t ID) { _obj2ID = ID; }
    // Loading: each connection takes as its ends the items whose IDs it names (the last of equal IDs; an end
    // whose ID no item has stays as it was) and is routed.
    static void joinEndsByID(const std::vector<std::shared_ptr<ZNShapeConnectionModel>>& connections,
                             const std::vector<std::shared_ptr<ZNShapeModelObject>>& items);
    // The current position of each end; the zero point while it is absent.
    geom::Point start() const;
    geom::Point end() const;

    // ---- Routing
    void update() override;
    std::uint32_t determineConnectionStyle();
    void drawConnectionForStyle(std::uint32_t style);
    void updateHitPath();
    bool hitTestForPoint(geom::Point point) const override;
    void calcFrame() override;
    void calcTextFrame() override;
    const ConnectionRoute& route() const { return _route; }
    std::uint32_t internalConnectionStyle() const { return _internalConnectionStyle; }
    const std::optional<gfx::Path>& headArrowPath() const { return _route.headArrowPath(); }
    const std::optional<gfx::Path>& tailArrowPath() const { return _route.tailArrowPath(); }

    // ---- Settings, each undoable. All but the inversion are refused on a locked connection; none registers
    // anything when the value does not change.
    std::uint32_t connectionStyle() const { return _connectionStyle; }
    void setConnectionStyle(std::uint32_t style);
    float filletRadius() const { return _filletRadius; }
    void setFilletRadius(float radius);
    std::uint32_t headArrowStyle() const { return _headArrowStyle; }
    void setHeadArrowStyle(std::uint32_t style);
    std::uint32_t tailArrowStyle() const { return _tailArrowStyle; }
    void setTailArrowStyle(std::uint32_t style);
    bool connectionInverted() const { return _inverted; }
    void setConnectionInverted(bool inverted);
    // A width of 0 or less is refused; otherwise the item's own setter, then a re-route.
    void setLineWidth(float width) override;

    // ---- Forms and loading
    // The item's apply, then the connection's keys through their setters; does not route.
    void applyPropertiesFromDictionary(const base::Dictionary& dictionary) override;
    void awakeFromFetch() override;
    // Re-arms a deleted connection for reuse with the current defaults, without registering undo, and routes it.
    void reset();

    // A connection is placed by its ends; scaling and turning it does nothing.
    void transformWithScale(float scale, float rotation) override;

protected:
    void initWithObject(const base::KeyValueSource& source) override;

private:
    void applyCreationDefaults();
    void initConnectionFromFetch();
    ConnectionInputs inputs() const;
    // Sets the field with its undo and change notices; false when refused (locked or unchanged).
    template <typename T>
    bool change(T& field, T value, std::string_view key, bool lockable, void (ZNShapeConnectionModel::*setter)(T));

    std::weak_ptr<ZNShapeModelObject> _obj1;
    std::weak_ptr<ZNShapeModelObject> _obj2;
    std::uint32_t _obj1ID = 0;
    std::uint32_t _obj2ID = 0;
    std::uint32_t _connectionStyle = ConnectionStyleArc;
    std::uint32_t _internalConnectionStyle = ConnectionStyleArc;
    std::uint32_t _headArrowStyle = 1;
    std::uint32_t _tailArrowStyle = 0;
    float _filletRadius = 0.0f;
    bool _inverted = false;
    // Hit tests rebuild the band, so the route changes under a const test.
    mutable ConnectionRoute _route;
};

}  // namespace skemo
