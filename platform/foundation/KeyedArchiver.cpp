#include "platform/foundation/KeyedArchiver.h"

#include <unordered_map>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/BinaryPlistWriter.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistNode.h"
#include "platform/geometry/GeometryStrings.h"

namespace base {

namespace {

// The strings that every keyed archive holds, encoded once.
struct Presets {
    BinaryPlistWriter::Preset null = BinaryPlistWriter::preset(archive::nullEntry);
    BinaryPlistWriter::Preset classKey = BinaryPlistWriter::preset(archive::classKey);
    BinaryPlistWriter::Preset className = BinaryPlistWriter::preset(archive::classNameKey);
    BinaryPlistWriter::Preset classes = BinaryPlistWriter::preset(archive::classesKey);
    BinaryPlistWriter::Preset elements = BinaryPlistWriter::preset(archive::elementsKey);
    BinaryPlistWriter::Preset keys = BinaryPlistWriter::preset(archive::keysKey);
    BinaryPlistWriter::Preset time = BinaryPlistWriter::preset(archive::timeKey);
    BinaryPlistWriter::Preset archiverKey = BinaryPlistWriter::preset(archive::archiverKey);
    BinaryPlistWriter::Preset archiverName = BinaryPlistWriter::preset(archive::archiverName);
    BinaryPlistWriter::Preset version = BinaryPlistWriter::preset(archive::versionKey);
    BinaryPlistWriter::Preset top = BinaryPlistWriter::preset(archive::topKey);
    BinaryPlistWriter::Preset objects = BinaryPlistWriter::preset(archive::objectsKey);
};

const Presets& presets() {
    static const Presets strings;
    return strings;
}

}  // namespace

// The archive under construction, written straight into the objects of the binary property list. `objects`
// holds the plist reference of every entry of "$objects" by its archive index; an object's or a container's
// entry is reserved before its contents are encoded and filled in once they are. `fields` holds the keys and
// values of the dictionaries being encoded, each nested one after the one it sits in; `frames` says where
// each of them starts, the top level first.
struct KeyedArchiver::Tree {
    using Ref = BinaryPlistWriter::Ref;

    struct ObjectEntry {
        std::uint64_t id = 0;
        bool encoding = false;  // while its encodeWithCoder runs: meeting it again then is a cycle
    };

    BinaryPlistWriter writer;
    std::vector<Ref> objects;
    std::vector<std::pair<Ref, Ref>> fields;
    std::vector<std::size_t> frames{0};
    // The archive index of each string already in "$objects", by the plist reference of its text; 0 for none.
    std::vector<std::uint64_t> stringIds;
    std::optional<Ref> classKeyRef;
    // Objects are known by address, so every object written is held until the archive is finished: an object
    // made on the fly inside encodeWithCoder could otherwise die and a later one take its address, and the
    // archive would refer to the first in place of the second.
    // Most archives hold an object or two, which a short list finds faster than a hash table and without
    // allocating a node for each; past a few dozen objects the table takes over.
    static constexpr std::size_t objectsListed = 32;
    std::vector<std::pair<const Object*, ObjectEntry>> objectList;
    std::unordered_map<const Object*, ObjectEntry> objectIds;
    std::vector<ObjectPtr> written;

    ObjectEntry* findObject(const Object* object) {
        if (!objectIds.empty()) {
            auto it = objectIds.find(object);
            return it == objectIds.end() ? nullptr : &it->second;
        }
        for (auto& [o, entry] : objectList) {
            if (o == object) return &entry;
        }
        return nullptr;
    }
    void addObject(const Object* object, ObjectEntry entry) {
        if (objectIds.empty() && objectList.size() < objectsListed) {
            objectList.emplace_back(object, entry);
            return;
        }
        if (objectIds.empty()) objectIds.insert(objectList.begin(), objectList.end());
        objectIds.emplace(object, entry);
    }
    // The class names of the record being written, kept for the next record.
    std::vector<Ref> classNames;

