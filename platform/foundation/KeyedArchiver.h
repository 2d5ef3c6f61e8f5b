#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"

namespace base {

// Writes values and archivable objects under keys into a keyed archive: a binary property list with
// "$archiver", "$version" 100000, "$top" (the top-level keys, each a reference into the object table) and
// "$objects", whose entry 0 is "$null". Objects become dictionaries of their keys with a reference to a class
// record ({"$classname", "$classes"}); strings, data, points, sizes and rectangles (as their "{x, y}" text
// forms) are entries of the table; integers, reals and bools stand inline under their keys. An object that
// appears twice is written once, so shared references survive the round trip.
//
// The encode calls write into the object being encoded (inside encodeWithCoder) or, outside any object, into
// the top level. A problem (an object that is not archivable, a cycle, a key that the archive reserves) fails
// the whole archive: encodedData() then gives nothing, and the first problem was logged.
class KeyedArchiver {
public:
    // Archives nested deeper than this are refused, on writing and on reading.
    static constexpr int maximumDepth = 256;
    // The key under which archivedDataWithRootObject() puts its value.
    static constexpr std::string_view rootKey = "root";

    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // The archive of one value (an object, an array, a dictionary, a string...) under rootKey.
    static std::optional<Data> archivedDataWithRootObject(const Value& root);

    void encodeInteger(std::int64_t value, std::string_view forKey);
    void encodeReal(double value, std::string_view forKey);
    void encodeBool(bool value, std::string_view forKey);
    void encodePoint(geom::Point value, std::string_view forKey);
    void encodeSize(geom::Size value, std::string_view forKey);
    void encodeRect(const geom::Rect& value, std::string_view forKey);
    void encodeString(std::string_view value, std::string_view forKey);
    void encodeData(const Data& value, std::string_view forKey);
    // A nested object; its class must implement Archivable. A null pointer is written as "$null".
    void encodeObject(const ObjectPtr& value, std::string_view forKey);
    // Any value: arrays and dictionaries (whose elements may be objects), dates, and the plain values above
    // written as table entries. Nil is written as "$null".
    void encodeValue(const Value& value, std::string_view forKey);

    // The archive, once; nothing when anything failed on the way.
    std::optional<Data> encodedData();

private:
    struct Tree;

    std::uint64_t reference(const Value& value);
    std::uint64_t objectReference(const ObjectPtr& object);
    std::uint64_t stringReference(std::string_view text);
    std::uint64_t classReference(const std::string& name);
    void put(std::string_view key, std::uint32_t node);
    void fail(const std::string& reason);

    std::unique_ptr<Tree> _tree;
    int _depth = 0;
    bool _failed = false;
    bool _finished = false;
};

}  // namespace base
