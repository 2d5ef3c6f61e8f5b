#include "platform/foundation/KeyedArchiver.h"

#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistNode.h"
#include "platform/geometry/GeometryStrings.h"

namespace base {

// The property-list tree under construction. The dictionaries on `stack` are owned by `objects` (or are
// `top`); the last one is the object being encoded.
struct KeyedArchiver::Tree {
    plist::Node objects{plist_new_array()};
    plist::Node top{plist_new_dict()};
    std::vector<plist_t> stack;
    std::uint64_t count = 0;

    std::uint64_t append(plist_t node) {
        plist_array_append_item(objects.get(), node);
        return count++;
    }
};

KeyedArchiver::KeyedArchiver() : _tree(std::make_unique<Tree>()) {
    _tree->append(plist_new_string(archive::nullEntry));
    _tree->stack.push_back(_tree->top.get());
}

KeyedArchiver::~KeyedArchiver() = default;

std::optional<Data> KeyedArchiver::archivedDataWithRootObject(const Value& root) {
    KeyedArchiver archiver;
    archiver.encodeValue(root, rootKey);
    return archiver.encodedData();
}

void KeyedArchiver::fail(const std::string& reason) {
    if (!_failed) log("Error: could not archive: %s", reason.c_str());
    _failed = true;
}

void KeyedArchiver::put(std::string_view key, plist_t node) {
    plist::Node owned(node);
    if (_failed || _finished) return;
    const std::string name(key);
    if (name.empty() || name.front() == '$' || !plist::storableText(name)) {
        fail("the key \"" + name.substr(0, name.find('\0')) + "\" is reserved or not storable");
        return;
    }
    plist_dict_set_item(_tree->stack.back(), name.c_str(), owned.release());
}

void KeyedArchiver::encodeInteger(std::int64_t value, std::string_view forKey) {
    put(forKey, plist_new_uint(static_cast<std::uint64_t>(value)));
}

void KeyedArchiver::encodeReal(double value, std::string_view forKey) { put(forKey, plist_new_real(value)); }

void KeyedArchiver::encodeBool(bool value, std::string_view forKey) { put(forKey, plist_new_bool(value ? 1 : 0)); }

void KeyedArchiver::encodePoint(geom::Point value, std::string_view forKey) {
    put(forKey, plist_new_uid(stringReference(geom::stringFromPoint(value))));
}

void KeyedArchiver::encodeSize(geom::Size value, std::string_view forKey) {
    put(forKey, plist_new_uid(stringReference(geom::stringFromSize(value))));
}

void KeyedArchiver::encodeRect(const geom::Rect& value, std::string_view forKey) {
    put(forKey, plist_new_uid(stringReference(geom::stringFromRect(value))));
}

void KeyedArchiver::encodeString(std::string_view value, std::string_view forKey) {
    put(forKey, plist_new_uid(stringReference(std::string(value))));
}

void KeyedArchiver::encodeData(const Data& value, std::string_view forKey) { encodeValue(value, forKey); }

void KeyedArchiver::encodeObject(const ObjectPtr& value, std::string_view forKey) {
    put(forKey, plist_new_uid(objectReference(value)));
}

void KeyedArchiver::encodeValue(const Value& value, std::string_view forKey) {
    put(forKey, plist_new_uid(reference(value)));
}

std::uint64_t KeyedArchiver::stringReference(const std::string& text) {
    if (_failed) return 0;
    if (!plist::storableText(text)) {
        fail("a string holds a NUL character or is not UTF-8");
        return 0;
    }
    auto [it, added] = _stringIds.try_emplace(text, 0);
    if (added) it->second = _tree->append(plist_new_string(text.c_str()));
    return it->second;
}

std::uint64_t KeyedArchiver::classReference(const std::string& name) {
    auto it = _classIds.find(name);
    if (it != _classIds.end()) return it->second;
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, archive::classNameKey, plist_new_string(name.c_str()));
    plist_t classes = plist_new_array();
    for (const std::string& c : archive::classHierarchy(name))
        plist_array_append_item(classes, plist_new_string(c.c_str()));
    plist_dict_set_item(record, archive::classesKey, classes);
    const std::uint64_t id = _tree->append(record);
    _classIds.emplace(name, id);
    return id;
}

