/*
 * Keeps keyed settings in a dictionary in memory and saves them to a property-list file on
 * request. Typed getters go through objectForKey() and convert the value it returns, while setters
 * and removal end in store(), which records whether anything really changed. synchronize() uses
 * that record to skip needless writes. Lookups, changes and saving take the same mutex.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace base {

namespace {

// Whether a property list can hold the value; it answers by writing it, which is the only test that cannot
// drift from what the writer accepts. Values in the defaults are small, so the cost does not matter.
bool storable(const Value& value) {
    // Nil is accepted without a trial write because store() treats it as a removal, so it never
    // reaches the file.
    return value.isNil() || PropertyList::write(value, PropertyListFormat::Binary).has_value();
}

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults defaults(Files::join(configDirectory(), "defaults.plist"));
    return defaults;
}

UserDefaults::UserDefaults() = default;

// Loading leaves _changed false, so synchronize() does not rewrite the file until a setter alters
// something.
UserDefaults::UserDefaults(std::string path) : _path(std::move(path)) {
    if (!Files::exists(_path)) return;
    std::optional<Value> contents = PropertyList::readFile(_path);
    if (contents && contents->isDictionary()) {
        _values = std::move(*contents->asDictionary());
    } else if (contents) {
        log("Error: %s does not hold a dictionary; the defaults start empty", _path.c_str());
    }
}

bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).integerValue(); }

float UserDefaults::floatForKey(std::string_view key) const { return objectForKey(key).floatValue(); }

double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

// Returns a copy made under the lock, since a reference into _values could be changed or erased by
// another thread once the lock is released.
Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    return it == _values.end() ? Value() : it->second;
}

void UserDefaults::setBool(bool value, std::string_view forKey) { store(forKey, value); }

void UserDefaults::setInteger(std::int64_t value, std::string_view forKey) { store(forKey, value); }

void UserDefaults::setFloat(float value, std::string_view forKey) { store(forKey, value); }

void UserDefaults::setDouble(double value, std::string_view forKey) { store(forKey, value); }

void UserDefaults::setString(std::string_view value, std::string_view forKey) { setObject(Value(value), forKey); }

bool UserDefaults::setObject(const Value& value, std::string_view forKey) {
    // The writer has already said in its log line what it could not hold.
    if (!storable(value)) return false;
    store(forKey, value);
    return true;
}

void UserDefaults::removeObjectForKey(std::string_view key) { store(key, Value()); }

// Nil erases the key. Removing a missing key or storing an equal value returns early and leaves
// _changed as it was. Equality includes the type, so replacing integer 1 with real 1.0 counts as a
// change.
void UserDefaults::store(std::string_view key, Value value) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (value.isNil()) {
        if (it == _values.end()) return;
        _values.erase(it);
    } else if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    _changed = true;
}

bool UserDefaults::synchronize() {
    // The lock is held through the write, so no setter can slip a change in between the copy of
    // _values and the reset of _changed, which would lose that change from the next save.
    std::lock_guard lock(_mutex);
    if (_path.empty() || !_changed) return true;
    const std::string folder = Files::deletingLastPathComponent(_path);
    if (!folder.empty() && !Files::createFolder(folder)) return false;
    if (!PropertyList::writeFile(_path, Value(_values), PropertyListFormat::Binary)) return false;
    _changed = false;
    return true;
}

}  // namespace base
