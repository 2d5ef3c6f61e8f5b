#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/persistence/Predicate.h"

namespace store {

struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

// What to fetch: the objects of an entity (and of its sub-entities unless told otherwise) that satisfy the
// predicate, in store order, or sorted by the sort descriptors (objects that compare equal keep store order).
struct FetchRequest {
    std::string entityName;
    std::optional<Predicate> predicate;
    std::vector<SortDescriptor> sortDescriptors;
    bool includesSubentities = true;
};

}  // namespace store
