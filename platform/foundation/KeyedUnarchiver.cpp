#include "platform/foundation/KeyedUnarchiver.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistNode.h"
#include "platform/geometry/GeometryStrings.h"

namespace base {

namespace {

struct Registration {
    std::vector<std::string> superclasses;
    KeyedUnarchiver::Factory factory;
};

// The decoding factories by class name. Classes register once at start-up; the lock makes a late registration
// from another thread safe rather than a race.
class Registry {
public:
    static Registry& shared() {
        static Registry registry;
        return registry;
    }

    void add(std::string name, Registration registration) {
        std::lock_guard lock(_mutex);
        _classes[std::move(name)] = std::make_shared<const Registration>(std::move(registration));
        _count.fetch_add(1, std::memory_order_release);
    }

    std::uint64_t count() const { return _count.load(std::memory_order_acquire); }

    std::shared_ptr<const Registration> find(std::string_view name) const {
        std::lock_guard lock(_mutex);
        auto it = _classes.find(name);
        return it == _classes.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::shared_ptr<const Registration>, std::less<>> _classes;
    std::atomic<std::uint64_t> _count{0};
};

bool isContainerClass(std::string_view name) {
    return name == archive::arrayClass || name == archive::dictionaryClass || name == archive::dateClass;
}

}  // namespace

std::uint64_t archive::registrationCount() { return Registry::shared().count(); }

std::vector<std::string> archive::classHierarchy(const std::string& name) {
    std::vector<std::string> classes{name};
    if (auto registration = Registry::shared().find(name)) {
        classes.insert(classes.end(), registration->superclasses.begin(), registration->superclasses.end());
    }
    return classes;
}

// The parsed archive. `stack` holds the dictionaries whose keys the decode calls read: the top level first,
// then the object whose factory is running.
struct KeyedUnarchiver::Tree {
    plist::Node root;
    // The entries of "$objects" by index: libplist walks its arrays from the front to find an item.
    std::vector<plist_t> objects;
    std::vector<plist_t> stack;
};

namespace {

// The items of a libplist array in order, taken in one walk.
std::vector<plist_t> itemsOf(plist_t array) {
    std::vector<plist_t> items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter it = nullptr;
    plist_array_new_iter(array, &it);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, it, &item);
        if (item == nullptr) break;
        items.push_back(item);
    }
    std::free(it);
    return items;
}

}  // namespace

void KeyedUnarchiver::registerClass(std::string name, std::vector<std::string> superclasses, Factory factory) {
    Registry::shared().add(std::move(name), Registration{std::move(superclasses), std::move(factory)});
}

std::unique_ptr<KeyedUnarchiver> KeyedUnarchiver::create(std::span<const std::uint8_t> data) {
    plist::Node root = plist::parse(data, "the archive");
    if (!root) return nullptr;
    auto refuse = [](const char* reason) {
        log("Error: the archive is not readable: %s", reason);
        return nullptr;
    };
    if (plist_get_node_type(root.get()) != PLIST_DICT) return refuse("it is not a dictionary");
    if (!plist::stringOf(plist_dict_get_item(root.get(), archive::archiverKey))) return refuse("it names no archiver");
    plist_t version = plist_dict_get_item(root.get(), archive::versionKey);
    if (version == nullptr || plist_get_node_type(version) != PLIST_UINT ||
        static_cast<std::uint64_t>(plist::integerOf(version)) != archive::version) {
        return refuse("its version is not 100000");
    }
    plist_t top = plist_dict_get_item(root.get(), archive::topKey);
    plist_t objects = plist_dict_get_item(root.get(), archive::objectsKey);
    if (top == nullptr || plist_get_node_type(top) != PLIST_DICT) return refuse("it has no top level");
    if (objects == nullptr || plist_get_node_type(objects) != PLIST_ARRAY || plist_array_get_size(objects) == 0 ||
        plist::stringOf(plist_array_get_item(objects, 0)) != archive::nullEntry) {
        return refuse("its object table is missing or does not start with \"$null\"");
    }
    auto tree = std::make_unique<Tree>();
    tree->objects = itemsOf(objects);
    tree->stack.push_back(top);
    tree->root = std::move(root);
    // References let a small archive name the same array or string many times over. What decoding may
    // produce is therefore bounded by the archive's size, with room for the sharing of strings that an
    // honest archive does.
    const std::size_t budget = data.size() * 64 + (std::size_t{1} << 16);
    return std::unique_ptr<KeyedUnarchiver>(new KeyedUnarchiver(std::move(tree), budget));
}

