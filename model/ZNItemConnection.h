#pragma once

namespace skemo {

class ZNShapeModelObject;

// What an item needs of the connections attached to it: their two ends, to refuse a second connection between
// the same pair, and the update that re-routes them when the item moves. The connection kind implements it.
class ZNItemConnection {
public:
    virtual ~ZNItemConnection() = default;
    virtual ZNShapeModelObject* obj1() const = 0;
    virtual ZNShapeModelObject* obj2() const = 0;
    virtual void update() = 0;
};

}  // namespace skemo
