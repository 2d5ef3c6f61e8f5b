/*
 * Reads a keyed archive back into values and objects. open() checks the property list and its
 * fixed top-level entries once; the decode calls then look keys up in the dictionary on top of a
 * stack, follow the reference found there into the object table and build the result through
 * valueAt(), which hands over to objectAt() or containerAt(). objectAt() runs the factory
 * registered for the class, and the factory calls the same decode methods with its own dictionary
 * on the stack. The first failure is logged and sticks: later lookups find nothing, so a running
 * factory can finish, and its result is dropped. The class registry is shared by the whole process
 * and also supplies the archiver with class hierarchies.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/foundation/BinaryPlistReader.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistNode.h"
#include "platform/geometry/GeometryStrings.h"

namespace base {

namespace {

// The superclasses serve both directions: classHierarchy() records them in new archives, and
// objectAt() accepts an object when one of them is allowed.
struct Registration {
    std::vector<std::string> superclasses;
    KeyedUnarchiver::Factory factory;
};

// The decoding factories by class name. Classes register once at start-up; the lock makes a late registration
// from another thread safe rather than a race.
class Registry {
public:
    // Built on first use, so classes can register from static initialisers of other source files
    // whatever order those run in.
    static Registry& shared() {
        static Registry registry;
        return registry;
    }

    // A second registration under the same name replaces the first. The count rises even then,
    // because the hierarchy may have changed. It is raised while the lock is held, so whoever sees
    // the new count and then calls find() gets the new registration.
    void add(std::string name, Registration registration) {
        std::lock_guard lock(_mutex);
        _classes[std::move(name)] = std::make_shared<const Registration>(std::move(registration));
        _count.fetch_add(1, std::memory_order_release);
    }

    std::uint64_t count() const { return _count.load(std::memory_order_acquire); }

    // Hands out shared ownership so that the factory can run after the lock is released. Decoding
    // nested objects comes back here from inside a factory, which would deadlock on this mutex if
    // it were still held, and a replacement made meanwhile does not destroy the factory that is
    // running.
    std::shared_ptr<const Registration> find(std::string_view name) const {
        std::lock_guard lock(_mutex);
        auto it = _classes.find(name);
        return it == _classes.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex _mutex;
    // std::less<> lets find() search by string_view without building a std::string.
    std::map<std::string, std::shared_ptr<const Registration>, std::less<>> _classes;
    std::atomic<std::uint64_t> _count{0};
};

// Entries of these classes are built by containerAt() and need neither a registration nor a place
// among the allowed classes; objects inside them still need both.
bool isContainerClass(std::string_view name) {
    return name == archive::arrayClass || name == archive::dictionaryClass || name == archive::dateClass;
}

}  // namespace

std::uint64_t archive::registrationCount() { return Registry::shared().count(); }

// The name itself comes first, then the registered superclasses in their given order: "B"
// registered with {"A"} gives {"B", "A"}. An unregistered name gives a list of just itself.
std::vector<std::string> archive::classHierarchy(const std::string& name) {
    std::vector<std::string> classes{name};
    if (auto registration = Registry::shared().find(name)) {
        classes.insert(classes.end(), registration->superclasses.begin(), registration->superclasses.end());
    }
    return classes;
}

// The archive's list. `stack` holds the dictionaries whose keys the decode calls read: the top level first,
// then the object whose factory is running.
struct KeyedUnarchiver::Tree {
    // The bytes, when the caller's may not outlive the unarchiver or when they were converted.
    Data owned;
    // Empty only until open() has settled which bytes to read, since those may be replaced by a
    // converted list on the way.
    std::optional<BinaryPlistReader> list;
    // The entries of "$objects" by archive index.
    std::span<const Ref> objects;
    // Holds at least the top level once open() succeeds, which keyed() relies on when it takes the
    // last element. Containers are not pushed, as their elements are reached by reference and not
    // by key.
    std::vector<Ref> stack;
};

// The name has to equal what className() returns for the objects, because that is what the
// archiver records. A factory that returns null makes the whole decoding fail.
void KeyedUnarchiver::registerClass(std::string name, std::vector<std::string> superclasses, Factory factory) {
    Registry::shared().add(std::move(name), Registration{std::move(superclasses), std::move(factory)});
}

// Copies the bytes, so the caller may drop them while the unarchiver is still in use.
std::unique_ptr<KeyedUnarchiver> KeyedUnarchiver::create(std::span<const std::uint8_t> data) {
    return open(data, Data(data.begin(), data.end()));
}

// With an empty `owned`, a binary archive is read in place and `data` must outlive the unarchiver.
// Problems are logged through `refuse`, since no unarchiver exists yet to carry the failure.
std::unique_ptr<KeyedUnarchiver> KeyedUnarchiver::open(std::span<const std::uint8_t> data, Data owned) {
    auto refuse = [](const std::string& reason) {
        log("Error: the archive is not readable: %s", reason.c_str());
        return nullptr;
    };
    auto tree = std::make_unique<Tree>();
    tree->owned = std::move(owned);
    std::span<const std::uint8_t> bytes = tree->owned.empty() ? data : std::span<const std::uint8_t>(tree->owned);
    // The archiver writes binary lists. An XML one is read by libplist, whose XML reader shares nothing, and
    // written again as a binary list for the one reader that the decoding runs on.
    if (!BinaryPlistReader::isBinary(bytes)) {
        plist::Node root = plist::parseXml(bytes, "the archive");
        if (!root) return nullptr;
        std::optional<Data> binary = plist::serialize(root.get(), true);
        if (!binary) return refuse("it cannot be converted");
        tree->owned = std::move(*binary);
        bytes = tree->owned;
    }
    std::string reason;
    tree->list = BinaryPlistReader::open(bytes, reason);
    if (!tree->list) return refuse(reason);
    const BinaryPlistReader& list = *tree->list;
    using Kind = BinaryPlistReader::Kind;
    const Ref root = list.top();
    if (list.kind(root) != Kind::Dictionary) return refuse("it is not a dictionary");
    // A missing key and a value of the wrong kind both come back as nothing, so one test at each
    // use covers the two.
    auto item = [&](const char* key, Kind kind) -> std::optional<Ref> {
        const std::optional<Ref> ref = list.find(root, key);
        return ref && list.kind(*ref) == kind ? ref : std::nullopt;
    };
    if (!item(archive::archiverKey, Kind::String)) return refuse("it names no archiver");
    const std::optional<Ref> version = item(archive::versionKey, Kind::Integer);
    if (!version || static_cast<std::uint64_t>(list.integer(*version)) != archive::version) {
        return refuse("its version is not 100000");
    }
    const std::optional<Ref> top = item(archive::topKey, Kind::Dictionary);
    const std::optional<Ref> objects = item(archive::objectsKey, Kind::Array);
    if (!top) return refuse("it has no top level");
    // Entry 0 has to be the null entry because the decode calls take reference 0 for nil without
    // looking at the table. The emptiness test must stay ahead of the reads of element 0.
    if (!objects || list.elements(*objects).empty() || list.kind(list.elements(*objects)[0]) != Kind::String ||
        list.string(list.elements(*objects)[0]) != archive::nullEntry) {
        return refuse("its object table is missing or does not start with \"$null\"");
    }
    tree->objects = list.elements(*objects);
    tree->stack.push_back(*top);
    // References let a small archive name the same array or string many times over. What decoding may
    // produce is therefore bounded by the archive's size, with room for the sharing of strings that an
    // honest archive does.
    const std::size_t budget = BinaryPlistReader::budgetFor(bytes.size());
    return std::unique_ptr<KeyedUnarchiver>(new KeyedUnarchiver(std::move(tree), budget));
}

KeyedUnarchiver::KeyedUnarchiver(std::unique_ptr<Tree> tree, std::size_t budget)
    : _tree(std::move(tree)), _budget(budget) {}

KeyedUnarchiver::~KeyedUnarchiver() = default;

// Nothing means failure, while a nil Value means that nil was archived.
std::optional<Value> KeyedUnarchiver::unarchivedValue(std::span<const std::uint8_t> data, AllowedClasses allowed) {
    // The bytes outlive this call, so the unarchiver reads them where they are.
    std::unique_ptr<KeyedUnarchiver> coder = open(data, {});
    if (!coder) return std::nullopt;
    // decodeValue() gives nil for a missing key, so a missing root has to be caught here to be
    // told apart from an archived nil.
    if (!coder->containsValueForKey(KeyedArchiver::rootKey)) {
        coder->fail("it has no root value");
        return std::nullopt;
    }
    Value root = coder->decodeValue(KeyedArchiver::rootKey, allowed);
    // A failed decoding also yields nil; only the flag distinguishes the two.
    if (coder->failed()) return std::nullopt;
    return root;
}

// Only the first reason is logged, as later ones tend to be consequences of it.
void KeyedUnarchiver::fail(const std::string& reason) {
    if (!_failed) {
        // Reasons quote keys and class names from the archive; control characters among them would break the
        // one line that a failure is reported in.
        std::string line = reason;
        for (char& c : line) {
            // The cast matters where char is signed: the UTF-8 byte 0xC3 would read as -61, fall
            // below 0x20 and be replaced.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        log("Error: the archive is not readable: %s", line.c_str());
    }
    _failed = true;
}

// Charges decoded output against the budget: a unit per byte of string or data, one per container
// and one per reference in its lists. Nothing is refunded, so the budget spans all decode calls on
// this unarchiver. The comparison comes before the subtraction because the unsigned budget would
// otherwise wrap round to a huge value.
bool KeyedUnarchiver::spend(std::size_t amount) {
    if (amount > _budget) {
        fail("it expands far beyond its own size");
        return false;
    }
    _budget -= amount;
    return true;
}

// Reads from the innermost dictionary only: inside a factory that is the object's own, otherwise
// the top level. After a failure each key looks absent.
std::optional<KeyedUnarchiver::Ref> KeyedUnarchiver::keyed(std::string_view key) const {
    if (_failed) return std::nullopt;
    return _tree->list->find(_tree->stack.back(), key);
}

// Tests presence alone, so a key whose value is a reference to "$null" counts as contained.
bool KeyedUnarchiver::containsValueForKey(std::string_view key) const { return keyed(key).has_value(); }

// Every index taken from the archive must pass this check before it is used: with three table
// entries, 0 to 2 are valid and 3 fails. The cast follows the check, so a large value cannot be
// cut down to a valid index where size_t is narrower.
std::optional<KeyedUnarchiver::Ref> KeyedUnarchiver::entry(std::uint64_t uid) {
    if (uid >= _tree->objects.size()) {
        fail("a reference points past the end of the object table");
        return std::nullopt;
    }
    return _tree->objects[static_cast<std::size_t>(uid)];
}

// An absent key gives nothing without failing; a value that is not a reference fails. `what`
// completes the message. Callers deal with reference 0 themselves.
std::optional<std::uint64_t> KeyedUnarchiver::uidUnder(std::string_view key, const char* what) {
    const std::optional<Ref> node = keyed(key);
    if (!node) return std::nullopt;
    if (_tree->list->kind(*node) != BinaryPlistReader::Kind::Uid) {
        fail("the value under \"" + std::string(key) + "\" is not " + what);
        return std::nullopt;
    }
    return _tree->list->uid(*node);
}

// A missing key gives 0 without a failure.
std::int64_t KeyedUnarchiver::decodeInteger(std::string_view key) {
    const std::optional<Ref> node = keyed(key);
    if (!node) return 0;
    // Integers are returned directly because a detour through double loses digits past 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (_tree->list->kind(*node) == BinaryPlistReader::Kind::Integer) return _tree->list->integer(*node);
    const std::optional<double> v = number(key);
    // 2^63 is the first double past the range; the comparison keeps the conversion defined.
    if (v && std::isfinite(*v) && *v >= -9223372036854775808.0 && *v < 9223372036854775808.0) {
        // The conversion drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(*v);
    }
    // With no number here, number() has already failed, so only an unsuitable one is left to
    // report.
    if (v) fail("the number under \"" + std::string(key) + "\" does not fit an integer");
    return 0;
}

// Distinguishes a missing key, which gives nothing quietly, from a value that is not numeric,
// which fails the archive.
std::optional<double> KeyedUnarchiver::number(std::string_view key) {
    const std::optional<Ref> node = keyed(key);
    if (!node) return std::nullopt;
    const std::optional<Value> value = _tree->list->number(*node);
    if (!value) fail("the value under \"" + std::string(key) + "\" is not a number");
    return value ? std::optional(value->doubleValue()) : std::nullopt;
}

double KeyedUnarchiver::decodeReal(std::string_view key) { return number(key).value_or(0.0); }

// Any number other than zero reads as true, so a real 0.5 does too; a missing key reads as false.
bool KeyedUnarchiver::decodeBool(std::string_view key) { return number(key).value_or(0.0) != 0.0; }

// Each call makes a new copy and pays for it, even for an entry read before: a 1000-byte string
// referenced 50 times costs 50000 of the budget.
std::optional<std::string> KeyedUnarchiver::stringAt(std::uint64_t uid) {
    const std::optional<Ref> node = entry(uid);
    if (!node) return std::nullopt;
    if (_tree->list->kind(*node) != BinaryPlistReader::Kind::String) {
        fail("a reference that should name a string names something else");
        return std::nullopt;
    }
    const std::string_view text = _tree->list->string(*node);
    if (!spend(text.size())) return std::nullopt;
    return std::string(text);
}

// A missing key, an archived null and a failure all give nothing; failed() tells the last one
// apart.
std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) {
    const std::optional<std::uint64_t> uid = uidUnder(key, "a string");
    if (!uid || *uid == 0) return std::nullopt;
    return stringAt(*uid);
}

// Geometry travels as text, so this and the two calls below go through decodeString(). A missing
// key or a null gives a value-initialised result.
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
    // No class is allowed here, so an object standing in place of the data is refused before its
    // factory runs.
    const Value value = valueAt(*uid, {});
    if (_failed) return std::nullopt;
    if (const Data* data = value.asData()) return *data;
    fail("the value under \"" + std::string(key) + "\" is not data");
    return std::nullopt;
}

// `allowed` covers the object itself and, where the entry is a container, its elements. What the
// object's factory decodes is checked against the classes that the factory passes.
ObjectPtr KeyedUnarchiver::decodeObject(std::string_view key, AllowedClasses allowed) {
    const std::optional<std::uint64_t> uid = uidUnder(key, "an object");
    if (!uid || *uid == 0) return nullptr;
    const Value value = valueAt(*uid, allowed);
    if (_failed) return nullptr;
    if (!value.isObject()) fail("the value under \"" + std::string(key) + "\" is not an object");
    return value.asObject();
}

Value KeyedUnarchiver::decodeValue(std::string_view key, AllowedClasses allowed) {
    const std::optional<Ref> node = keyed(key);
    if (!node) return Value();
    // Numbers occur in two forms: encodeInteger(), encodeReal() and encodeBool() put them inline
    // under the key, while encodeValue() puts a reference to a table entry. The inline form is
    // tried first, because uidUnder() would fail on it.
    if (std::optional<Value> number = _tree->list->number(*node)) return std::move(*number);
    const std::optional<std::uint64_t> uid = uidUnder(key, "a value");
    if (!uid) return Value();
    Value value = valueAt(*uid, allowed);
    return _failed ? Value() : value;
}

// Nothing stands for a missing key, nil or a failure; an archived empty array comes back as an
// empty Array.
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

// `_decoding` lists only the entries on the path from the current decode call down to here. An
// entry referenced twice side by side is therefore not taken for a cycle. The nesting limit keeps
// the list short enough for a linear search.
bool KeyedUnarchiver::decoding(std::uint64_t uid) const {
    return std::find(_decoding.begin(), _decoding.end(), uid) != _decoding.end();
}

// Returns the class name recorded for a dictionary entry. The result is kept by the index of the
// class record, so many objects of one class have their record checked once. The view refers to
// text held by the list and stays valid as long as the tree does.
std::optional<std::string_view> KeyedUnarchiver::classOf(Ref node) {
    using Kind = BinaryPlistReader::Kind;
    const BinaryPlistReader& list = *_tree->list;
    const std::optional<Ref> reference = list.find(node, archive::classKey);
    if (!reference || list.kind(*reference) != Kind::Uid) {
        fail("an object has no class record");
        return std::nullopt;
    }
    const std::uint64_t uid = list.uid(*reference);
    if (const std::string_view* known = _classNames.find(uid)) return *known;
    const std::optional<Ref> record = entry(uid);
    if (!record) return std::nullopt;
    std::optional<Ref> name;
    std::optional<Ref> classes;
    if (list.kind(*record) == Kind::Dictionary) {
        name = list.find(*record, archive::classNameKey);
        classes = list.find(*record, archive::classesKey);
    }
    bool wellFormed = name && list.kind(*name) == Kind::String && !list.string(*name).empty() && classes &&
                      list.kind(*classes) == Kind::Array;
    if (wellFormed) {
        // The recorded superclasses are checked for form only; objectAt() decides by the
        // superclasses in the registry, not by what the archive claims.
        for (Ref superclass : list.elements(*classes)) wellFormed = wellFormed && list.kind(superclass) == Kind::String;
    }
    if (!wellFormed) {
        fail("a class record is malformed");
        return std::nullopt;
    }
    const std::string_view className = list.string(*name);
    _classNames.add(uid, className);
    return className;
}

// All references are resolved here. Reference 0 is nil, and so is the result of a failure, so
// callers have to look at `_failed` to tell them apart. A reference that stands directly in the
// table is refused by the default case.
Value KeyedUnarchiver::valueAt(std::uint64_t uid, AllowedClasses allowed) {
    using Kind = BinaryPlistReader::Kind;
    if (_failed || uid == 0) return Value();
    const std::optional<Ref> node = entry(uid);
    if (!node) return Value();
    const BinaryPlistReader& list = *_tree->list;
    switch (list.kind(*node)) {
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real:
            return *list.number(*node);
        case Kind::String: {
            std::optional<std::string> text = stringAt(uid);
            return text ? Value(std::move(*text)) : Value();
        }
        case Kind::Data: {
            const std::span<const std::uint8_t> bytes = list.data(*node);
            if (!spend(bytes.size())) return Value();
            return Value(Data(bytes.begin(), bytes.end()));
        }
        case Kind::Dictionary: {
            const std::optional<std::string_view> name = classOf(*node);
            if (!name) return Value();
            if (!isContainerClass(*name)) return objectAt(uid, *node, *name, allowed);
            if (decoding(uid)) {
                fail("a container holds itself");
                return Value();
            }
            // Marked for as long as the elements are decoded, so an array that contains itself,
            // directly or through others, is met again by the test above. Containers are not
            // remembered afterwards: one referenced twice is built twice.
            _decoding.push_back(uid);
            Value container = containerAt(*node, *name, allowed);
            _decoding.pop_back();
            return container;
        }
        default:
            fail("the object table holds an entry of an unexpected type");
            return Value();
    }
}

Value KeyedUnarchiver::objectAt(std::uint64_t uid, Ref node, std::string_view className, AllowedClasses allowed) {
    // Returning the object made earlier keeps sharing intact: two references to one entry give the
    // same object.
    if (const ObjectPtr* known = _objects.find(uid)) return Value(*known);
    // An object is remembered only when its factory has finished, so meeting it unfinished means
    // that it is being decoded further up the call chain.
    if (decoding(uid)) {
        fail("the objects form a cycle through " + std::string(className));
        return Value();
    }
    const std::shared_ptr<const Registration> registration = Registry::shared().find(className);
    if (!registration) {
        fail("the class " + std::string(className) + " is not known");
        return Value();
    }
    // The class itself or one registered superclass is enough: "B" registered with {"A"} passes
    // where "A" is allowed and fails where only "C" is. This is settled before the factory runs.
    bool permitted = allowed.contains(className);
    for (const std::string& superclass : registration->superclasses)
        permitted = permitted || allowed.contains(superclass);
    if (!permitted) {
        fail("the class " + std::string(className) + " is not allowed here");
        return Value();
    }
    // Objects and containers share this counter, so 256 levels of any mixture decode and the next
    // is refused. It bounds the recursion, which would otherwise go as deep as the archive asks.
    if (_depth >= KeyedArchiver::maximumDepth) {
        fail("objects are nested too deeply");
        return Value();
    }
    // The factory's decode calls read `node` only because it is pushed here. All three changes are
    // undone before any result is examined, so a failure leaves the state balanced too.
    _decoding.push_back(uid);
    _tree->stack.push_back(node);
    ++_depth;
    ObjectPtr object = registration->factory(*this);
    --_depth;
    _tree->stack.pop_back();
    _decoding.pop_back();
    // Tested before the object is, because a factory can return one that was filled from lookups
    // cut short by a failure.
    if (_failed) return Value();
    if (!object) {
        fail("an object of class " + std::string(className) + " could not be made");
        return Value();
    }
    _objects.add(uid, object);
    return Value(std::move(object));
}

Value KeyedUnarchiver::containerAt(Ref node, std::string_view className, AllowedClasses allowed) {
    using Kind = BinaryPlistReader::Kind;
    const BinaryPlistReader& list = *_tree->list;
    if (_depth >= KeyedArchiver::maximumDepth) {
        fail("containers are nested too deeply");
        return Value();
    }
    // The container itself costs one unit, so that empty ones are not free: an array with 1000
    // references to one empty array costs 1 + 1000 + 1000 = 2001.
    if (!spend(1)) return Value();
    if (className == archive::dateClass) {
        const std::optional<Ref> time = list.find(node, archive::timeKey);
        // The archiver writes the time as a real, and an integer in its place is refused.
        if (!time || list.kind(*time) != Kind::Real) {
            fail("a date has no time");
            return Value();
        }
        return Value(Date{list.real(*time)});
    }
    // Elements are references; anything else in their place is a lie about the structure.
    auto referencesUnder = [&](const char* key) -> std::optional<std::span<const Ref>> {
        const std::optional<Ref> items = list.find(node, key);
        if (!items || list.kind(*items) != Kind::Array) {
            fail("a container has no list of " + std::string(key));
            return std::nullopt;
        }
        const std::span<const Ref> refs = list.elements(*items);
        for (Ref item : refs) {
            if (list.kind(item) != Kind::Uid) {
                fail("a container holds something other than references");
                return std::nullopt;
            }
        }
        // Paid before the caller reserves room for the elements, so the allocation is covered by
        // the budget.
        if (!spend(refs.size())) return std::nullopt;
        return refs;
    };
    const std::optional<std::span<const Ref>> elements = referencesUnder(archive::elementsKey);
    if (!elements) return Value();
    // Raised only after the early returns above. From here on failures leave the loops instead of
    // returning, so the decrement at the end is always reached.
    ++_depth;
    Value result;
    if (className == archive::arrayClass) {
        Array array;
        array.reserve(elements->size());
        // A reference to "$null" becomes a nil element, which keeps the positions of the others.
        for (std::size_t i = 0; i < elements->size() && !_failed; ++i)
            array.push_back(valueAt(list.uid((*elements)[i]), allowed));
        result = std::move(array);
    } else {
        const std::optional<std::span<const Ref>> keys = referencesUnder(archive::keysKey);
        // The failure also stops the loop below before its first step, so it cannot index past the
        // end of a shorter key list.
        if (keys && keys->size() != elements->size()) fail("a dictionary has more keys than values or fewer");
        Dictionary dictionary;
        for (std::size_t i = 0; keys && i < elements->size() && !_failed; ++i) {
            const std::uint64_t keyUid = list.uid((*keys)[i]);
            // Entry 0 is itself a string, so without this test a null key would be read as the
            // text "$null".
            std::optional<std::string> key = keyUid == 0 ? std::nullopt : stringAt(keyUid);
            if (!key) {
                fail("a dictionary key is not a string");
                break;
            }
            Value value = valueAt(list.uid((*elements)[i]), allowed);
            // emplace() keeps the first value when a key repeats; the archive is refused rather
            // than losing the second one silently.
            if (!dictionary.emplace(std::move(*key), std::move(value)).second) fail("a dictionary repeats a key");
        }
        result = std::move(dictionary);
    }
    --_depth;
    // A partly filled container is dropped when anything inside it failed.
    return _failed ? Value() : result;
}

}  // namespace base
