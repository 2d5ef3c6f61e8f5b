#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace store {

// A total order of values for sorting fetch results: missing values first, then numbers by value (bools, integers
// and reals together; not-a-number before every other number), then strings by their bytes, then everything else
// by kind. Returns a negative number, 0 or a positive number.
int compareValuesForSorting(const base::Value& a, const base::Value& b);

// Whether two values are numbers and, if so, how they compare; nothing when either is not a number.
std::optional<int> compareNumbers(const base::Value& a, const base::Value& b);

}  // namespace store
