/*
 * Tests objects against a flat list of comparisons that must all hold. Predicates are combined and
 * filled in by copying, so the ones they start from stay as they were. A template goes through
 * substitutingVariables first, which turns its variables into constants; evaluate then reads the
 * object's value for each key and stops at the first comparison that fails.
 */
#include "platform/persistence/Predicate.h"

#include <cmath>

#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ValueOrdering.h"

namespace store {

namespace {

bool holds(const base::Value& value, Predicate::Operator op, const base::Value& operand) {
    using Op = Predicate::Operator;
    if (op == Op::Equal || op == Op::NotEqual) {
        auto numbers = compareNumbers(value, operand);
        // A stored NaN equals no number, so NotEqual holds for it. Values that are not both
        // numbers use the plain equality of Value.
        const bool equal = numbers ? *numbers == 0 && !std::isnan(value.doubleValue()) : value == operand;
        // Turns the result round for NotEqual: with unequal values both sides are false, and the
        // comparison holds.
        return (op == Op::Equal) == equal;
    }
    int order = 0;
    if (auto numbers = compareNumbers(value, operand)) {
        // With a NaN on either side none of the four orderings holds, whatever order
        // compareNumbers gave.
        if (std::isnan(value.doubleValue()) || std::isnan(operand.doubleValue())) return false;
        order = *numbers;
    } else if (value.isString() && operand.isString()) {
        // Strings of digits are not read as numbers: "10" is less than "9" here, while the number
        // 10 is greater than 9.
        order = value.asString()->compare(*operand.asString());
    } else {
        return false;
    }
    switch (op) {
        case Op::Less:
            return order < 0;
        case Op::LessOrEqual:
            return order <= 0;
        case Op::Greater:
            return order > 0;
        case Op::GreaterOrEqual:
            return order >= 0;
        default:
            return false;
    }
}

}  // namespace

Predicate Predicate::compare(std::string key, Operator op, base::Value constant) {
    Predicate p;
    p._comparisons.push_back({std::move(key), op, std::move(constant), {}});
    return p;
}

Predicate Predicate::compareWithVariable(std::string key, Operator op, std::string variable) {
    Predicate p;
    p._comparisons.push_back({std::move(key), op, {}, std::move(variable)});
    return p;
}

Predicate Predicate::andPredicate(const Predicate& other) const {
    Predicate p = *this;
    // Inserting into a copy lets a predicate be joined with itself, as the source vector is not
    // the one that grows.
    p._comparisons.insert(p._comparisons.end(), other._comparisons.begin(), other._comparisons.end());
    return p;
}

bool Predicate::substitutingVariables(const base::Dictionary& variables, Predicate& result, std::string* error) const {
    // The work is done on a copy, so `result` is untouched when a variable has no value.
    Predicate filled = *this;
    for (Comparison& comparison : filled._comparisons) {
        if (comparison.variable.empty()) continue;
        auto it = variables.find(comparison.variable);
        if (it == variables.end()) {
            if (error) *error = "The fetch template's variable " + comparison.variable + " has no value";
            return false;
        }
        comparison.constant = it->second;
        // An empty name marks the comparison as filled; evaluate rejects one that still has a
        // name.
        comparison.variable.clear();
    }
    result = std::move(filled);
    return true;
}

bool Predicate::evaluate(const ManagedObject& object) const {
    for (const Comparison& comparison : _comparisons) {
        // Tested before the constant, which is only a default value until the variable is filled
        // in.
        if (!comparison.variable.empty()) return false;
        if (!holds(object.primitiveValueForKey(comparison.key), comparison.op, comparison.constant)) return false;
    }
    return true;
}

}  // namespace store
