/*
 * Converts between stored values and the types that migration steps work with. Reading is lenient,
 * giving an empty text or nothing for a value of the wrong type, so callers must tell an absent
 * result from an empty one.
 */
#include "model/document/MigrationValues.h"

#include <cmath>

#include "model/ColorStrings.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/geometry/GeometryStrings.h"

namespace skemo {

std::string storedText(const base::Value& value) {
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

std::string componentText(const gfx::Color& color) { return stringFromColor(color).value_or(std::string()); }

// Negative scales pass; only zero, infinities and NaN are refused.
bool isUsableScale(double scale) { return scale != 0.0 && std::isfinite(scale); }

std::optional<base::Data> archivedPointTexts(const ZNPointsArray& points) {
    base::Array texts;
    texts.reserve(points.points().size());
    for (const auto& p : points.points()) texts.emplace_back(geom::stringFromPoint(p));
    // An empty point list still makes an archive of an empty list, which reads back as no points
    // rather than as nothing.
    return base::KeyedArchiver::archivedDataWithRootObject(base::Value(std::move(texts)));
}

std::optional<ZNPointsArray> pointsFromArchivedTexts(const base::Value& stored) {
    const base::Data* archive = stored.asData();
    if (!archive) return std::nullopt;
    // The archive holds nothing but texts: no class is allowed in it.
    const std::optional<base::Value> list = base::KeyedUnarchiver::unarchivedValue(*archive, {});
    const base::Array* texts = list ? list->asArray() : nullptr;
    if (!texts) return std::nullopt;
    ZNPointsArray points;
    for (const auto& text : *texts) {
        // A skipped entry leaves no gap: the later points move up, in their stored order.
        if (const std::string* s = text.asString()) points.addCGPoint(geom::pointFromString(*s));
    }
    return points;
}

}  // namespace skemo