std::uint64_t KeyedArchiver::objectReference(const ObjectPtr& object) {
    if (_failed || !object) return 0;
    if (auto it = _objectIds.find(object.get()); it != _objectIds.end()) {
        if (_encoding.contains(object.get())) fail("the object graph has a cycle through " + object->className());
        return it->second;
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
    plist_t entry = plist_new_dict();
    const std::uint64_t id = _tree->append(entry);
    _objectIds.emplace(object.get(), id);
    _written.push_back(object);
    _encoding.insert(object.get());
    _tree->stack.push_back(entry);
    ++_depth;
    archivable->encodeWithCoder(*this);
    --_depth;
    _tree->stack.pop_back();
    _encoding.erase(object.get());
    plist_dict_set_item(entry, archive::classKey, plist_new_uid(classReference(name)));
    return id;
}

std::uint64_t KeyedArchiver::reference(const Value& value) {
    if (_failed) return 0;
    switch (value.type()) {
        case Value::Type::Nil:
            return 0;
        case Value::Type::Bool:
            return _tree->append(plist_new_bool(*value.asBool() ? 1 : 0));
        case Value::Type::Integer:
            return _tree->append(plist_new_uint(static_cast<std::uint64_t>(*value.asInteger())));
        case Value::Type::Real:
            return _tree->append(plist_new_real(*value.asReal()));
        case Value::Type::String:
            return stringReference(*value.asString());
        case Value::Type::Data: {
            const Data& data = *value.asData();
            return _tree->append(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
        }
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
    plist_t entry = plist_new_dict();
    const std::uint64_t id = _tree->append(entry);
    ++_depth;
    if (const auto date = value.asDate()) {
        plist_dict_set_item(entry, archive::classKey, plist_new_uid(classReference(std::string(archive::dateClass))));
        plist_dict_set_item(entry, archive::timeKey, plist_new_real(date->secondsSinceReferenceDate));
    } else if (const Array* array = value.asArray()) {
        plist_t elements = plist_new_array();
        plist_dict_set_item(entry, archive::elementsKey, elements);
        for (const Value& element : *array) plist_array_append_item(elements, plist_new_uid(reference(element)));
        plist_dict_set_item(entry, archive::classKey, plist_new_uid(classReference(std::string(archive::arrayClass))));
    } else if (const Dictionary* dictionary = value.asDictionary()) {
        plist_t keys = plist_new_array();
        plist_t elements = plist_new_array();
        plist_dict_set_item(entry, archive::keysKey, keys);
        plist_dict_set_item(entry, archive::elementsKey, elements);
        for (const auto& [key, element] : *dictionary) {
            plist_array_append_item(keys, plist_new_uid(stringReference(key)));
            plist_array_append_item(elements, plist_new_uid(reference(element)));
        }
        plist_dict_set_item(entry, archive::classKey,
                            plist_new_uid(classReference(std::string(archive::dictionaryClass))));
    }
    --_depth;
    return id;
}

std::optional<Data> KeyedArchiver::encodedData() {
    if (_finished) {
        log("Error: could not archive: the archive was already finished");
        return std::nullopt;
    }
    _finished = true;
    if (_failed) return std::nullopt;
    plist::Node root(plist_new_dict());
    plist_dict_set_item(root.get(), archive::archiverKey, plist_new_string(archive::archiverName));
    plist_dict_set_item(root.get(), archive::versionKey, plist_new_uint(archive::version));
    plist_dict_set_item(root.get(), archive::topKey, _tree->top.release());
    plist_dict_set_item(root.get(), archive::objectsKey, _tree->objects.release());
    _tree->stack.clear();
    std::optional<Data> bytes = plist::serialize(root.get(), true);
    if (!bytes) log("Error: could not archive: the property list could not be written");
    return bytes;
}

}  // namespace base
