#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Object.h"

namespace base {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the reference date of property lists.
struct Date {
    double secondsSinceReferenceDate = 0.0;

    static Date now();
    static Date fromUnixTime(double seconds);
    double unixTime() const;

    friend bool operator==(Date, Date) = default;
    friend auto operator<=>(Date, Date) = default;
};

class Value;
using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

// The property-list value: nil, bool, integer, real, string, data, date, array, dictionary, or a reference to
// an object. Integers, reals and bools stay apart (a bool is never an integer and 1 is not 1.0), because the
// archives and stores that carry them keep the distinction. Arrays and dictionaries are held by value.
class Value {
public:
    enum class Type { Nil, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : _v(v) {}
    Value(int v) : _v(std::int64_t{v}) {}
    Value(unsigned v) : _v(std::int64_t{v}) {}
    Value(long v) : _v(std::int64_t{v}) {}
    Value(long long v) : _v(std::int64_t{v}) {}
    Value(unsigned long v) : _v(static_cast<std::int64_t>(v)) {}
    Value(unsigned long long v) : _v(static_cast<std::int64_t>(v)) {}
    Value(float v) : _v(double{v}) {}
    Value(double v) : _v(v) {}
    Value(const char* v) : _v(std::string(v)) {}
    Value(std::string v) : _v(std::move(v)) {}
    Value(std::string_view v) : _v(std::string(v)) {}
    Value(Data v) : _v(std::move(v)) {}
    Value(Date v) : _v(v) {}
    Value(Array v) : _v(std::move(v)) {}
    Value(Dictionary v) : _v(std::move(v)) {}
    Value(ObjectPtr v);
    template <typename T>
    requires std::is_base_of_v<Object, T> Value(std::shared_ptr<T> v)
        : Value(std::static_pointer_cast<Object>(std::move(v))) {}

    Type type() const { return static_cast<Type>(_v.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBool() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Exact accessors: a value of another type gives nothing.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asReal() const;
    const std::string* asString() const;
    const Data* asData() const;
    Data* asData();
    std::optional<Date> asDate() const;
    const Array* asArray() const;
    Array* asArray();
    const Dictionary* asDictionary() const;
    Dictionary* asDictionary();
    ObjectPtr asObject() const;
    template <typename T>
    std::shared_ptr<T> asObject() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Numeric reads in the manner of key-value coding: bools, integers and reals convert into each other,
    // a numeric string is read as its number, anything else gives the fallback.
    bool boolValue(bool fallback = false) const;
    std::int64_t integerValue(std::int64_t fallback = 0) const;
    double doubleValue(double fallback = 0.0) const;
    float floatValue(float fallback = 0.0f) const { return static_cast<float>(doubleValue(fallback)); }
    // The string, or the fallback for any other type.
    std::string stringValue(std::string_view fallback = {}) const;

    // Dictionary lookup; nil for a missing key or when this is not a dictionary.
    const Value& operator[](std::string_view key) const;
    // Array element; nil out of range or when this is not an array.
    const Value& at(std::size_t index) const;
    // Elements of an array or entries of a dictionary; 0 for anything else.
    std::size_t count() const;

    // Deep equality; objects compare by identity, reals and integers of equal value are not equal.
    friend bool operator==(const Value& a, const Value& b);

    static const Value& nil();

    // A one-line description for logs and tests.
    std::string description() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary, ObjectPtr> _v;
};

}  // namespace base
