/*
 * Converts between property-list bytes and Value trees. Reading goes through readNamed, which
 * sends binary lists to BinaryPlistReader and XML through parseXml and then fromNode; writing
 * builds a libplist tree with toNode and serializes it. The two converters recurse over containers
 * and pass one Failure along, and the outermost caller turns its reason into a log line. A failure
 * anywhere inside abandons the whole result, so callers get a complete value or nothing.
 */
#include "platform/foundation/PropertyList.h"

#include <cstdlib>

#include "platform/foundation/BinaryPlistReader.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistNode.h"

// The public limit, the XML conversions and the binary reader each have their own constant.
// Changing one alone fails the build here, so that the accepted depth cannot come to depend on the
// format.
static_assert(base::PropertyList::maximumDepth == base::plist::maximumDepth);
static_assert(base::PropertyList::maximumDepth == base::BinaryPlistReader::maximumDepth);

namespace base {

namespace {

// Both conversions stop at the first problem and keep its description, so that a failed read or write is
// reported in one line that says what was wrong.
struct Failure {
    std::string reason;
};

std::optional<Value> fromNode(plist_t node, int depth, Failure& failure) {
    // depth is the number of containers around the node, with the root at 0. A number inside 512
    // nested arrays sits at depth 512 and is converted; inside 513 it is refused.
    if (depth > plist::maximumDepth) {
        failure.reason = "containers are nested too deeply";
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
            // numberOf handles exactly these three types, so the result is not empty and no reason
            // is needed.
            return plist::numberOf(node);
        case PLIST_STRING:
            // The case has already established that this is a string node, so stringOf returns a
            // value to dereference.
            return Value(*plist::stringOf(node));
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            Data data(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
            // libplist hands out an allocated copy of the data, which is ours to free once it has
            // been copied into data.
            std::free(bytes);
            return Value(std::move(data));
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0;
            std::int32_t micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            return Value(plist::dateFromParts(seconds, micros));
        }
        case PLIST_ARRAY: {
            Array array;
            const std::uint32_t n = plist_array_get_size(node);
            array.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                // The item still belongs to the array, so it is only borrowed here; the Node
                // holding the root frees the whole tree.
                std::optional<Value> element = fromNode(plist_array_get_item(node, i), depth + 1, failure);
                if (!element) return std::nullopt;
                array.push_back(std::move(*element));
            }
            return Value(std::move(array));
        }
        case PLIST_DICT: {
            Dictionary dictionary;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                // The iterator reports its end by leaving the item null, not by a return value.
                if (item == nullptr) {
                    std::free(key);
                    break;
                }
                // The key is an allocated copy. Freeing it before the recursion means that the
                // early return below has only the iterator to release.
                std::string name = key ? key : "";
                std::free(key);
                std::optional<Value> element = fromNode(item, depth + 1, failure);
                if (!element) {
                    std::free(it);
                    return std::nullopt;
                }
                // Were a key to come twice, the later value would replace the earlier one.
                dictionary.insert_or_assign(std::move(name), std::move(*element));
            }
            std::free(it);
            return Value(std::move(dictionary));
        }
        case PLIST_UID:
            // A UID node points at another object of a keyed archive and means nothing as a plain
            // value, so the read fails rather than yielding a bare number.
            failure.reason = "it holds an archive reference";
            return std::nullopt;
        default:
            failure.reason = "it holds a node of an unknown type";
            return std::nullopt;
    }
}

