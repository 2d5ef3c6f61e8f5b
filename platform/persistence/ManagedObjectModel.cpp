/*
 * Turns a described set of entities into a linked, read-only graph and gives its layout a short
 * digest. Entities and templates are collected unchecked; finish then runs link, which resolves
 * names to pointers and indexes, and computeDigest, which hashes the description. The stages of
 * link build on one another: inheritance is copied once the parents are known to be free of loops,
 * and inverses are resolved once the inherited relationships are in place. Lookups by entity name
 * find nothing until finish has succeeded, because link fills the name index.
 */
#include "platform/persistence/ManagedObjectModel.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/persistence/Failure.h"

namespace store {

namespace {

// The empty test must come first, since front() needs a character. The casts keep negative char
// values out of the ctype functions, where they are undefined. "note_2" passes; "2nd" and "_id"
// fail on their first character.
bool isValidName(std::string_view name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string folded(std::string_view name) {
    std::string result(name);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

ManagedObjectModel::ManagedObjectModel(std::string versionIdentifier)
    : _versionIdentifier(std::move(versionIdentifier)) {}

// The reference stays valid while more entities are added, because the vector holds pointers and
// the entity itself does not move. A parent may be added after its children: its name is looked up
// in link.
EntityDescription& ManagedObjectModel::addEntity(std::string name, std::string parentName) {
    auto entity = std::make_unique<EntityDescription>();
    entity->_name = std::move(name);
    entity->_parentName = std::move(parentName);
    _entities.push_back(std::move(entity));
    return *_entities.back();
}

// A second template of the same name replaces the first. Its entity name is checked at the end of
// link, so it may be added before its entity.
void ManagedObjectModel::addFetchRequestTemplate(std::string name, FetchRequest request) {
    _templates.insert_or_assign(std::move(name), std::move(request));
}

const EntityDescription* ManagedObjectModel::entity(std::string_view name) const {
    auto it = _entitiesByName.find(name);
    return it != _entitiesByName.end() ? it->second : nullptr;
}

// Linking appends to the lists of the entities, so a finished model must not be linked again; a
// repeated call returns at once. After a failure the name index is emptied, so that entity() hands
// out no half-linked description.
bool ManagedObjectModel::finish(std::string* error) {
    if (_finished) return true;
    if (!link(error)) {
        _entitiesByName.clear();
        return false;
    }
    computeDigest();
    _finished = true;
    return true;
}

bool ManagedObjectModel::link(std::string* error) {
    // Names first: they become table and column names, so they must be plain and must not collide in SQLite,
    // which compares identifiers without case.
    std::set<std::string> entityNames;
    for (auto& entity : _entities) {
        if (!isValidName(entity->_name)) return fail(error, "The entity name \"" + entity->_name + "\" is malformed");
        if (!entityNames.insert(folded(entity->_name)).second)
            return fail(error, "The entity name \"" + entity->_name + "\" is used twice");
        _entitiesByName.emplace(entity->_name, entity.get());
    }
    for (auto& entity : _entities) {
        if (entity->_parentName.empty()) continue;
        // Parents are matched by exact spelling, unlike the duplicate check above: an entity
        // "Note" is not found under the parent name "note".
        auto parent = std::find_if(_entities.begin(), _entities.end(),
                                   [&](const auto& e) { return e->_name == entity->_parentName; });
        if (parent == _entities.end())
            return fail(error, "The entity " + entity->_name + " has the unknown parent " + entity->_parentName);
        entity->_parent = parent->get();
        (*parent)->_subentities.push_back(entity.get());
    }
    for (auto& entity : _entities) {
        const EntityDescription* e = entity.get();
        // A chain without a loop has fewer steps than there are entities, so exceeding that count
        // proves a loop. With three entities the longest valid climb is two steps; the fourth step
        // fails. The last entity reached is the root of the tree.
        std::size_t steps = 0;
        while (e->_parent) {
            e = e->_parent;
            if (++steps > _entities.size())
                return fail(error, "The parents of the entity " + entity->_name + " form a loop");
        }
        if (e != entity.get()) entity->_root = e;
    }

    // Inherited properties, parents before children.
    std::vector<EntityDescription*> ordered;
    std::set<const EntityDescription*> done;
    // Each pass takes the entities whose parent is already done, so at least one is added per
    // pass; this ends because loops were ruled out above. If C descends from B and B from A, and
    // they were added as C, B, A, the three passes take A, then B, then C.
    while (ordered.size() < _entities.size()) {
        for (auto& entity : _entities) {
            if (done.count(entity.get()) || (entity->_parent && !done.count(entity->_parent))) continue;
            ordered.push_back(entity.get());
            done.insert(entity.get());
        }
    }
    for (EntityDescription* entity : ordered) {
        // Inherited properties go in front, so a property has the same index in a child as in its
        // parent. The parent's lists are complete here because of the order built above.
        if (entity->_parent) {
            entity->_attributes = entity->_parent->_attributes;
            entity->_relationships = entity->_parent->_relationships;
        }
        entity->_attributes.insert(entity->_attributes.end(), entity->_ownAttributes.begin(),
                                   entity->_ownAttributes.end());
        entity->_relationships.insert(entity->_relationships.end(), entity->_ownRelationships.begin(),
                                      entity->_ownRelationships.end());
        // One set serves attributes and relationships, so an attribute "Owner" and a relationship
        // "owner" clash, whether inherited or the entity's own.
        std::set<std::string> names;
        for (std::size_t i = 0; i < entity->_attributes.size(); ++i) {
            const std::string& name = entity->_attributes[i].name;
            if (!isValidName(name))
                return fail(error, "The attribute name \"" + name + "\" of " + entity->_name + " is malformed");
            if (!names.insert(folded(name)).second)
                return fail(error, "The entity " + entity->_name + " has two properties named " + name);
            entity->_attributeIndexes.add(name, i);
            // Archived attributes are numbered among themselves and the others get -1. If the
            // second and fourth of four attributes are archived, the slots are -1, 0, -1, 1.
            const bool archived = entity->_attributes[i].type == AttributeType::Archived;
            entity->_archiveSlots.push_back(archived ? static_cast<int>(entity->_archivedCount++) : -1);
        }
        for (std::size_t i = 0; i < entity->_relationships.size(); ++i) {
            const std::string& name = entity->_relationships[i].name;
            if (!isValidName(name))
                return fail(error, "The relationship name \"" + name + "\" of " + entity->_name + " is malformed");
            if (!names.insert(folded(name)).second)
                return fail(error, "The entity " + entity->_name + " has two properties named " + name);
            entity->_relationshipIndexes.add(name, i);
        }
    }

    // One tree is one table: a column name has one spelling and one type wherever it appears in the tree.
    std::map<std::string, std::pair<std::string, std::string>> columns;  // folded name -> (root + name, type)
    for (auto& entity : _entities) {
        const std::string& rootName = entity->root()._name;
        // The first claim of a name records its spelling and type, and later claims in the same
        // tree must equal it. Two sibling entities may both declare "title" with one type, but
        // "Title" beside "title" fails. Only own properties are claimed, since inherited ones
        // would repeat the ancestor's claim.
        auto claim = [&](const std::string& name, const std::string& type) {
            auto [it, inserted] = columns.emplace(folded(rootName) + "." + folded(name), std::pair{name, type});
            return inserted || it->second == std::pair{name, type};
        };
        for (const auto& attribute : entity->_ownAttributes) {
            if (!claim(attribute.name, attributeTypeName(attribute.type)))
                return fail(error, "The attribute " + attribute.name + " of " + entity->_name +
                                       " clashes with a property of the same name elsewhere in its entity tree");
        }
        for (const auto& relationship : entity->_ownRelationships) {
            if (!claim(relationship.name, relationship.toMany ? "to-many" : "to-one"))
                return fail(error, "The relationship " + relationship.name + " of " + entity->_name +
                                       " clashes with a property of the same name elsewhere in its entity tree");
        }
    }

    // Relationships and their inverses.
    for (auto& entity : _entities) {
        for (const auto& relationship : entity->_relationships) {
            auto it = _entitiesByName.find(relationship.destinationEntityName);
            if (it == _entitiesByName.end())
                return fail(error, "The relationship " + relationship.name + " of " + entity->_name +
                                       " leads to the unknown entity " + relationship.destinationEntityName);
            const EntityDescription* destination = it->second;
            auto inverse = destination->relationshipIndex(relationship.inverseName);
            if (!inverse)
                return fail(error, "The relationship " + relationship.name + " of " + entity->_name +
                                       " has no inverse " + relationship.inverseName + " in " + destination->_name);
            // The inverse must name this relationship and lead to this entity or one of its
            // ancestors. The ancestor case lets a child inherit a relationship: if Folder.notes
            // and Note.folder are inverses, a child of Folder also has notes, while folder still
            // leads to Folder.
            const RelationshipDescription& back = destination->_relationships[*inverse];
            auto backDestination = _entitiesByName.find(back.destinationEntityName);
            if (back.inverseName != relationship.name || backDestination == _entitiesByName.end() ||
                !entity->isKindOfEntity(*backDestination->second))
                return fail(error, "The inverse " + back.name + " of " + entity->_name + "." + relationship.name +
                                       " does not point back to it");
            if (relationship.toMany && back.toMany)
                return fail(error, "The relationship " + relationship.name + " of " + entity->_name +
                                       " and its inverse are both to-many");
            // Both lists run parallel to _relationships, so one index serves all three.
            entity->_destinations.push_back(destination);
            entity->_inverses.push_back(*inverse);
        }
    }

    for (const auto& [name, request] : _templates) {
        if (!_entitiesByName.count(request.entityName))
            return fail(error, "The fetch template " + name + " names the unknown entity " + request.entityName);
    }
    return true;
}

void ManagedObjectModel::computeDigest() {
    // Entities are sorted by name and property lines by text, so the order of declaration does not
    // alter the digest. Own properties suffice, because the parent's name on the entity line
    // accounts for the inherited ones.
    std::vector<const EntityDescription*> sorted;
    for (const auto& entity : _entities) sorted.push_back(entity.get());
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
    std::string text;
    for (const EntityDescription* entity : sorted) {
        text += "entity " + entity->name() + " < " + entity->parentName() + "\n";
        std::vector<std::string> lines;
        for (const auto& attribute : entity->_ownAttributes)
            lines.push_back("attribute " + attribute.name + " " + attributeTypeName(attribute.type) + "\n");
        for (const auto& relationship : entity->_ownRelationships)
            lines.push_back("relationship " + relationship.name + " " + relationship.destinationEntityName + " " +
                            relationship.inverseName + (relationship.toMany ? " many\n" : " one\n"));
        std::sort(lines.begin(), lines.end());
        for (const auto& line : lines) text += line;
    }
    // FNV-1a: the digest only tells layouts apart, it guards against nothing.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hexadecimal digits, padded with leading zeros, and the terminator.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    _layoutDigest = buffer;
}

std::optional<FetchRequest> ManagedObjectModel::fetchRequestFromTemplate(std::string_view name,
                                                                         const base::Dictionary& variables,
                                                                         std::string* error) const {
    auto it = _templates.find(name);
    if (it == _templates.end()) {
        fail(error, "There is no fetch template named " + std::string(name));
        return std::nullopt;
    }
    // Variables are filled in a copy, which leaves the template ready for other values on the next
    // call.
    FetchRequest request = it->second;
    if (request.predicate) {
        Predicate filled;
        if (!request.predicate->substitutingVariables(variables, filled, error)) return std::nullopt;
        request.predicate = std::move(filled);
    }
    return request;
}

// An unfinished model matches no store, and neither does metadata without a layout entry.
bool ManagedObjectModel::isConfigurationCompatibleWithStoreMetadata(const base::Dictionary& metadata) const {
    auto it = metadata.find(StoreMetadataLayoutKey);
    return _finished && it != metadata.end() && it->second.stringValue() == _layoutDigest;
}

}  // namespace store
