/*
 * Holds one object's attribute values and relationship links, laid out by index in its entity.
 * Attribute writes are coerced to the attribute's type, stored and reported to the context;
 * archived attributes also have a keyed archive, decoded on first read or encoded on first
 * request. Relationship writes end in setToOne on the side that holds a single link, and
 * linkInverse brings the other side into step. attach must come first, since it sets the entity
 * and sizes the lists that the indexes refer to.
 */
#include "platform/persistence/ManagedObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UndoManager.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"

namespace store {

namespace {

const char* typeNameOf(const base::Value& value) {
    switch (value.type()) {
        case base::Value::Type::Nil:
            return "nil";
        case base::Value::Type::Bool:
            return "bool";
        case base::Value::Type::Integer:
            return "integer";
        case base::Value::Type::Real:
            return "real";
        case base::Value::Type::String:
            return "string";
        case base::Value::Type::Data:
            return "data";
        case base::Value::Type::Date:
            return "date";
        case base::Value::Type::Array:
            return "array";
        case base::Value::Type::Dictionary:
            return "dictionary";
        case base::Value::Type::Object:
            return "object";
    }
    return "value";
}

// Gives a number as an integer between low and high, both included. A real is cut towards zero
// before the range test, so for a range starting at 0 the value -0.5 becomes 0 and is kept, while
// -1.0 is refused.
std::optional<std::int64_t> integerIn(const base::Value& value, std::int64_t low, std::int64_t high) {
    if (!value.isNumber()) return std::nullopt;
    if (value.isReal()) {
        const double d = std::trunc(value.doubleValue());
        // The test is negated so that NaN, for which both comparisons are false, is refused before
        // the cast, where it would be undefined behaviour.
        if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high))) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    const std::int64_t i = value.integerValue();
    if (i < low || i > high) return std::nullopt;
    return i;
}

// Whether the keyed archiver can write the value: property-list values, and objects that can archive themselves,
// also inside arrays and dictionaries.
bool isArchivable(const base::Value& value) {
    if (value.isObject()) return dynamic_cast<const base::Archivable*>(value.asObject().get()) != nullptr;
    if (const base::Array* array = value.asArray())
        return std::all_of(array->begin(), array->end(), [](const base::Value& v) { return isArchivable(v); });
    if (const base::Dictionary* dictionary = value.asDictionary())
        return std::all_of(dictionary->begin(), dictionary->end(),
                           [](const auto& e) { return isArchivable(e.second); });
    return true;
}

// The value as the attribute keeps it, or nothing when it cannot be kept there.
std::optional<base::Value> coerced(AttributeType type, const base::Value& value) {
    // Nil fits every type and empties the attribute. It comes back as a set optional holding nil,
    // distinct from the unset optional that means refusal.
    if (value.isNil()) return base::Value();
    switch (type) {
        case AttributeType::Int32:
            if (auto i = integerIn(value, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()))
                return base::Value(*i);
            return std::nullopt;
        case AttributeType::UInt32:
            if (auto i = integerIn(value, 0, std::numeric_limits<std::uint32_t>::max())) return base::Value(*i);
            return std::nullopt;
        case AttributeType::Float: {
            if (!value.isNumber()) return std::nullopt;
            const double d = value.doubleValue();
            // Beyond the range of a float the value becomes an infinity rather than undefined behaviour.
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                return base::Value(d > 0 ? std::numeric_limits<float>::infinity()
                                         : -std::numeric_limits<float>::infinity());
            // Narrowing here makes memory hold what a 32-bit float can: 0.1 becomes about
            // 0.1000000015. An infinity or NaN passes through as it is.
            return base::Value(static_cast<float>(d));
        }
        case AttributeType::Bool:
            if (!value.isNumber()) return std::nullopt;
            return base::Value(value.boolValue());
        case AttributeType::String:
            if (!value.isString()) return std::nullopt;
            return value;
        case AttributeType::Binary:
            if (!value.isData()) return std::nullopt;
            return value;
        case AttributeType::Archived:
            if (!isArchivable(value)) return std::nullopt;
            return value;
    }
    return std::nullopt;
}

}  // namespace

ManagedObject::~ManagedObject() = default;

std::string ManagedObject::className() const { return _entity ? _entity->name() : "ManagedObject"; }

base::UndoManager* ManagedObject::undoManager() const { return _context ? _context->undoManager().get() : nullptr; }

