#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace store {

class ManagedObject;

// A condition on stored attribute values: one or more comparisons of an attribute with a constant or with a
// variable, all of which must hold. Fetch templates carry predicates with variables, which are filled in before
// the fetch runs.
//
// Comparisons follow the values, not the store: numbers compare by value whatever their kind, strings by their
// bytes; a missing value equals only another missing value, differs from everything else and is neither less nor
// greater than anything.
class Predicate {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    struct Comparison {
        std::string key;
        Operator op = Operator::Equal;
        base::Value constant;
        std::string variable;  // when not empty, the value is the variable of this name
    };

    Predicate() = default;
    static Predicate compare(std::string key, Operator op, base::Value constant);
    static Predicate compareWithVariable(std::string key, Operator op, std::string variable);
    // Both this and the other condition.
    Predicate andPredicate(const Predicate& other) const;

    const std::vector<Comparison>& comparisons() const { return _comparisons; }

    // A copy with every variable replaced by its value; fails naming the first variable that has none.
    bool substitutingVariables(const base::Dictionary& variables, Predicate& result, std::string* error) const;

    // An empty predicate holds for every object; a comparison whose variable was never filled holds for none.
    bool evaluate(const ManagedObject& object) const;

private:
    std::vector<Comparison> _comparisons;
};

}  // namespace store
