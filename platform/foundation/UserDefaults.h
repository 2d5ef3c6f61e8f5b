#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace base {

// The user's defaults: a dictionary of property-list values kept in memory and, when the store has a file,
// written to it as a binary property list by synchronize(). Reads of a missing key give zero, false, nothing
// or nil. Values that a property list cannot hold (objects, strings with a NUL in them or that are not UTF-8)
// are refused by the setter, so that one bad value can never make the whole file unwritable. Safe to use from
// any thread.
class UserDefaults {
public:
    // The process-wide store at configDirectory()/defaults.plist, read on first use.
    static UserDefaults& standardUserDefaults();

    // A store that lives only in memory (tests, tools); synchronize() succeeds without writing anything.
    UserDefaults();
    // A store backed by the property-list file at `path`. A missing file is an empty store; a file that cannot
    // be read is an empty store as well, reported in one log line.
    explicit UserDefaults(std::string path);

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // The string stored under the key; nothing when the key is missing or holds another type.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // The value stored under the key; nil when the key is missing.
    Value objectForKey(std::string_view key) const;

    void setBool(bool value, std::string_view forKey);
    void setInteger(std::int64_t value, std::string_view forKey);
    void setFloat(float value, std::string_view forKey);
    void setDouble(double value, std::string_view forKey);
    void setString(std::string_view value, std::string_view forKey);
    // Stores a property-list value; nil removes the key. False (and one log line) for a value that a property
    // list cannot hold, which leaves the store as it was.
    bool setObject(const Value& value, std::string_view forKey);
    void removeObjectForKey(std::string_view key);

    // Writes the store to its file when it has changed since it was read or last written. The file is replaced
    // atomically and its folder is made when missing; on failure the store stays changed, so that a later call
    // tries again.
    bool synchronize();

    // The file behind the store; "" for a store in memory.
    const std::string& path() const { return _path; }

private:
    void store(std::string_view key, Value value);

    mutable std::mutex _mutex;
    std::string _path;
    Dictionary _values;
    bool _changed = false;
};

}  // namespace base
