#pragma once

#include <memory>
#include <string>

namespace base {

// The root of the objects that a Value can refer to (items, styles and the like). Objects are held by
// shared_ptr and compared by identity; className() names the class in archives and error messages.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual std::string className() const = 0;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace base
