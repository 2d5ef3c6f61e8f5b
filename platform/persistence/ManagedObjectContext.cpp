/*
 * Keeps the objects of the attached stores in memory and tracks their changes until they are
 * saved. Tables, one for a store and an entity tree, own the objects through shared pointers,
 * while the inserted, updated and deleted lists hold raw pointers to the same objects. Fetching
 * and inserting first drop the tables of stores that are gone, then load the needed tree if it has
 * no table yet. Saving hands the three lists to the stores and clears a store's share once that
 * store succeeds. Callers may hold objects longer than the context does, so whatever takes an
 * object out of its table also nulls its back pointer.
 */
#include "platform/persistence/ManagedObjectContext.h"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/Log.h"
#include "platform/foundation/UndoManager.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/Failure.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStore.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "platform/persistence/ValueOrdering.h"

namespace store {

ManagedObjectContext::ManagedObjectContext() = default;

ManagedObjectContext::~ManagedObjectContext() { detachAll(); }

// Lets go of everything at once, pending changes included. The back pointers are nulled first,
// while the tables still keep the objects alive.
void ManagedObjectContext::detachAll() {
    for (const auto& table : _tables) {
        for (const auto& object : table->objects) object->_context = nullptr;
    }
    _tables.clear();
    _inserted.clear();
    _updated.clear();
    _deleted.clear();
}

void ManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    // Setting the coordinator already in use must keep the loaded objects and their unsaved
    // changes, so it returns before detaching.
    if (coordinator == _coordinator) return;
    detachAll();
    _coordinator = std::move(coordinator);
}

// Returns the coordinator's stores, or an empty list without a coordinator, after bringing the
// tables in line with them. Callers run it before they look at tables or change lists.
std::vector<std::shared_ptr<PersistentStore>> ManagedObjectContext::currentStores() {
    std::vector<std::shared_ptr<PersistentStore>> stores;
    if (_coordinator) stores = _coordinator->persistentStores();
    // The objects of stores that were removed since go with them, unsaved changes included.
    auto removed = [&](const std::unique_ptr<Table>& t) {
        return std::find(stores.begin(), stores.end(), t->store) == stores.end();
    };
    // The pointers are collected first because forget edits the very object lists this loop walks.
    // The emptied tables go last, since forget still needs them to find the objects.
    std::vector<ManagedObject*> gone;
    for (const auto& t : _tables) {
        if (!removed(t)) continue;
        for (const auto& object : t->objects) gone.push_back(object.get());
    }
    if (!gone.empty()) forget(gone);
    _tables.erase(std::remove_if(_tables.begin(), _tables.end(), removed), _tables.end());
    return stores;
}

// Null means that this tree has not been loaded from this store. Subentities have no table of
// their own: their objects lie in the table of their root.
ManagedObjectContext::Table* ManagedObjectContext::table(const PersistentStore& store, const EntityDescription& root) {
    for (const auto& t : _tables) {
        if (t->store.get() == &store && t->root == &root) return t.get();
    }
    return nullptr;
}