// Binds the object to its entity and gives it one empty slot per attribute, per archived attribute
// and per relationship. Whatever it held before is dropped, without notices and without unlinking
// related objects.
void ManagedObject::attach(std::shared_ptr<const ManagedObjectModel> model, const EntityDescription& entity,
                           ManagedObjectContext* context, PersistentStore* store) {
    _model = std::move(model);
    _entity = &entity;
    _context = context;
    _store = store;
    // Made empty, then filled by default construction, which costs less than copying an empty value into each.
    _values.clear();
    _values.resize(entity.attributes().size());
    _archives.clear();
    _archives.resize(entity.archivedAttributeCount());
    _relations.clear();
    _relations.resize(entity.relationships().size());
}

// Null for an attribute that is not archived. The method is const yet hands out a changeable
// entry, because reading a value or asking for its archive fills in the cached counterpart.
ManagedObject::Archive* ManagedObject::archiveFor(std::size_t index) const {
    const int slot = _entity->archiveSlot(index);
    return slot < 0 ? nullptr : &_archives[static_cast<std::size_t>(slot)];
}

// Takes a whole set of values without coercion, notices or an update mark. It replaces the list
// that attach sized, so it must hold one value per attribute in the entity's order. Data in an
// archived attribute's place is taken as its archive: the bytes move to the archive entry, marked
// as not decoded, and the value stays nil until attributeValue asks for it.
void ManagedObject::setLoadedValues(std::vector<base::Value> values) {
    _values = std::move(values);
    for (std::size_t i = 0; i < _values.size(); ++i) {
        Archive* archive = archiveFor(i);
        if (!archive || !_values[i].isData()) continue;
        *archive = {*_values[i].asData(), false};
        _values[i] = base::Value();
    }
}

// Decodes an archived attribute on its first read and keeps the result for later ones. An archive
// that does not decode under the allowed classes reads as nil and is not tried again, but its
// bytes stay, so archiveOf still returns the original archive.
const base::Value& ManagedObject::attributeValue(std::size_t index) const {
    if (Archive* archive = archiveFor(index); archive && !archive->decoded) {
        const auto& allowed = _entity->attributes()[index].allowedClasses;
        const std::vector<std::string_view> names(allowed.begin(), allowed.end());
        _values[index] = base::KeyedUnarchiver::unarchivedValue(*archive->bytes, base::AllowedClasses(names))
                             .value_or(base::Value());
        archive->decoded = true;
    }
    return _values[index];
}

// The counterpart of attributeValue: encodes the value when no bytes are cached and keeps them
// until the next write. Null for an attribute that is not archived or a value the archiver could
// not write. The pointer leads into the cache, so it must not be used after a write to the
// attribute.
const base::Data* ManagedObject::archiveOf(std::size_t index) const {
    Archive* archive = archiveFor(index);
    if (!archive) return nullptr;
    // An undecoded entry has its bytes, so when there are none the value in _values is current and
    // can be encoded directly.
    if (!archive->bytes) {
        archive->bytes = base::KeyedArchiver::archivedDataWithRootObject(_values[index]);
        if (!archive->bytes) return nullptr;
    }
    return &*archive->bytes;
}

// The archive entry is reset together with the value. Old bytes left there would be returned by
// archiveOf for the new value, or decoded over it by attributeValue. A fresh entry must therefore
// count as decoded and have no bytes.
void ManagedObject::storeValue(std::size_t index, base::Value&& value) {
    _values[index] = std::move(value);
    if (Archive* archive = archiveFor(index)) *archive = Archive();
}

// Reports the object to its context at its first change; an inserted or deleted object is not
// reported as updated. When the context declines the note, _updated stays false and the next
// change reports again.
void ManagedObject::markUpdated() {
    if (!_context || _inserted || _deleted || _updated) return;
    if (_context->noteUpdated(this)) _updated = true;
}

base::Value ManagedObject::valueForKey(std::string_view key) const { return primitiveValueForKey(key); }

// Writes with notices to observers. An attribute's value is coerced before anything else happens,
// so a refused one changes nothing and announces nothing. A key the entity does not have is
// ignored.
void ManagedObject::setValueForKey(const base::Value& value, std::string_view key) {
    if (!_entity) return;
    if (auto index = _entity->attributeIndex(key)) {
        auto accepted = acceptedValue(*index, value);
        if (!accepted) return;
        // A change that nobody observes needs no bracket: nothing can start observing between the two calls,
        // and an outer bracket that a custom accessor holds open stays balanced either way. Objects are filled
        // by the thousand before anyone looks at them, so this is the common case.
        const bool announce = hasObservers(key);
        if (announce) willChangeValueForKey(key);
        storeValue(*index, std::move(*accepted));
        markUpdated();
        if (announce) didChangeValueForKey(key);
    } else if (auto relation = _entity->relationshipIndex(key)) {
        setRelationship(*relation, value, true);
    }
}