KeyedUnarchiver::KeyedUnarchiver(std::unique_ptr<Tree> tree, std::size_t budget)
    : _tree(std::move(tree)), _budget(budget) {}

KeyedUnarchiver::~KeyedUnarchiver() = default;

std::optional<Value> KeyedUnarchiver::unarchivedValue(std::span<const std::uint8_t> data, AllowedClasses allowed) {
    std::unique_ptr<KeyedUnarchiver> coder = create(data);
    if (!coder) return std::nullopt;
    if (!coder->containsValueForKey(KeyedArchiver::rootKey)) {
        coder->fail("it has no root value");
        return std::nullopt;
    }
    Value root = coder->decodeValue(KeyedArchiver::rootKey, allowed);
    if (coder->failed()) return std::nullopt;
    return root;
}

void KeyedUnarchiver::fail(const std::string& reason) {
    if (!_failed) {
        // Reasons quote keys and class names from the archive; control characters among them would break the
        // one line that a failure is reported in.
        std::string line = reason;
        for (char& c : line) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        log("Error: the archive is not readable: %s", line.c_str());
    }
    _failed = true;
}

bool KeyedUnarchiver::spend(std::size_t amount) {
    if (amount > _budget) {
        fail("it expands far beyond its own size");
        return false;
    }
    _budget -= amount;
    return true;
}