    // The classes met, with the names recorded for each and the index of the class record in this archive
    // (0 before it is written). The names are looked up in the registry once and kept across archives until
    // a class is registered.
    struct ClassEntry {
        std::string name;
        std::vector<std::string> hierarchy;
        std::uint64_t id = 0;
    };
    static constexpr std::size_t classesKept = 64;
    std::vector<ClassEntry> classes;
    std::uint64_t classesRegistered = 0;

    ClassEntry& classEntry(const std::string& name) {
        const std::uint64_t registered = archive::registrationCount();
        if (registered != classesRegistered || classes.size() >= classesKept) {
            // Records already written in this archive are kept by index; only the cache goes.
            std::erase_if(classes, [](const ClassEntry& c) { return c.id == 0; });
            for (ClassEntry& c : classes) c.hierarchy = archive::classHierarchy(c.name);
            classesRegistered = registered;
        }
        for (ClassEntry& c : classes) {
            if (c.name == name) return c;
        }
        return classes.emplace_back(ClassEntry{name, archive::classHierarchy(name), 0});
    }

    // A store writes thousands of small archives in a row. Each archiver takes its tree from a stock kept per
    // thread and gives it back cleared, so that an archive allocates little beyond its result; trees that grew
    // large on a big archive are let go rather than kept.
    static constexpr std::size_t stockSize = 4;
    static constexpr std::size_t largestKept = std::size_t{1} << 16;

    static std::vector<std::unique_ptr<Tree>>& stock() {
        thread_local std::vector<std::unique_ptr<Tree>> trees;
        return trees;
    }

    static std::unique_ptr<Tree> take() {
        auto& trees = stock();
        if (trees.empty()) return std::make_unique<Tree>();
        std::unique_ptr<Tree> tree = std::move(trees.back());
        trees.pop_back();
        return tree;
    }

    static void giveBack(std::unique_ptr<Tree> tree) {
        auto& trees = stock();
        if (trees.size() >= stockSize || tree->writer.bufferBytes() > largestKept ||
            tree->objects.capacity() * sizeof(Ref) > largestKept)
            return;
        tree->clear();
        trees.push_back(std::move(tree));
    }

    void clear() {
        writer.clear();
        objects.clear();
        fields.clear();
        frames.assign(1, 0);
        stringIds.clear();
        classKeyRef.reset();
        objectList.clear();
        if (!objectIds.empty()) objectIds.clear();
        written.clear();
        for (ClassEntry& c : classes) c.id = 0;
    }

    Ref classKey() {
        if (!classKeyRef) classKeyRef = writer.string(presets().classKey);
        return *classKeyRef;
    }

    std::uint64_t append(Ref node) {
        objects.push_back(node);
        return objects.size() - 1;
    }
    std::uint64_t reserve() { return append(0); }
    Ref reference(std::uint64_t id) { return writer.uid(id); }