base::Value ManagedObject::primitiveValueForKey(std::string_view key) const {
    if (!_entity) return {};
    if (auto index = _entity->attributeIndex(key)) return attributeValue(*index);
    if (auto relation = _entity->relationshipIndex(key)) return relationshipValue(*relation);
    return {};
}

// Makes the same writes as setValueForKey without notices, and for a relationship the false passed
// on silences the related objects too. The context still learns of the update.
void ManagedObject::setPrimitiveValueForKey(const base::Value& value, std::string_view key) {
    if (!_entity) return;
    if (auto index = _entity->attributeIndex(key)) {
        setAttribute(*index, value);
    } else if (auto relation = _entity->relationshipIndex(key)) {
        setRelationship(*relation, value, false);
    }
}

// An unset result means the value was refused, which is logged here. Callers must test the
// optional and not the value in it, because an accepted nil is a set optional.
std::optional<base::Value> ManagedObject::acceptedValue(std::size_t index, const base::Value& value) const {
    const AttributeDescription& attribute = _entity->attributes()[index];
    auto result = coerced(attribute.type, value);
    if (!result)
        base::log("Ignored a value of type %s written to the %s attribute %s of %s", typeNameOf(value),
                  attributeTypeName(attribute.type), attribute.name.c_str(), _entity->name().c_str());
    return result;
}

void ManagedObject::setAttribute(std::size_t index, const base::Value& value) {
    auto accepted = acceptedValue(index, value);
    if (!accepted) return;
    storeValue(index, std::move(*accepted));
    markUpdated();
}

base::Value ManagedObject::relationshipValue(std::size_t index) const {
    const Relation& relation = _relations[index];
    if (!_entity->relationships()[index].toMany)
        return base::Value(std::static_pointer_cast<base::Object>(relation.one.lock()));
    base::Array members;
    members.reserve(relation.many.size());
    // The links are weak, so a related object that no longer exists is left out of the array.
    for (const auto& weak : relation.many) {
        if (auto member = weak.lock()) members.emplace_back(std::static_pointer_cast<base::Object>(member));
    }
    return members;
}

// Answers for a to-one relationship; a to-many key gives null, not its first member.
std::shared_ptr<ManagedObject> ManagedObject::relatedObject(std::string_view key) const {
    if (!_entity) return nullptr;
    auto index = _entity->relationshipIndex(key);
    if (!index || _entity->relationships()[*index].toMany) return nullptr;
    return _relations[*index].one.lock();
}

// Serves both kinds of relationship: a to-one side gives no object or one. The result is a copy
// with strong references, so setRelationship can walk it while the links themselves are being
// changed.
std::vector<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjects(std::string_view key) const {
    std::vector<std::shared_ptr<ManagedObject>> result;
    if (!_entity) return result;
    auto index = _entity->relationshipIndex(key);
    if (!index) return result;
    if (!_entity->relationships()[*index].toMany) {
        if (auto one = _relations[*index].one.lock()) result.push_back(std::move(one));
        return result;
    }
    for (const auto& weak : _relations[*index].many) {
        if (auto member = weak.lock()) result.push_back(std::move(member));
    }
    return result;
}

// Checks the whole value before changing anything, so one unacceptable element in an array leaves
// the relationship as it was. A to-one value goes straight to setToOne. A to-many value is turned
// round: each member's own to-one side is set, and linkInverse then adds the member to the list
// here or removes it.
void ManagedObject::setRelationship(std::size_t index, const base::Value& value, bool announce) {
    const RelationshipDescription& description = _entity->relationships()[index];
    const EntityDescription* destination = _entity->relationshipDestination(index);
    // Only objects of this context and of the destination's kind can be related to this one.
    auto acceptable = [&](const base::Value& v) -> ManagedObject* {
        auto object = v.asObject<ManagedObject>();
        if (!object || object->_context != _context || !object->_entity ||
            !object->_entity->isKindOfEntity(*destination) || object->_deleted)
            return nullptr;
        return object.get();
    };
    auto refuse = [&]() {
        base::log("Ignored a value for the relationship %s of %s that is not an object of %s in the same context",
                  description.name.c_str(), _entity->name().c_str(), destination->name().c_str());
    };

    if (!description.toMany) {
        ManagedObject* target = nullptr;
        // Nil skips the check and leaves the target null, which unlinks the present partner.
        if (!value.isNil() && !(target = acceptable(value))) return refuse();
        setToOne(index, target, announce);
        return;
    }

    std::vector<ManagedObject*> wanted;
    if (const base::Array* array = value.asArray()) {
        for (const base::Value& element : *array) {
            ManagedObject* member = acceptable(element);
            if (!member) return refuse();
            // Repeated elements count once: [a, b, a] is wanted as a, b.
            if (std::find(wanted.begin(), wanted.end(), member) == wanted.end()) wanted.push_back(member);
        }
    } else if (!value.isNil()) {
        return refuse();
    }
    const std::size_t inverse = _entity->inverseIndex(index);
    // linkInverse brackets the same key again for each member that comes or goes; those brackets
    // nest inside this one.
    if (announce) willChangeValueForKey(description.name);
    // Members no longer wanted leave first. Looping over relation.many itself would break here,
    // since each departure erases an entry from it.
    for (const auto& member : relatedObjects(description.name)) {
        if (std::find(wanted.begin(), wanted.end(), member.get()) == wanted.end())
            member->setToOne(inverse, nullptr, announce);
    }
    // A member already linked to this object returns early from setToOne and keeps its place; new
    // ones are appended. With a, b related and [c, b] wanted, a leaves, c is added after b, and
    // the order becomes b, c. A member that belonged to another object is taken off that object's
    // list.
    for (ManagedObject* member : wanted) member->setToOne(inverse, this, announce);
    if (announce) didChangeValueForKey(description.name);
}

