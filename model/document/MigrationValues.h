#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "recognition/core/ZNPointsArray.h"

namespace skemo {

// The value conversions that the migration steps of older document stores share.

// The text of a stored value, or the empty text when it holds none.
std::string storedText(const base::Value& value);

// The component string of a colour, or the empty text for one that has none (a pattern).
std::string componentText(const gfx::Color& color);

// Whether an item can be drawn and scaled at this scale. Zero (or a value that is no number) would make an item
// that cannot be seen and that no later scaling brings back; the steps take such items at their natural size.
bool isUsableScale(double scale);

// The points as the stores keep them: a keyed archive of a list of point texts. Nothing when it cannot be made.
std::optional<base::Data> archivedPointTexts(const ZNPointsArray& points);

// The points of such an archive. Nothing when the value is no archive or the archive is not a list; entries that
// are not texts are skipped, since the archive may come from anywhere.
std::optional<ZNPointsArray> pointsFromArchivedTexts(const base::Value& stored);

}  // namespace skemo
