/*
 * Keeps a gradient in two forms: lists of colours and locations that callers can edit, and the
 * drawing gradient that updateGradient builds from them. The lists may differ in length, so the
 * loops that read both stop at stopCount. Reading a dictionary ends with updateGradient; code that
 * edits the lists through the non-const accessors has to call it itself, or gradient() keeps
 * giving the earlier result.
 */
#include "model/ZNGradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/DictionaryAccess.h"

namespace skemo {

ZNGradient::ZNGradient() : _angle(static_cast<float>(std::numbers::pi / 2.0)) {}

// The defaults must be in place first, because reading a dictionary overwrites only the fields it
// has keys for.
ZNGradient::ZNGradient(const base::Dictionary* dictionary) : ZNGradient() {
    if (dictionary != nullptr && !dictionary->empty()) setPropertiesFromDictionary(*dictionary);
}

std::shared_ptr<ZNGradient> ZNGradient::copy() const {
    // The form always holds type, alpha and angle, so it is never empty and the constructor always
    // applies it. The angle passes through whole degrees: 0.5 radians is written as 28 and comes
    // back as about 0.4887.
    const base::Dictionary form = dictionaryRepresentation();
    return std::make_shared<ZNGradient>(&form);
}

std::size_t ZNGradient::stopCount() const { return std::min(_colors.size(), _locations.size()); }

void ZNGradient::setAlpha(float alpha) {
    if (alpha == _alpha) return;
    willChangeValueForKey("alpha");
    _alpha = alpha;
    didChangeValueForKey("alpha");
}

base::Value ZNGradient::valueForKey(std::string_view key) const {
    if (key == "enabled") return base::Value(_enabled);
    if (key == "type") return base::Value(_type);
    if (key == "angle") return base::Value(_angle);
    if (key == "alpha") return base::Value(_alpha);
    if (key == "locations") {
        // The whole list is given here, not cut to stopCount as in the dictionary form.
        base::Array locations(_locations.begin(), _locations.end());
        return base::Value(std::move(locations));
    }
    if (key == "colors") {
        base::Array colors;
        for (const gfx::Color& color : _colors) colors.push_back(ColorObject::value(color));
        return base::Value(std::move(colors));
    }
    return {};
}

base::Dictionary ZNGradient::dictionaryRepresentation() const {
    base::Dictionary form;
    form["type"] = base::Value(_type);
    form["alpha"] = base::Value(_alpha);
    // Whole degrees, truncated: π/2 gives 90, 0.5 radians gives 28.
    const auto degrees = static_cast<float>(double{_angle} * 180.0 / std::numbers::pi);
    // Converting NaN or infinity to an integer is undefined in C++, so such an angle is written as
    // 0.
    form["angle"] = base::Value(static_cast<std::int64_t>(std::isfinite(degrees) ? std::trunc(degrees) : 0.0f));
    const std::size_t stops = stopCount();
    if (stops > 0) {
        base::Array colors;
        colors.reserve(stops);
        for (std::size_t i = 0; i < stops; ++i) {
            colors.emplace_back(base::Dictionary{{"color", base::Value(argbHexStringFromColor(_colors[i]))},
                                                 {"location", base::Value(decimalText(_locations[i]))}});
        }
        form["colors"] = base::Value(std::move(colors));
    }
    return form;
}

void ZNGradient::setPropertiesFromDictionary(const base::Dictionary& dictionary) {
    if (dictionary.empty()) return;
    _enabled = true;
    if (const base::Value& type = entry(dictionary, "type"); !type.isNil()) {
        _type = static_cast<std::uint32_t>(type.integerValue());
    }
    if (const base::Value& angle = entry(dictionary, "angle"); !angle.isNil()) {
        _angle = static_cast<float>(angle.doubleValue() * std::numbers::pi / 180.0);
    }
    // The field is set directly, so unlike setAlpha this announces no change.
    if (const base::Value& alpha = entry(dictionary, "alpha"); !alpha.isNil()) _alpha = alpha.floatValue();
    if (const base::Array* stops = entry(dictionary, "colors").asArray()) {
        for (const base::Value& stop : *stops) {
            const std::string* text = stop["color"].asString();
            if (text == nullptr) continue;
            const auto color = colorWithARGBString(*text);
            // A stop with an unreadable colour is skipped before either list grows, so its
            // location is dropped with it and the later stops keep their pairs.
            if (!color) continue;
            _colors.push_back(*color);
            _locations.push_back(stop["location"].floatValue());
        }
    }
    updateGradient();
}

void ZNGradient::updateGradient() {
    if (_colors.empty() || _locations.empty()) return;
    const std::size_t stops = stopCount();
    _gradient.emplace(std::span<const gfx::Color>(_colors.data(), stops),
                      std::span<const float>(_locations.data(), stops));
}

bool ZNGradient::isEqual(const ZNGradient& other) const {
    if (_type != other._type || _enabled != other._enabled) return false;
    // Equal sizes give both gradients the same stopCount, which keeps the indexing below in range.
    // Entries beyond it matter only by their number: with three colours and two locations, the
    // third colours may differ.
    if (_colors.size() != other._colors.size() || _locations.size() != other._locations.size()) return false;
    for (std::size_t i = 0; i < other.stopCount(); ++i) {
        if (stringFromColor(_colors[i]) != stringFromColor(other._colors[i])) return false;
        if (_locations[i] != other._locations[i]) return false;
    }
    return true;
}

}  // namespace skemo