void* KeyedUnarchiver::keyed(std::string_view key) const {
    if (_failed || !plist::storableText(key)) return nullptr;
    return plist_dict_get_item(_tree->stack.back(), std::string(key).c_str());
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const { return keyed(key) != nullptr; }

void* KeyedUnarchiver::entry(std::uint64_t uid) {
    if (uid >= _tree->objects.size()) {
        fail("a reference points past the end of the object table");
        return nullptr;
    }
    return _tree->objects[static_cast<std::size_t>(uid)];
}

std::optional<std::uint64_t> KeyedUnarchiver::uidUnder(std::string_view key, const char* what) {
    plist_t node = keyed(key);
    if (node == nullptr) return std::nullopt;
    if (plist_get_node_type(node) != PLIST_UID) {
        fail("the value under \"" + std::string(key) + "\" is not " + what);
        return std::nullopt;
    }
    std::uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

std::int64_t KeyedUnarchiver::decodeInteger(std::string_view key) {
    plist_t node = keyed(key);
    if (node == nullptr) return 0;
    if (plist_get_node_type(node) == PLIST_UINT) return plist::integerOf(node);
    const std::optional<double> v = number(key);
    // 2^63 is the first double past the range; the comparison keeps the conversion defined.
    if (v && std::isfinite(*v) && *v >= -9223372036854775808.0 && *v < 9223372036854775808.0) {
        return static_cast<std::int64_t>(*v);
    }
    if (v) fail("the number under \"" + std::string(key) + "\" does not fit an integer");
    return 0;
}

std::optional<double> KeyedUnarchiver::number(std::string_view key) {
    plist_t node = keyed(key);
    if (node == nullptr) return std::nullopt;
    const std::optional<Value> value = plist::numberOf(node);
    if (!value) fail("the value under \"" + std::string(key) + "\" is not a number");
    return value ? std::optional(value->doubleValue()) : std::nullopt;
}

double KeyedUnarchiver::decodeReal(std::string_view key) { return number(key).value_or(0.0); }

bool KeyedUnarchiver::decodeBool(std::string_view key) { return number(key).value_or(0.0) != 0.0; }

std::optional<std::string> KeyedUnarchiver::stringAt(std::uint64_t uid) {
    plist_t node = entry(uid);
    if (node == nullptr) return std::nullopt;
    std::optional<std::string> text = plist::stringOf(node);
    if (!text) {
        fail("a reference that should name a string names something else");
        return std::nullopt;
    }
    if (!spend(text->size())) return std::nullopt;
    return text;
}

std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) {
    const std::optional<std::uint64_t> uid = uidUnder(key, "a string");
    if (!uid || *uid == 0) return std::nullopt;
    return stringAt(*uid);
}

geom::Point KeyedUnarchiver::decodePoint(std::string_view key) {
    const std::optional<std::string> text = decodeString(key);
    return text ? geom::pointFromString(*text) : geom::Point{};
}

geom::Size KeyedUnarchiver::decodeSize(std::string_view key) {
    const std::optional<std::string> text = decodeString(key);
    return text ? geom::sizeFromString(*text) : geom::Size{};
}

geom::Rect KeyedUnarchiver::decodeRect(std::string_view key) {
    const std::optional<std::string> text = decodeString(key);
    return text ? geom::rectFromString(*text) : geom::Rect{};
}

std::optional<Data> KeyedUnarchiver::decodeData(std::string_view key) {
    const std::optional<std::uint64_t> uid = uidUnder(key, "data");
    if (!uid || *uid == 0) return std::nullopt;
    const Value value = valueAt(*uid, {});
    if (_failed) return std::nullopt;
    if (const Data* data = value.asData()) return *data;
    fail("the value under \"" + std::string(key) + "\" is not data");
    return std::nullopt;
}

ObjectPtr KeyedUnarchiver::decodeObject(std::string_view key, AllowedClasses allowed) {
    const std::optional<std::uint64_t> uid = uidUnder(key, "an object");
    if (!uid || *uid == 0) return nullptr;
    const Value value = valueAt(*uid, allowed);
    if (_failed) return nullptr;
    if (!value.isObject()) fail("the value under \"" + std::string(key) + "\" is not an object");
    return value.asObject();
}

Value KeyedUnarchiver::decodeValue(std::string_view key, AllowedClasses allowed) {
    plist_t node = keyed(key);
    if (node == nullptr) return Value();
    if (std::optional<Value> number = plist::numberOf(node)) return std::move(*number);
    const std::optional<std::uint64_t> uid = uidUnder(key, "a value");
    if (!uid) return Value();
    Value value = valueAt(*uid, allowed);
    return _failed ? Value() : value;
}

std::optional<Array> KeyedUnarchiver::decodeArray(std::string_view key, AllowedClasses allowed) {
    Value value = decodeValue(key, allowed);
    if (value.isNil()) return std::nullopt;
    if (Array* array = value.asArray()) return std::move(*array);
    fail("the value under \"" + std::string(key) + "\" is not an array");
    return std::nullopt;
}

std::optional<Dictionary> KeyedUnarchiver::decodeDictionary(std::string_view key, AllowedClasses allowed) {
    Value value = decodeValue(key, allowed);
    if (value.isNil()) return std::nullopt;
    if (Dictionary* dictionary = value.asDictionary()) return std::move(*dictionary);
    fail("the value under \"" + std::string(key) + "\" is not a dictionary");
    return std::nullopt;
}

const std::string* KeyedUnarchiver::classOf(void* node) {
    plist_t reference = plist_dict_get_item(node, archive::classKey);
    if (reference == nullptr || plist_get_node_type(reference) != PLIST_UID) {
        fail("an object has no class record");
        return nullptr;
    }
    std::uint64_t uid = 0;
    plist_get_uid_val(reference, &uid);
    if (auto it = _classNames.find(uid); it != _classNames.end()) return &it->second;
    plist_t record = entry(uid);
    if (record == nullptr) return nullptr;
    std::optional<std::string> name;
    if (plist_get_node_type(record) == PLIST_DICT)
        name = plist::stringOf(plist_dict_get_item(record, archive::classNameKey));
    plist_t classes = record ? plist_dict_get_item(record, archive::classesKey) : nullptr;
    bool wellFormed = name && !name->empty() && classes != nullptr && plist_get_node_type(classes) == PLIST_ARRAY;
    for (std::uint32_t i = 0; wellFormed && i < plist_array_get_size(classes); ++i) {
        wellFormed = plist::stringOf(plist_array_get_item(classes, i)).has_value();
    }
    if (!wellFormed) {
        fail("a class record is malformed");
        return nullptr;
    }
    return &_classNames.emplace(uid, std::move(*name)).first->second;
}

Value KeyedUnarchiver::valueAt(std::uint64_t uid, AllowedClasses allowed) {
    if (_failed || uid == 0) return Value();
    plist_t node = entry(uid);
    if (node == nullptr) return Value();
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
            return *plist::numberOf(node);
        case PLIST_STRING: {
            std::optional<std::string> text = stringAt(uid);
            return text ? Value(std::move(*text)) : Value();
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            if (!spend(static_cast<std::size_t>(length))) return Value();
            const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(Data(first, first + length));
        }
        case PLIST_DICT: {
            const std::string* name = classOf(node);
            if (name == nullptr) return Value();
            if (!isContainerClass(*name)) return objectAt(uid, node, *name, allowed);
            if (!_decoding.insert(uid).second) {
                fail("a container holds itself");
                return Value();
            }
            Value container = containerAt(node, *name, allowed);
            _decoding.erase(uid);
            return container;
        }
        default:
            fail("the object table holds an entry of an unexpected type");
            return Value();
    }
}