// Loads a tree once; later calls find its table and return at once. It needs a coordinator. On a
// failed read it returns false with no table added, so the call can be repeated.
bool ManagedObjectContext::load(const std::shared_ptr<PersistentStore>& store, const EntityDescription& root,
                                std::string* error) {
    if (table(*store, root)) return true;
    const auto& model = _coordinator->managedObjectModel();

    // The tree and every tree its relationships reach are read together, so that related objects are in place
    // before any of them wakes up.
    std::vector<const EntityDescription*> roots{&root};
    // The list grows while it is walked, hence the index instead of iterators. If A relates to B
    // and B to C, it goes from {A} to {A, B} to {A, B, C}, and the loop ends when a pass adds
    // nothing.
    for (std::size_t i = 0; i < roots.size(); ++i) {
        for (const auto& entity : model->entities()) {
            if (&entity->root() != roots[i]) continue;
            for (std::size_t r = 0; r < entity->relationships().size(); ++r) {
                const EntityDescription* other = &entity->relationshipDestination(r)->root();
                if (!table(*store, *other) && std::find(roots.begin(), roots.end(), other) == roots.end())
                    roots.push_back(other);
            }
        }
    }
    // All rows are read before the first table is made, so a failure halfway leaves the context as
    // it was.
    std::vector<std::vector<PersistentStore::Row>> rows(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!store->loadRows(*roots[i], rows[i], error)) return false;
    }

    // These entries point into the rows vectors, which must neither move nor shrink until the
    // relationships have been linked.
    std::vector<std::pair<ManagedObject*, const PersistentStore::Row*>> loaded;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        auto t = std::make_unique<Table>();
        t->store = store;
        t->root = roots[i];
        t->objects.reserve(rows[i].size());
        for (PersistentStore::Row& row : rows[i]) {
            auto object = row.entity->makeObject();
            object->attach(model, *row.entity, this, store.get());
            object->_pk = row.row;
            // Moves the attribute values out of the row; its toOne numbers stay behind for the
            // linking pass below.
            object->setLoadedValues(std::move(row.values));
            t->byRow.emplace(row.row, object.get());
            loaded.emplace_back(object.get(), &row);
            t->objects.push_back(std::move(object));
        }
        // The tables are registered before linking because that pass finds its targets through
        // them, including targets in trees loaded later in this list.
        _tables.push_back(std::move(t));
    }

    // Relationships: the to-one sides are stored; the to-many sides are gathered from them. A row that names a
    // missing row, or one of the wrong entity, is left unrelated.
    for (const auto& [object, row] : loaded) {
        const EntityDescription& entity = *object->_entity;
        for (std::size_t r = 0; r < row->toOne.size(); ++r) {
            // A row number of 0 means that nothing is related.
            if (!row->toOne[r]) continue;
            const EntityDescription* destination = entity.relationshipDestination(r);
            Table* t = table(*store, destination->root());
            if (!t) continue;
            auto it = t->byRow.find(row->toOne[r]);
            // The table covers a whole tree, so a row number may be found and still belong to a
            // sibling of the destination entity; such a link is dropped.
            if (it == t->byRow.end() || !it->second->_entity->isKindOfEntity(*destination)) continue;
            ManagedObject* target = it->second;
            // Both sides are written straight into the relations, so linking announces nothing and
            // marks nothing as updated. They are weak pointers: related objects do not keep one
            // another alive, the tables do.
            object->_relations[r].one = std::static_pointer_cast<ManagedObject>(target->shared_from_this());
            const std::size_t inverse = entity.inverseIndex(r);
            auto& back = target->_relations[inverse];
            if (target->_entity->relationships()[inverse].toMany) {
                back.many.push_back(std::static_pointer_cast<ManagedObject>(object->shared_from_this()));
            } else {
                back.one = std::static_pointer_cast<ManagedObject>(object->shared_from_this());
            }
        }
    }

    std::vector<ManagedObject*> objects;
    objects.reserve(loaded.size());
    for (const auto& entry : loaded) objects.push_back(entry.first);
    cutContainmentCycles(objects, store->path());

    // Waking up is not a change to save or to undo.
    _loading = true;
    {
        const base::UndoRegistrationOff off(_undoManager.get());
        for (const auto& [object, row] : loaded) object->awakeFromFetch();
    }
    _loading = false;
    return true;
}

// A to-one relationship into the object's own entity tree chains objects together: a member names its group,
// which names its own group, and so on. A file from elsewhere may close such a chain into a ring (a group that
// contains itself, or two that contain each other), and everything that walks the members would then go round for
// ever. Each ring is cut at the link that closes it, before any object wakes, so the objects load unrelated there.
// Every chain is walked once, without recursion, so that a long one costs no more than its length.
void ManagedObjectContext::cutContainmentCycles(const std::vector<ManagedObject*>& loaded,
                                                const std::string& storePath) {
    // Unseen must stay the zero value: looking up an object that is not yet in the map creates its
    // entry as 0.
    enum : std::uint8_t { Unseen, OnWalk, Done };
    // Relationships are gathered by name, not index, because the entities of one tree may hold the
    // same relationship at different positions or lack it.
    std::vector<std::string> names;
    for (const ManagedObject* object : loaded) {
        const EntityDescription& entity = *object->_entity;
        for (std::size_t r = 0; r < entity.relationships().size(); ++r) {
            const auto& relationship = entity.relationships()[r];
            if (relationship.toMany || &entity.relationshipDestination(r)->root() != &entity.root()) continue;
            if (std::find(names.begin(), names.end(), relationship.name) == names.end())
                names.push_back(relationship.name);
        }
    }
    std::unordered_map<const ManagedObject*, std::uint8_t> state;
    std::vector<ManagedObject*> walk;
    std::size_t cut = 0;
    for (const std::string& name : names) {
        // Chains are followed for one relationship name at a time, so marks left by the previous
        // name must not stop this walk.
        state.clear();
        for (ManagedObject* start : loaded) {
            walk.clear();
            // The walk ends at the end of the chain, at an object an earlier walk finished, at one
            // without this to-one relationship, or at a cut.
            for (ManagedObject* object = start; object && state[object] == Unseen;) {
                const auto index = object->_entity->relationshipIndex(name);
                if (!index || object->_entity->relationships()[*index].toMany) break;
                state[object] = OnWalk;
                walk.push_back(object);
                const auto next = object->_relations[*index].one.lock();
                // For A to B to C to A, the walk marks A, B and C, then finds A still OnWalk and
                // cuts C's link, leaving A to B to C. An object that names itself is caught in its
                // first step, as it is marked before its link is read.
                if (next && state[next.get()] == OnWalk) {
                    // The link back into the walk closes the ring: both of its sides go.
                    object->_relations[*index].one.reset();
                    // The inverse may be to-one or to-many, so both forms are cleared of this
                    // object.
                    auto& back = next->_relations[object->_entity->inverseIndex(*index)];
                    back.one.reset();
                    std::erase_if(back.many, [&](const auto& weak) { return weak.lock().get() == object; });
                    ++cut;
                    break;
                }
                object = next.get();
            }
            // Done tells a finished chain from the current one. If D names B after A to B was
            // walked, D's walk stops at B without taking it for a ring.
            for (ManagedObject* object : walk) state[object] = Done;
        }
    }
    if (cut) base::log("Cut %zu rings of objects that contain themselves in %s", cut, storePath.c_str());
}

