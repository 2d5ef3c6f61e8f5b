/*
 * Orders values of mixed kinds in two steps: rank places the kinds, and contents count only when
 * both ranks match. compareValuesForSorting lets compareNumbers settle numbers, compares strings
 * itself and treats the rest as ties.
 */
#include "platform/persistence/ValueOrdering.h"

#include <cmath>

namespace store {

namespace {

// All numbers share rank 1, so 2 and 2.5 meet in compareNumbers; the added 3 keeps other kinds
// behind strings while type() is not negative.
int rank(const base::Value& v) {
    if (v.isNil()) return 0;
    if (v.isNumber()) return 1;
    if (v.isString()) return 2;
    return 3 + static_cast<int>(v.type());
}

}  // namespace

std::optional<int> compareNumbers(const base::Value& a, const base::Value& b) {
    if (!a.isNumber() || !b.isNumber()) return std::nullopt;
    // Integers compare exactly; only a real on either side brings the comparison to doubles.
    if (!a.isReal() && !b.isReal()) {
        const std::int64_t x = a.integerValue(), y = b.integerValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.doubleValue(), y = b.doubleValue();
    // Both < and > are false for a not-a-number, so without this line it would tie with every
    // number.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compareValuesForSorting(const base::Value& a, const base::Value& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (auto numbers = compareNumbers(a, b)) return *numbers;
    if (a.isString()) {
        const int order = a.asString()->compare(*b.asString());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return 0;
}

}  // namespace store