// Changes the single link on this side and has the former and the new partner adjust theirs. The
// strong reference in old keeps the former partner alive until its side is done and the notices
// are out.
void ManagedObject::setToOne(std::size_t index, ManagedObject* target, bool announce) {
    Relation& relation = _relations[index];
    std::shared_ptr<ManagedObject> old = relation.one.lock();
    // Setting the present target again, or clearing an empty link, ends here without a notice or
    // an update mark.
    if (old.get() == target) return;
    const std::string& key = _entity->relationships()[index].name;
    const std::size_t inverse = _entity->inverseIndex(index);
    if (announce) willChangeValueForKey(key);
    // The former partner lets go before the new one is linked, so this object is not listed under
    // both.
    if (old) old->linkInverse(inverse, this, false, announce);
    if (target) {
        relation.one = std::static_pointer_cast<ManagedObject>(target->shared_from_this());
        target->linkInverse(inverse, this, true, announce);
    } else {
        relation.one.reset();
    }
    // This side is the one the store keeps, so the object counts as updated even when the
    // relationship was changed from the to-many end.
    markUpdated();
    if (announce) didChangeValueForKey(key);
}

// Brings the far side into step with a link that setToOne is changing on the other object. It
// edits _relations directly, since going through setToOne would call back to the side that is
// already being changed. A to-many list does not mark its object updated, because the store keeps
// the link with the member.
void ManagedObject::linkInverse(std::size_t index, ManagedObject* other, bool adding, bool announce) {
    const RelationshipDescription& description = _entity->relationships()[index];
    Relation& relation = _relations[index];
    if (announce) willChangeValueForKey(description.name);
    if (description.toMany) {
        // The search prevents a second entry for the same object. An entry whose object is gone
        // locks to null and does not match.
        auto found = std::find_if(relation.many.begin(), relation.many.end(),
                                  [&](const auto& weak) { return weak.lock().get() == other; });
        if (adding && found == relation.many.end()) {
            relation.many.push_back(std::static_pointer_cast<ManagedObject>(other->shared_from_this()));
        } else if (!adding && found != relation.many.end()) {
            relation.many.erase(found);
        }
    } else {
        std::shared_ptr<ManagedObject> previous = relation.one.lock();
        if (adding) {
            // One-to-one: the partner this object leaves behind loses its side too.
            if (previous && previous.get() != other) {
                // With a paired to b and c paired to d, setting a's partner to d first makes b let
                // go in setToOne; here, on d, the previous partner c loses its link and is marked
                // updated, and d then points to a. The inverse's index also holds when the partner
                // is of a sub-entity, as inherited relationships come first.
                const std::size_t back = _entity->inverseIndex(index);
                if (announce) previous->willChangeValueForKey(previous->_entity->relationships()[back].name);
                previous->_relations[back].one.reset();
                previous->markUpdated();
                if (announce) previous->didChangeValueForKey(previous->_entity->relationships()[back].name);
            }
            relation.one = std::static_pointer_cast<ManagedObject>(other->shared_from_this());
        } else if (previous.get() == other) {
            // The link is cleared if it still points at the departing object; a link to a
            // different one stays.
            relation.one.reset();
        }
        markUpdated();
    }
    if (announce) didChangeValueForKey(description.name);
}

}  // namespace store
