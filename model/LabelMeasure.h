#pragma once

#include <string_view>

#include "platform/geometry/Size.h"

namespace skemo {

// The size a label needs in the named font, wrapped to `width` and cut at `height`. The label is measured both
// with the plain string measurement and with the frame layout, which can differ by a line; the larger width and
// the larger height are taken so that the label fits whichever way it is drawn. A font that cannot be made
// measures as nothing.
// Recent answers are remembered, since the same label is measured again at every move.
geom::Size measureLabel(std::string_view label, std::string_view fontName, float fontSize, float width, float height);
// The same, always laid out afresh; for measuring what the layout itself costs.
geom::Size measureLabelUncached(std::string_view label, std::string_view fontName, float fontSize, float width,
                                float height);

}  // namespace skemo
