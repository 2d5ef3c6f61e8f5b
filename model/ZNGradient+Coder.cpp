#include <string>

#include "model/ColorObject.h"
#include "model/ZNGradient.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

namespace {

std::string positionKey(const char* prefix, std::size_t position) { return prefix + std::to_string(position); }

// A stop count read from an archive, checked before anything is read by it: not negative, not beyond what a
// gradient can sensibly hold, and not beyond the entries the archive has (the last position must be there).
std::optional<std::size_t> checkedCount(base::KeyedUnarchiver& coder, const char* countKey, const char* prefix) {
    const std::int64_t count = coder.decodeInteger(countKey);
    if (count == 0) return 0;
    if (count < 0 || count > ZNGradient::kMaximumArchivedStops ||
        !coder.containsValueForKey(positionKey(prefix, static_cast<std::size_t>(count - 1)))) {
        coder.fail(std::string("a gradient claims more stops under \"") + countKey + "\" than it holds");
        return std::nullopt;
    }
    return static_cast<std::size_t>(count);
}

}  // namespace

ZNGradient::ZNGradient(Blank) : _enabled(false), _type(0), _angle(0.0f), _alpha(0.0f) {}

void ZNGradient::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeBool(_enabled, "_enabled");
    coder.encodeInteger(_type, "_type");
    coder.encodeInteger(static_cast<std::int64_t>(_locations.size()), "loc_count");
    for (std::size_t i = 0; i < _locations.size(); ++i) coder.encodeReal(_locations[i], positionKey("loc", i));
    coder.encodeInteger(static_cast<std::int64_t>(_colors.size()), "col_count");
    for (std::size_t i = 0; i < _colors.size(); ++i) {
        ColorObject::encodeColor(coder, _colors[i], positionKey("col", i));
    }
    coder.encodeReal(_angle, "_angle");
    coder.encodeReal(_alpha, "_alpha");
}

std::shared_ptr<ZNGradient> ZNGradient::createWithCoder(base::KeyedUnarchiver& coder) {
    std::shared_ptr<ZNGradient> gradient(new ZNGradient(Blank{}));
    gradient->_enabled = coder.decodeBool("_enabled");
    gradient->_type = static_cast<std::uint32_t>(coder.decodeInteger("_type"));
    const auto locations = checkedCount(coder, "loc_count", "loc");
    const auto colors = checkedCount(coder, "col_count", "col");
    if (!locations || !colors) return nullptr;
    // A missing location reads as 0; a missing colour is left out.
    for (std::size_t i = 0; i < *locations; ++i)
        gradient->_locations.push_back(coder.decodeFloat(positionKey("loc", i)));
    for (std::size_t i = 0; i < *colors; ++i) {
        const std::string key = positionKey("col", i);
        if (coder.containsValueForKey(key)) gradient->_colors.push_back(ColorObject::decodeColor(coder, key));
    }
    gradient->_angle = coder.decodeFloat("_angle");
    gradient->_alpha = coder.decodeFloat("_alpha");
    gradient->updateGradient();
    return gradient;
}

}  // namespace skemo
