#pragma once

// Internal to the foundation library: the names that the keyed archiver and unarchiver agree on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base::archive {

inline constexpr const char* archiverKey = "$archiver";
inline constexpr const char* versionKey = "$version";
inline constexpr const char* topKey = "$top";
inline constexpr const char* objectsKey = "$objects";
inline constexpr const char* nullEntry = "$null";
inline constexpr const char* classKey = "$class";
inline constexpr const char* classNameKey = "$classname";
inline constexpr const char* classesKey = "$classes";
inline constexpr const char* archiverName = "KeyedArchiver";
inline constexpr std::uint64_t version = 100000;

// Arrays, dictionaries and dates are recorded as objects of these classes, which every decoding call accepts.
inline constexpr std::string_view arrayClass = "base.Array";
inline constexpr std::string_view dictionaryClass = "base.Dictionary";
inline constexpr std::string_view dateClass = "base.Date";
inline constexpr const char* elementsKey = "objects";
inline constexpr const char* keysKey = "keys";
inline constexpr const char* timeKey = "time";

// The class names recorded with an archived object of class `name`: the name itself and the superclasses
// it was registered with.
std::vector<std::string> classHierarchy(const std::string& name);
// How many registrations have been made so far: the hierarchies above stay what they were while it stays the
// same, so that an archiver may keep them.
std::uint64_t registrationCount();

}  // namespace base::archive