    // The dictionary of the innermost frame, which is closed.
    Ref closeFrame() {
        const std::size_t start = frames.back();
        frames.pop_back();
        const Ref node = writer.dictionary(std::span(fields).subspan(start));
        fields.resize(start);
        return node;
    }
};

KeyedArchiver::KeyedArchiver() : _tree(Tree::take()) { _tree->append(_tree->writer.string(presets().null)); }

KeyedArchiver::~KeyedArchiver() { Tree::giveBack(std::move(_tree)); }

std::optional<Data> KeyedArchiver::archivedDataWithRootObject(const Value& root) {
    KeyedArchiver archiver;
    archiver.encodeValue(root, rootKey);
    return archiver.encodedData();
}

void KeyedArchiver::fail(const std::string& reason) {
    if (!_failed) log("Error: could not archive: %s", reason.c_str());
    _failed = true;
}

void KeyedArchiver::put(std::string_view key, std::uint32_t node) {
    if (_failed || _finished) return;
    if (key.empty() || key.front() == '$' || !(BinaryPlistWriter::isPlainAscii(key) || plist::storableText(key))) {
        const std::string name(key.substr(0, key.find('\0')));
        fail("the key \"" + name + "\" is reserved or not storable");
        return;
    }
    // Equal keys share one string object, so a key written again is found by its reference and its value
    // replaced, as a dictionary does.
    const Tree::Ref keyRef = _tree->writer.string(key);
    auto& fields = _tree->fields;
    for (std::size_t i = fields.size(); i-- > _tree->frames.back();) {
        if (fields[i].first == keyRef) {
            fields[i].second = node;
            return;
        }
    }
    fields.emplace_back(keyRef, node);
}

void KeyedArchiver::encodeInteger(std::int64_t value, std::string_view forKey) {
    put(forKey, _tree->writer.integer(value));
}

void KeyedArchiver::encodeReal(double value, std::string_view forKey) { put(forKey, _tree->writer.real(value)); }

void KeyedArchiver::encodeBool(bool value, std::string_view forKey) { put(forKey, _tree->writer.boolean(value)); }

void KeyedArchiver::encodePoint(geom::Point value, std::string_view forKey) {
    encodeString(geom::stringFromPoint(value), forKey);
}

void KeyedArchiver::encodeSize(geom::Size value, std::string_view forKey) {
    encodeString(geom::stringFromSize(value), forKey);
}

void KeyedArchiver::encodeRect(const geom::Rect& value, std::string_view forKey) {
    encodeString(geom::stringFromRect(value), forKey);
}

void KeyedArchiver::encodeString(std::string_view value, std::string_view forKey) {
    put(forKey, _tree->reference(stringReference(value)));
}

void KeyedArchiver::encodeData(const Data& value, std::string_view forKey) {
    if (_failed) return;
    put(forKey, _tree->reference(_tree->append(_tree->writer.data(value))));
}

void KeyedArchiver::encodeObject(const ObjectPtr& value, std::string_view forKey) {
    put(forKey, _tree->reference(objectReference(value)));
}

void KeyedArchiver::encodeValue(const Value& value, std::string_view forKey) {
    put(forKey, _tree->reference(reference(value)));
}

std::uint64_t KeyedArchiver::stringReference(std::string_view text) {
    if (_failed) return 0;
    if (!BinaryPlistWriter::isPlainAscii(text) && !plist::storableText(text)) {
        fail("a string holds a NUL character or is not UTF-8");
        return 0;
    }
    const Tree::Ref node = _tree->writer.string(text);
    auto& ids = _tree->stringIds;
    if (node >= ids.size()) ids.resize(node + std::size_t{1}, 0);
    if (ids[node] == 0) ids[node] = _tree->append(node);
    return ids[node];
}

std::uint64_t KeyedArchiver::classReference(const std::string& name) {
    Tree::ClassEntry& entry = _tree->classEntry(name);
    if (entry.id) return entry.id;
    BinaryPlistWriter& writer = _tree->writer;
    std::vector<Tree::Ref>& classes = _tree->classNames;
    classes.clear();
    for (const std::string& c : entry.hierarchy) classes.push_back(writer.string(c));
    const Presets& strings = presets();
    const std::pair<Tree::Ref, Tree::Ref> record[] = {
        {writer.string(strings.className), writer.string(name)},
        {writer.string(strings.classes), writer.array(classes)},
    };
    entry.id = _tree->append(writer.dictionary(record));
    return entry.id;
}

std::uint64_t KeyedArchiver::objectReference(const ObjectPtr& object) {
    if (_failed || !object) return 0;
    if (const Tree::ObjectEntry* known = _tree->findObject(object.get())) {
        if (known->encoding) fail("the object graph has a cycle through " + object->className());
        return known->id;
    }
    const auto* archivable = dynamic_cast<const Archivable*>(object.get());
    const std::string name = object->className();
    if (archivable == nullptr) {
        fail("objects of class " + name + " cannot be archived");
        return 0;
    }
    if (name.empty() || !plist::storableText(name)) {
        fail("an object has no storable class name");
        return 0;
    }
    if (_depth >= maximumDepth) {
        fail("objects are nested too deeply");
        return 0;
    }
    const std::uint64_t id = _tree->reserve();
    _tree->addObject(object.get(), Tree::ObjectEntry{id, true});
    _tree->written.push_back(object);
    _tree->frames.push_back(_tree->fields.size());
    ++_depth;
    archivable->encodeWithCoder(*this);
    --_depth;
    // Looked up again: the objects met inside encodeWithCoder may have moved the entry.
    _tree->findObject(object.get())->encoding = false;
    // The class goes last, after the object's own keys, and its record after the objects they hold.
    _tree->fields.emplace_back(_tree->classKey(), _tree->reference(classReference(name)));
    _tree->objects[id] = _tree->closeFrame();
    return id;
}

std::uint64_t KeyedArchiver::reference(const Value& value) {
    if (_failed) return 0;
    BinaryPlistWriter& writer = _tree->writer;
    switch (value.type()) {
        case Value::Type::Nil:
            return 0;
        case Value::Type::Bool:
            return _tree->append(writer.boolean(*value.asBool()));
        case Value::Type::Integer:
            return _tree->append(writer.integer(*value.asInteger()));
        case Value::Type::Real:
            return _tree->append(writer.real(*value.asReal()));
        case Value::Type::String:
            return stringReference(*value.asString());
        case Value::Type::Data:
            return _tree->append(writer.data(*value.asData()));
        case Value::Type::Object:
            return objectReference(value.asObject());
        case Value::Type::Date:
        case Value::Type::Array:
        case Value::Type::Dictionary:
            break;
    }
    if (_depth >= maximumDepth) {
        fail("containers are nested too deeply");
        return 0;
    }
    const std::uint64_t id = _tree->reserve();
    ++_depth;
    std::vector<std::pair<Tree::Ref, Tree::Ref>> entry;
    auto classEntry = [&](std::string_view className) {
        return std::pair{_tree->classKey(), _tree->reference(classReference(std::string(className)))};
    };
    if (const auto date = value.asDate()) {
        entry.push_back(classEntry(archive::dateClass));
        entry.emplace_back(writer.string(presets().time), writer.real(date->secondsSinceReferenceDate));
    } else if (const Array* array = value.asArray()) {
        std::vector<Tree::Ref> elements;
        elements.reserve(array->size());
        for (const Value& element : *array) elements.push_back(_tree->reference(reference(element)));
        entry.emplace_back(writer.string(presets().elements), writer.array(elements));
        entry.push_back(classEntry(archive::arrayClass));
    } else if (const Dictionary* dictionary = value.asDictionary()) {
        std::vector<Tree::Ref> keys;
        std::vector<Tree::Ref> elements;
        keys.reserve(dictionary->size());
        elements.reserve(dictionary->size());
        for (const auto& [key, element] : *dictionary) {
            keys.push_back(_tree->reference(stringReference(key)));
            elements.push_back(_tree->reference(reference(element)));
        }
        entry.emplace_back(writer.string(presets().keys), writer.array(keys));
        entry.emplace_back(writer.string(presets().elements), writer.array(elements));
        entry.push_back(classEntry(archive::dictionaryClass));
    }
    --_depth;
    _tree->objects[id] = writer.dictionary(entry);
    return id;
}

std::optional<Data> KeyedArchiver::encodedData() {
    if (_finished) {
        log("Error: could not archive: the archive was already finished");
        return std::nullopt;
    }
    _finished = true;
    if (_failed) return std::nullopt;
    BinaryPlistWriter& writer = _tree->writer;
    const Tree::Ref top = _tree->closeFrame();
    const Presets& strings = presets();
    const std::pair<Tree::Ref, Tree::Ref> root[] = {
        {writer.string(strings.archiverKey), writer.string(strings.archiverName)},
        {writer.string(strings.version), writer.integer(static_cast<std::int64_t>(archive::version))},
        {writer.string(strings.top), top},
        {writer.string(strings.objects), writer.array(_tree->objects)},
    };
    return writer.finish(writer.dictionary(root));
}

}  // namespace base