// Creates the object in the first store and returns null, with a log line, when the entity is
// unknown, there is no store or loading fails.
std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObjectForEntityForName(std::string_view entityName) {
    const EntityDescription* entity = _coordinator ? _coordinator->managedObjectModel()->entity(entityName) : nullptr;
    if (!entity) {
        base::log("Cannot insert an object of the unknown entity %.*s", static_cast<int>(entityName.size()),
                  entityName.data());
        return nullptr;
    }
    auto stores = currentStores();
    if (stores.empty()) {
        base::log("Cannot insert an object of %s: the context has no store", entity->name().c_str());
        return nullptr;
    }
    std::string error;
    // The tree has to be loaded even for a new object, because the object is put into its table
    // below.
    if (!load(stores.front(), entity->root(), &error)) {
        base::log("Cannot insert an object of %s: %s", entity->name().c_str(), error.c_str());
        return nullptr;
    }
    auto object = entity->makeObject();
    object->attach(_coordinator->managedObjectModel(), *entity, this, stores.front().get());
    object->_inserted = true;
    // The table owns the new object, so fetches find it before it is saved. It enters byRow only
    // after a save has given it a row.
    table(*stores.front(), entity->root())->objects.push_back(object);
    _inserted.push_back(object.get());
    return object;
}

// Returns nullopt on failure and an empty list when nothing matches or there are no stores.
// Unsaved state counts: inserted objects are found and deleted ones skipped, because the search
// runs over the objects in memory.
std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::executeFetchRequest(
    const FetchRequest& request, std::string* error) {
    const EntityDescription* entity =
        _coordinator ? _coordinator->managedObjectModel()->entity(request.entityName) : nullptr;
    if (!entity) {
        fail(error, "There is no entity named " + request.entityName);
        return std::nullopt;
    }
    std::vector<std::shared_ptr<ManagedObject>> result;
    for (const auto& store : currentStores()) {
        if (!load(store, entity->root(), error)) return std::nullopt;
        for (const auto& object : table(*store, entity->root())->objects) {
            if (object->_deleted) continue;
            // With subentities, a fetch for A also returns objects of a B derived from A; without
            // them the entity must be A itself.
            if (request.includesSubentities ? !object->_entity->isKindOfEntity(*entity) : object->_entity != entity)
                continue;
            if (request.predicate && !request.predicate->evaluate(*object)) continue;
            result.push_back(object);
        }
    }
    if (!request.sortDescriptors.empty()) {
        // The first descriptor that tells two objects apart decides: an order of -1 puts a first
        // when ascending and b first when descending. Objects equal under all descriptors keep the
        // order of stores and tables, thanks to the stable sort.
        std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
            for (const SortDescriptor& sort : request.sortDescriptors) {
                const int order =
                    compareValuesForSorting(a->primitiveValueForKey(sort.key), b->primitiveValueForKey(sort.key));
                if (order) return sort.ascending ? order < 0 : order > 0;
            }
            return false;
        });
    }
    return result;
}