Value KeyedUnarchiver::objectAt(std::uint64_t uid, void* node, const std::string& className, AllowedClasses allowed) {
    if (auto it = _objects.find(uid); it != _objects.end()) return Value(it->second);
    if (_decoding.contains(uid)) {
        fail("the objects form a cycle through " + className);
        return Value();
    }
    const std::shared_ptr<const Registration> registration = Registry::shared().find(className);
    if (!registration) {
        fail("the class " + className + " is not known");
        return Value();
    }
    bool permitted = allowed.contains(className);
    for (const std::string& superclass : registration->superclasses)
        permitted = permitted || allowed.contains(superclass);
    if (!permitted) {
        fail("the class " + className + " is not allowed here");
        return Value();
    }
    if (_depth >= KeyedArchiver::maximumDepth) {
        fail("objects are nested too deeply");
        return Value();
    }
    _decoding.insert(uid);
    _tree->stack.push_back(node);
    ++_depth;
    ObjectPtr object = registration->factory(*this);
    --_depth;
    _tree->stack.pop_back();
    _decoding.erase(uid);
    if (_failed) return Value();
    if (!object) {
        fail("an object of class " + className + " could not be made");
        return Value();
    }
    _objects.emplace(uid, object);
    return Value(std::move(object));
}

Value KeyedUnarchiver::containerAt(void* node, const std::string& className, AllowedClasses allowed) {
    if (_depth >= KeyedArchiver::maximumDepth) {
        fail("containers are nested too deeply");
        return Value();
    }
    if (!spend(1)) return Value();
    if (className == archive::dateClass) {
        plist_t time = plist_dict_get_item(node, archive::timeKey);
        if (time == nullptr || plist_get_node_type(time) != PLIST_REAL) {
            fail("a date has no time");
            return Value();
        }
        double seconds = 0.0;
        plist_get_real_val(time, &seconds);
        return Value(Date{seconds});
    }
    // Elements are references; anything else in their place is a lie about the structure.
    auto referencesUnder = [&](const char* key) -> std::optional<std::vector<std::uint64_t>> {
        plist_t list = plist_dict_get_item(node, key);
        if (list == nullptr || plist_get_node_type(list) != PLIST_ARRAY) {
            fail("a container has no list of " + std::string(key));
            return std::nullopt;
        }
        std::vector<std::uint64_t> uids;
        for (plist_t item : itemsOf(list)) {
            if (plist_get_node_type(item) != PLIST_UID) {
                fail("a container holds something other than references");
                return std::nullopt;
            }
            plist_get_uid_val(item, &uids.emplace_back());
        }
        if (!spend(uids.size())) return std::nullopt;
        return uids;
    };
    const std::optional<std::vector<std::uint64_t>> elements = referencesUnder(archive::elementsKey);
    if (!elements) return Value();
    ++_depth;
    Value result;
    if (className == archive::arrayClass) {
        Array array;
        array.reserve(elements->size());
        for (std::size_t i = 0; i < elements->size() && !_failed; ++i)
            array.push_back(valueAt((*elements)[i], allowed));
        result = std::move(array);
    } else {
        const std::optional<std::vector<std::uint64_t>> keys = referencesUnder(archive::keysKey);
        if (keys && keys->size() != elements->size()) fail("a dictionary has more keys than values or fewer");
        Dictionary dictionary;
        for (std::size_t i = 0; keys && i < elements->size() && !_failed; ++i) {
            const std::uint64_t keyUid = (*keys)[i];
            std::optional<std::string> key = keyUid == 0 ? std::nullopt : stringAt(keyUid);
            if (!key) {
                fail("a dictionary key is not a string");
                break;
            }
            Value value = valueAt((*elements)[i], allowed);
            if (!dictionary.emplace(std::move(*key), std::move(value)).second) fail("a dictionary repeats a key");
        }
        result = std::move(dictionary);
    }
    --_depth;
    return _failed ? Value() : result;
}

}  // namespace base
