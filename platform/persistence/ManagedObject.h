#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"

namespace base {
class UndoManager;
}

namespace store {

class EntityDescription;
class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStore;

// An object of a store: one row, held in memory by its context. Its attributes and relationships are those of its
// entity, read and written by key. Classes of the program derive from it, one per entity, and add their own
// run-time state and accessors; they call the base for the stored keys.
//
// valueForKey and setValueForKey announce changes to observers and mark the object changed; the primitive
// accessors do neither announce nor record undo, so custom accessors bracket them with willChangeValueForKey and
// didChangeValueForKey themselves. A key that the entity lacks reads as nil and writing it does nothing, so stores
// made with older models simply read as having no value there.
class ManagedObject : public base::Observable, public base::KeyValueWriter {
public:
    ManagedObject() = default;
    ~ManagedObject() override;

    // The entity's name, which is also the name of the object's class.
    std::string className() const override;

    // Null until the object is inserted or loaded.
    const EntityDescription* entity() const { return _entity; }
    // Null for an object that was never in a context, that was deleted and saved, or whose context went away.
    ManagedObjectContext* managedObjectContext() const { return _context; }
    // The context's undo manager, or null.
    base::UndoManager* undoManager() const;

    bool isInserted() const { return _inserted; }
    bool isUpdated() const { return _updated; }
    bool isDeleted() const { return _deleted; }
    // Objects are always loaded whole, never left unloaded; kept for callers that ask before touching an object.
    bool isFault() const { return false; }

    // Attributes and relationships by key. A to-one relationship reads as the related object (or nil), a to-many
    // one as an array of the related objects. A value of the wrong type for an attribute is refused with one log
    // line; numbers of any kind are converted when they fit the attribute's type.
    base::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const base::Value& value, std::string_view key) override;

    base::Value primitiveValueForKey(std::string_view key) const;
    void setPrimitiveValueForKey(const base::Value& value, std::string_view key);

    // Typed access to relationships.
    std::shared_ptr<ManagedObject> relatedObject(std::string_view key) const;
    std::vector<std::shared_ptr<ManagedObject>> relatedObjects(std::string_view key) const;

    // Called once the object has been loaded from the store and its relationships are in place, with change
    // tracking and undo registration off. Kinds rebuild their run-time state here; their owners may call it again.
    virtual void awakeFromFetch() {}

private:
    friend class ManagedObjectContext;
    friend class PersistentStore;

    struct Relation {
        std::weak_ptr<ManagedObject> one;
        std::vector<std::weak_ptr<ManagedObject>> many;
    };

    // An archived attribute keeps the archive that matches its value, so that a value read from the store is
    // decoded only when somebody asks for it and is written back without archiving it again.
    struct Archive {
        std::optional<base::Data> bytes;
        bool decoded = true;
    };

    void attach(std::shared_ptr<const ManagedObjectModel> model, const EntityDescription& entity,
                ManagedObjectContext* context, PersistentStore* store);
    // Takes loaded values; archived attributes arrive as their archives.
    void setLoadedValues(std::vector<base::Value> values);
    const base::Value& attributeValue(std::size_t index) const;
    // The archive kept for an archived attribute; null for any other attribute.
    Archive* archiveFor(std::size_t index) const;
    // The archive of an archived attribute's value, made now when there is none; null when it cannot be made.
    // It stays valid until the value changes.
    const base::Data* archiveOf(std::size_t index) const;
    void storeValue(std::size_t index, base::Value&& value);
    void markUpdated();
    std::optional<base::Value> acceptedValue(std::size_t index, const base::Value& value) const;
    void setAttribute(std::size_t index, const base::Value& value);
    void setRelationship(std::size_t index, const base::Value& value, bool announce);
    void setToOne(std::size_t index, ManagedObject* target, bool announce);
    void linkInverse(std::size_t index, ManagedObject* target, bool adding, bool announce);
    base::Value relationshipValue(std::size_t index) const;

    std::shared_ptr<const ManagedObjectModel> _model;
    const EntityDescription* _entity = nullptr;
    ManagedObjectContext* _context = nullptr;
    PersistentStore* _store = nullptr;
    std::int64_t _pk = 0;  // the row; 0 until the first save
    mutable std::vector<base::Value> _values;
    mutable std::vector<Archive> _archives;  // one for each archived attribute, by the entity's archive slots
    std::vector<Relation> _relations;
    bool _inserted = false;
    bool _updated = false;
    bool _deleted = false;
};

}  // namespace store