// Builds a new tree that the caller owns. A null result means failure and stops every enclosing
// level, and the containers built so far free themselves and their children as their Nodes go out
// of scope.
plist::Node toNode(const Value& value, int depth, Failure& failure) {
    if (depth > plist::maximumDepth) {
        failure.reason = "containers are nested too deeply";
        return nullptr;
    }
    switch (value.type()) {
        case Value::Type::Nil:
            failure.reason = "a property list cannot hold nil";
            return nullptr;
        case Value::Type::Bool:
            return plist::Node(plist_new_bool(*value.asBool() ? 1 : 0));
        case Value::Type::Integer:
            // A negative integer goes in as its 64-bit pattern, and integerOf casts it back on
            // reading.
            return plist::Node(plist_new_uint(static_cast<std::uint64_t>(*value.asInteger())));
        case Value::Type::Real:
            return plist::Node(plist_new_real(*value.asReal()));
        case Value::Type::String:
            if (!plist::storableText(*value.asString())) {
                failure.reason = "a string holds a NUL character or is not UTF-8";
                return nullptr;
            }
            // c_str() passes no length, so the text would end at the first NUL; storableText has
            // to come first.
            return plist::Node(plist_new_string(value.asString()->c_str()));
        case Value::Type::Data: {
            const Data& data = *value.asData();
            return plist::Node(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
        }
        case Value::Type::Date: {
            std::int32_t seconds = 0;
            std::int32_t micros = 0;
            if (!plist::dateToParts(*value.asDate(), seconds, micros)) {
                failure.reason = "a date lies outside the range of property lists";
                return nullptr;
            }
            return plist::Node(plist_new_date(seconds, micros));
        }
        case Value::Type::Array: {
            plist::Node array(plist_new_array());
            for (const Value& element : *value.asArray()) {
                plist::Node child = toNode(element, depth + 1, failure);
                if (!child) return nullptr;
                // Ownership moves to the array only once the child is complete. Without release()
                // both the child's Node and the array would free it.
                plist_array_append_item(array.get(), child.release());
            }
            return array;
        }
        case Value::Type::Dictionary: {
            plist::Node dictionary(plist_new_dict());
            for (const auto& [key, element] : *value.asDictionary()) {
                // Keys travel as C strings just like text values, so they face the same test; two
                // keys that differ only after a NUL would otherwise fall together.
                if (!plist::storableText(key)) {
                    failure.reason = "a key holds a NUL character or is not UTF-8";
                    return nullptr;
                }
                plist::Node child = toNode(element, depth + 1, failure);
                if (!child) return nullptr;
                plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
            }
            return dictionary;
        }
        case Value::Type::Object:
            // The class name goes into the reason, so that the log shows which object strayed into
            // the value.
            failure.reason = "a property list cannot hold the object " + value.asObject()->className();
            return nullptr;
    }
    return nullptr;
}

// Picks the reader from the bytes themselves. `what` names the source in the log: a fixed phrase
// for bytes in memory, the path for a file.
std::optional<Value> readNamed(std::span<const std::uint8_t> bytes, const char* what) {
    // Binary lists are read by our own reader, which decodes each object once and bounds what shared
    // references may expand to; libplist's would expand them without end before any check could apply.
    if (BinaryPlistReader::isBinary(bytes)) {
        std::string reason;
        std::optional<BinaryPlistReader> reader = BinaryPlistReader::open(bytes, reason);
        std::optional<Value> value;
        // Both steps write to the same reason, so the one log call below serves whether opening or
        // decoding failed. The budget is worked out from the size of the input.
        if (reader) value = reader->value(BinaryPlistReader::budgetFor(bytes.size()), reason);
        if (!value) log("Error: %s is not readable: %s", what, reason.c_str());
        return value;
    }
    plist::Node root = plist::parseXml(bytes, what);
    // parseXml has already logged its failure; another message here would report it twice.
    if (!root) return std::nullopt;
    Failure failure;
    // fromNode copies text and data out of the tree, so the value stays valid after root is freed
    // on return.
    std::optional<Value> value = fromNode(root.get(), 0, failure);
    if (!value) log("Error: %s is not readable: %s", what, failure.reason.c_str());
    return value;
}

}  // namespace

std::optional<Value> PropertyList::read(std::span<const std::uint8_t> bytes) {
    return readNamed(bytes, "the property list");
}

std::optional<Value> PropertyList::readFile(const std::string& path) {
    // The size limit is given to the read itself, so it applies before any parsing starts.
    std::optional<Data> bytes = Files::readFile(path, maximumFileSize);
    if (!bytes) return std::nullopt;
    return readNamed(*bytes, path.c_str());
}

std::optional<Data> PropertyList::write(const Value& value, PropertyListFormat format) {
    Failure failure;
    // The whole tree is built before any output is made, so a bad element deep inside yields no
    // bytes at all.
    plist::Node root = toNode(value, 0, failure);
    if (!root) {
        log("Error: could not write the property list: %s", failure.reason.c_str());
        return std::nullopt;
    }
    std::optional<Data> bytes = plist::serialize(root.get(), format == PropertyListFormat::Binary);
    // Here the value itself was convertible but libplist gave no output, so there is no reason to
    // add.
    if (!bytes) log("Error: could not write the property list");
    return bytes;
}

bool PropertyList::writeFile(const std::string& path, const Value& value, PropertyListFormat format) {
    std::optional<Data> bytes = write(value, format);
    // The bytes are complete before the path is touched: a value that cannot be written fails in
    // write, and no file operation is attempted.
    return bytes && Files::writeAtomically(path, *bytes);
}

}  // namespace base
