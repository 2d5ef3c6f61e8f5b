#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/AllowedClasses.h"
#include "platform/foundation/Value.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"

namespace base {

// Reads a keyed archive written by KeyedArchiver. Archives come from outside (documents, the pasteboard), so
// nothing in them is trusted: every reference, count and type is checked against the data, cycles and deep
// nesting are refused, and an object is only made when its class is registered and is on the list that the
// decoding call names (a registered class also passes under the names of the superclasses it was registered
// with). The first problem fails the whole archive: it is logged once, failed() turns true, and from then on
// every decode call gives its empty answer, so the top-level calls give nothing.
//
// Missing keys are not problems: they decode as zero, false, the zero point, nothing or a null pointer.
class KeyedUnarchiver {
public:
    // Makes an object of a registered class from the keys of its archived form, or null when it cannot.
    using Factory = std::function<ObjectPtr(KeyedUnarchiver& coder)>;

    // Registers the decoding factory of a class; `superclasses` are the names under which the class is also
    // accepted and which the archiver records with it. Register every class before the first archive is read.
    static void registerClass(std::string name, std::vector<std::string> superclasses, Factory factory);

    // The root value of an archive made by KeyedArchiver::archivedDataWithRootObject.
    static std::optional<Value> unarchivedValue(std::span<const std::uint8_t> data, AllowedClasses allowed);
    // The root object, which must be of class T (after the allowed-class check); null otherwise.
    template <typename T>
    static std::shared_ptr<T> unarchivedObjectOfClass(std::span<const std::uint8_t> data, AllowedClasses allowed) {
        std::optional<Value> root = unarchivedValue(data, allowed);
        return root ? root->asObject<T>() : nullptr;
    }

    // Opens an archive for reading its top-level keys; null (and one log line) when it is not a keyed archive.
    static std::unique_ptr<KeyedUnarchiver> create(std::span<const std::uint8_t> data);

    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    bool containsValueForKey(std::string_view key) const;

    // Integers, reals and bools convert into each other; a real that does not fit an integer is a problem.
    std::int64_t decodeInteger(std::string_view key);
    double decodeReal(std::string_view key);
    float decodeFloat(std::string_view key) { return static_cast<float>(decodeReal(key)); }
    bool decodeBool(std::string_view key);
    geom::Point decodePoint(std::string_view key);
    geom::Size decodeSize(std::string_view key);
    geom::Rect decodeRect(std::string_view key);
    std::optional<std::string> decodeString(std::string_view key);
    std::optional<Data> decodeData(std::string_view key);
    ObjectPtr decodeObject(std::string_view key, AllowedClasses allowed);
    template <typename T>
    std::shared_ptr<T> decodeObjectOfClass(std::string_view key, AllowedClasses allowed) {
        ObjectPtr object = decodeObject(key, allowed);
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed) fail("the object under \"" + std::string(key) + "\" is of an unexpected class");
        return typed;
    }
    // Any archived value; objects inside arrays and dictionaries must be of allowed classes.
    Value decodeValue(std::string_view key, AllowedClasses allowed);
    std::optional<Array> decodeArray(std::string_view key, AllowedClasses allowed);
    std::optional<Dictionary> decodeDictionary(std::string_view key, AllowedClasses allowed);

    // Marks the archive as unreadable; for factories that find the keys inconsistent (a count that does not
    // match the elements). Logged once, with the reason.
    void fail(const std::string& reason);
    bool failed() const { return _failed; }

private:
    struct Tree;
    // An index into the object table of the list that holds the archive.
    using Ref = std::uint32_t;

    explicit KeyedUnarchiver(std::unique_ptr<Tree> tree, std::size_t budget);
    static std::unique_ptr<KeyedUnarchiver> open(std::span<const std::uint8_t> data, Data owned);

    std::optional<Ref> entry(std::uint64_t uid);
    std::optional<Ref> keyed(std::string_view key) const;
    std::optional<std::uint64_t> uidUnder(std::string_view key, const char* what);
    std::optional<std::string> stringAt(std::uint64_t uid);
    std::optional<std::string_view> classOf(Ref entry);
    Value valueAt(std::uint64_t uid, AllowedClasses allowed);
    Value objectAt(std::uint64_t uid, Ref entry, std::string_view className, AllowedClasses allowed);
    Value containerAt(Ref entry, std::string_view className, AllowedClasses allowed);
    bool decoding(std::uint64_t uid) const;
    std::optional<double> number(std::string_view key);
    bool spend(std::size_t amount);

    // A table by archive index. Most archives hold an object or two of a class or two, which a short list finds
    // faster than a hash table and with fewer allocations; past a few dozen entries the hash table takes over.
    template <typename V>
    class IndexTable {
    public:
        const V* find(std::uint64_t uid) const {
            if (!_table.empty()) {
                auto it = _table.find(uid);
                return it == _table.end() ? nullptr : &it->second;
            }
            for (const auto& [key, value] : _list) {
                if (key == uid) return &value;
            }
            return nullptr;
        }
        void add(std::uint64_t uid, V value) {
            if (_table.empty() && _list.size() < kListed) {
                _list.emplace_back(uid, std::move(value));
                return;
            }
            if (_table.empty()) _table.insert(_list.begin(), _list.end());
            _table.emplace(uid, std::move(value));
        }

    private:
        static constexpr std::size_t kListed = 32;
        std::vector<std::pair<std::uint64_t, V>> _list;
        std::unordered_map<std::uint64_t, V> _table;
    };

    std::unique_ptr<Tree> _tree;
    IndexTable<ObjectPtr> _objects;
    // Class names by the index of their record, read where the list holds them.
    IndexTable<std::string_view> _classNames;
    // The containers and objects being decoded, outermost first: meeting one of them again is a cycle.
    std::vector<std::uint64_t> _decoding;
    std::size_t _budget;
    int _depth = 0;
    bool _failed = false;
};

}  // namespace base
