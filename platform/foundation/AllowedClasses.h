#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>

namespace base {

// The classes that one decoding call accepts, written at the call site: decodeObject("_style", {"ZNStyle"}).
// It refers to the names rather than copying them, so it lives only as long as the call it is passed to.
class AllowedClasses {
public:
    AllowedClasses(std::initializer_list<std::string_view> names) : _names(names.begin(), names.size()) {}
    AllowedClasses(std::span<const std::string_view> names) : _names(names) {}

    bool contains(std::string_view name) const { return std::find(_names.begin(), _names.end(), name) != _names.end(); }

private:
    std::span<const std::string_view> _names;
};

}  // namespace base
