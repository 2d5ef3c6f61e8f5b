/*
 * Implements a variant that holds one property-list value or an object reference, with exact
 * accessors, lenient conversions, lookups, comparison and a printable form. The conversions and
 * description() switch on type(), which is the variant's index cast to the enum, so the enum and
 * the variant's alternatives must stay in the same order. Strings reach the numeric conversions
 * through parseNumber(). Failed lookups share one static nil, which lets them return references.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace base {

namespace {

// Seconds between 1970-01-01 and 2001-01-01.
constexpr double kReferenceDateOffset = 978307200.0;

// Skips leading spaces, tabs and newlines, and then a plus sign, which from_chars does not accept
// itself. Parsing stops at the first character that does not fit, and the rest is ignored: "
// +3.5kg" gives 3.5. Text with no number at the start, or a number outside double's range, gives
// nothing.
std::optional<double> parseNumber(const std::string& s) {
    std::size_t start = s.find_first_not_of(" \t\n");
    if (start == std::string::npos) return std::nullopt;
    double v = 0.0;
    const char* first = s.data() + start;
    if (*first == '+') ++first;
    auto result = std::from_chars(first, s.data() + s.size(), v);
    if (result.ec != std::errc()) return std::nullopt;
    return v;
}

}  // namespace

Date Date::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return fromUnixTime(std::chrono::duration<double>(since).count());
}

// Both scales count seconds, so only the origin moves: Unix time 978307200 becomes 0, and earlier
// times become negative.
Date Date::fromUnixTime(double seconds) { return Date{seconds - kReferenceDateOffset}; }

double Date::unixTime() const { return secondsSinceReferenceDate + kReferenceDateOffset; }

// A null pointer leaves the value nil instead of making an Object that holds null; description()
// calls className() on the pointer without a test.
Value::Value(ObjectPtr v) {
    if (v) _v = std::move(v);
}

std::optional<bool> Value::asBool() const {
    if (auto p = std::get_if<bool>(&_v)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const {
    if (auto p = std::get_if<std::int64_t>(&_v)) return *p;
    return std::nullopt;
}

std::optional<double> Value::asReal() const {
    if (auto p = std::get_if<double>(&_v)) return *p;
    return std::nullopt;
}

// The pointer accessors point into this value's own storage, so they are valid only until the
// value is destroyed or given another content.
const std::string* Value::asString() const { return std::get_if<std::string>(&_v); }
const Data* Value::asData() const { return std::get_if<Data>(&_v); }
Data* Value::asData() { return std::get_if<Data>(&_v); }

std::optional<Date> Value::asDate() const {
    if (auto p = std::get_if<Date>(&_v)) return *p;
    return std::nullopt;
}

const Array* Value::asArray() const { return std::get_if<Array>(&_v); }
Array* Value::asArray() { return std::get_if<Array>(&_v); }
const Dictionary* Value::asDictionary() const { return std::get_if<Dictionary>(&_v); }
Dictionary* Value::asDictionary() { return std::get_if<Dictionary>(&_v); }

ObjectPtr Value::asObject() const {
    if (auto p = std::get_if<ObjectPtr>(&_v)) return *p;
    return nullptr;
}

bool Value::boolValue(bool fallback) const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(_v);
        case Type::Integer:
            return std::get<std::int64_t>(_v) != 0;
        case Type::Real:
            return std::get<double>(_v) != 0.0;
        case Type::String: {
            // Key-value coding reads "YES", "true" and non-zero numbers as true.
            const auto& s = std::get<std::string>(_v);
            // These spellings are matched exactly. Other text counts as true only when it parses
            // to a non-zero number, so "0.5" is true, while "NO" and "" are false even when the
            // fallback is true.
            if (s == "YES" || s == "yes" || s == "true" || s == "TRUE") return true;
            if (auto n = parseNumber(s)) return *n != 0.0;
            return false;
        }
        default:
            return fallback;
    }
}

std::int64_t Value::integerValue(std::int64_t fallback) const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(_v);
        case Type::Real: {
            const double d = std::get<double>(_v);
            if (!std::isfinite(d)) return fallback;
            // Casting a double outside the int64 range is undefined, so large values saturate
            // first. The limit lies a little below 2^63, about 9.223e18, which keeps the cast
            // below in range. The cast drops the fraction: -2.7 becomes -2.
            if (d >= 9.2e18) return INT64_MAX;
            if (d <= -9.2e18) return INT64_MIN;
            return static_cast<std::int64_t>(d);
        }
        case Type::String: {
            if (auto n = parseNumber(std::get<std::string>(_v))) {
                // Unlike a real, a string too large for the range gives the fallback instead of
                // saturating: "1e19" yields the fallback, the real 1e19 yields INT64_MAX. The
                // finite test is needed because from_chars also reads "inf" and "nan".
                if (std::isfinite(*n) && std::fabs(*n) < 9.2e18) return static_cast<std::int64_t>(*n);
            }
            return fallback;
        }
        default:
            return fallback;
    }
}

double Value::doubleValue(double fallback) const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(_v));
        case Type::Real:
            return std::get<double>(_v);
        case Type::String:
            return parseNumber(std::get<std::string>(_v)).value_or(fallback);
        default:
            return fallback;
    }
}

std::string Value::stringValue(std::string_view fallback) const {
    if (auto s = asString()) return *s;
    return std::string(fallback);
}

const Value& Value::nil() {
    static const Value kNil;
    return kNil;
}

// A miss returns the shared nil, itself a Value, so lookups can be chained without tests: in
// v["a"]["b"], a missing "a" simply makes the whole expression nil.
const Value& Value::operator[](std::string_view key) const {
    if (auto d = asDictionary()) {
        auto it = d->find(key);
        if (it != d->end()) return it->second;
    }
    return nil();
}

const Value& Value::at(std::size_t index) const {
    if (auto a = asArray()) {
        if (index < a->size()) return (*a)[index];
    }
    return nil();
}

std::size_t Value::count() const {
    if (auto a = asArray()) return a->size();
    if (auto d = asDictionary()) return d->size();
    return 0;
}

// The variant compares the held alternative first and then the contents, descending into arrays
// and dictionaries through this same operator.
bool operator==(const Value& a, const Value& b) { return a._v == b._v; }

std::string Value::description() const {
    switch (type()) {
        case Type::Nil:
            return "nil";
        case Type::Bool:
            return std::get<bool>(_v) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(_v));
        case Type::Real: {
            char buf[32];
            // Seventeen significant digits are enough to tell any two doubles apart, at the price
            // of output such as 0.10000000000000001 for 0.1. A whole real prints without a point,
            // so 1.0 looks like the integer 1.
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(_v));
            return buf;
        }
        case Type::String:
            return "\"" + std::get<std::string>(_v) + "\"";
        case Type::Data:
            return "<" + std::to_string(std::get<Data>(_v).size()) + " bytes>";
        case Type::Date: {
            char buf[48];
            std::snprintf(buf, sizeof buf, "date(%.3f)", std::get<Date>(_v).secondsSinceReferenceDate);
            return buf;
        }
        case Type::Array: {
            std::string out = "(";
            bool first = true;
            for (const auto& v : std::get<Array>(_v)) {
                out += first ? "" : ", ";
                out += v.description();
                first = false;
            }
            return out + ")";
        }
        case Type::Dictionary: {
            std::string out = "{";
            bool first = true;
            // The map iterates in key order, so equal dictionaries print alike: {a = 1, b = (true,
            // nil)}.
            for (const auto& [k, v] : std::get<Dictionary>(_v)) {
                out += first ? "" : ", ";
                out += k + " = " + v.description();
                first = false;
            }
            return out + "}";
        }
        case Type::Object: {
            auto o = std::get<ObjectPtr>(_v);
            return "<" + o->className() + ">";
        }
    }
    // Every enumerator returns in the switch above; this line gives the function a result on the
    // path after it.
    return "?";
}

}  // namespace base