// Ignores null, objects of another context and objects already deleted. A saved object stays in
// its table, marked deleted, until the save that removes its row.
void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->_context != this || object->_deleted) return;
    const EntityDescription& entity = *object->_entity;
    // Deleting takes the object out of every relationship, on both sides.
    for (std::size_t r = 0; r < entity.relationships().size(); ++r) {
        if (!entity.relationships()[r].toMany) {
            object->setToOne(r, nullptr, true);
            continue;
        }
        const std::size_t inverse = entity.inverseIndex(r);
        // A to-many side is emptied through its members, whose to-one side holds the link. The
        // loop runs over a returned list of its own, so unlinking a member cannot disturb it.
        for (const auto& member : object->relatedObjects(entity.relationships()[r].name))
            member->setToOne(inverse, nullptr, true);
    }
    // An object that was never saved has no row to remove, so it leaves the context now instead of
    // waiting for a save.
    if (object->_inserted) {
        object->_inserted = false;
        object->_deleted = true;
        forget({object.get()});
        return;
    }
    // Its row is going away, so an update noted earlier, or by the unlinking above, must not be
    // written as well.
    _updated.erase(object.get());
    object->_updated = false;
    object->_deleted = true;
    _deleted.push_back(object.get());
}

// Returns whether the change was recorded, which it is not during loading. The set takes repeated
// changes to one object as one entry.
bool ManagedObjectContext::noteUpdated(ManagedObject* object) {
    if (_loading) return false;
    _updated.insert(object);
    return true;
}

// Drops objects from the change lists and then from their tables. That order matters, as a table
// may hold the last reference and the lists would be left with dangling pointers.
void ManagedObjectContext::forget(const std::vector<ManagedObject*>& objects) {
    std::unordered_set<ManagedObject*> set(objects.begin(), objects.end());
    auto gone = [&](ManagedObject* o) { return set.count(o) > 0; };
    _inserted.erase(std::remove_if(_inserted.begin(), _inserted.end(), gone), _inserted.end());
    _deleted.erase(std::remove_if(_deleted.begin(), _deleted.end(), gone), _deleted.end());
    for (ManagedObject* o : objects) _updated.erase(o);
    for (auto& t : _tables) {
        auto& list = t->objects;
        auto end = std::remove_if(list.begin(), list.end(), [&](const auto& o) {
            if (!gone(o.get())) return false;
            // Objects not yet saved have row 0 and were never entered in byRow.
            if (o->_pk) t->byRow.erase(o->_pk);
            o->_context = nullptr;
            return true;
        });
        list.erase(end, list.end());
    }
}

bool ManagedObjectContext::hasChanges() const { return !_inserted.empty() || !_updated.empty() || !_deleted.empty(); }

// Saves store by store and stops at the first failure. Stores saved before it have had their
// changes cleared, so calling again sends just what is left.
bool ManagedObjectContext::save(std::string* error) {
    // This comes before the check for changes, since dropping the objects of removed stores can
    // leave nothing to save.
    auto stores = currentStores();
    if (!hasChanges()) return true;
    for (const auto& store : stores) {
        PersistentStore::Changes changes;
        for (ManagedObject* o : _inserted) {
            if (o->_store == store.get()) changes.inserted.push_back(o);
        }
        for (ManagedObject* o : _updated) {
            if (o->_store == store.get()) changes.updated.push_back(o);
        }
        for (ManagedObject* o : _deleted) {
            if (o->_store == store.get()) changes.deleted.push_back(o);
        }
        if (changes.inserted.empty() && changes.updated.empty() && changes.deleted.empty()) continue;
        std::vector<std::int64_t> rows;
        if (!store->save(changes, rows, error)) return false;

        // Row numbers match the inserted objects by position: with X and Y inserted and rows 7 and
        // 8 returned, X gets 7 and Y gets 8.
        for (std::size_t i = 0; i < changes.inserted.size(); ++i) {
            ManagedObject* o = changes.inserted[i];
            o->_pk = rows[i];
            o->_inserted = false;
            table(*store, o->_entity->root())->byRow.emplace(o->_pk, o);
        }
        for (ManagedObject* o : changes.updated) {
            o->_updated = false;
            _updated.erase(o);
        }
        auto inStore = [&](ManagedObject* o) { return o->_store == store.get(); };
        _inserted.erase(std::remove_if(_inserted.begin(), _inserted.end(), inStore), _inserted.end());
        // Deleted objects are let go only after the store has succeeded; after a failure they stay
        // listed for the next attempt.
        forget(changes.deleted);
    }
    return true;
}

}  // namespace store
