/*
 * Converts model values to JSON for printing. toJson picks the JSON form by the value's type and
 * calls itself for arrays, dictionaries and the contents of some objects, so a nested value comes
 * out as one tree. Dates go through isoDate.
 */
#include "tools/skemo-tool/ValueJson.h"

#include <cmath>
#include <ctime>
#include <optional>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ItemValues.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"

namespace skemo::tool {

// Gives an empty string for a value that is not a date.
std::string isoDate(const base::Value& date) {
    auto d = date.asDate();
    if (!d) return "";
    // Floor rounds towards the past also before 1970: -0.5 becomes -1, or 23:59:59 on the last day
    // of 1969, where a plain cast would give 0.
    const auto seconds = static_cast<std::time_t>(std::floor(d->unixTime()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

nlohmann::json toJson(const base::Value& value) {
    switch (value.type()) {
        case base::Value::Type::Nil:
            return nullptr;
        case base::Value::Type::Bool:
            // The dereferences in these cases rely on the switch having matched the type.
            return *value.asBool();
        case base::Value::Type::Integer:
            return *value.asInteger();
        case base::Value::Type::Real:
            return *value.asReal();
        case base::Value::Type::String:
            return *value.asString();
        case base::Value::Type::Date:
            return isoDate(value);
        // Bytes become two hex digits each, high half first, so 63 gives "3f". The wrapping object
        // tells them apart from a string.
        case base::Value::Type::Data: {
            static const char* digits = "0123456789abcdef";
            std::string hex;
            for (std::uint8_t byte : *value.asData()) {
                hex += digits[byte >> 4];
                hex += digits[byte & 15];
            }
            return nlohmann::json{{"data", hex}};
        }
        case base::Value::Type::Array: {
            // Starting from an explicit array makes an empty one print as [] and not null.
            nlohmann::json out = nlohmann::json::array();
            for (const auto& element : *value.asArray()) out.push_back(toJson(element));
            return out;
        }
        case base::Value::Type::Dictionary: {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [key, element] : *value.asDictionary()) out[key] = toJson(element);
            return out;
        }
        case base::Value::Type::Object: {
            if (const auto color = value.asObject<ColorObject>()) {
                // A colour without a string form becomes null.
                const auto text = stringFromColor(color->color());
                return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
            }
            if (const auto points = value.asObject<PointsArrayObject>()) {
                nlohmann::json out = nlohmann::json::array();
                for (const geom::Point& p : points->points().points()) out.push_back({p.x, p.y});
                return out;
            }
            // Styles, gradients and shadows show their dictionary form, so that two dumps differ where they do.
            std::optional<base::Dictionary> form;
            if (const auto style = value.asObject<ZNStyle>()) form = style->dictionaryRepresentation();
            if (const auto gradient = value.asObject<ZNGradient>()) form = gradient->dictionaryRepresentation();
            if (const auto shadow = value.asObject<ZNShadow>()) form = shadow->dictionaryRepresentation();
            // The class name is kept even for an object with no known dictionary form, which then
            // has no "contents".
            nlohmann::json out{{"object", value.asObject()->className()}};
            if (form) out["contents"] = toJson(base::Value(std::move(*form)));
            return out;
        }
    }
    return nullptr;
}

}  // namespace skemo::tool
