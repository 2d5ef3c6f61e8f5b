#pragma once

#include "model/ZNShadow.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNStyle.h"
#include "platform/geometry/Rect.h"

namespace skemo {

// The item's fill shadow when it has one that is switched on; a missing style or shadow counts as off.
inline const ZNShadow* enabledFillShadow(const ZNShapeModelObject& item) {
    const auto& style = item.style();
    if (!style || !style->fillShadow() || !style->fillShadow()->enabled()) return nullptr;
    return style->fillShadow().get();
}

inline const ZNShadow* enabledTextShadow(const ZNShapeModelObject& item) {
    const auto& style = item.style();
    if (!style || !style->textShadow() || !style->textShadow()->enabled()) return nullptr;
    return style->textShadow().get();
}

// The rectangle grown towards the side the item's fill shadow falls to: a negative offset moves the origin out
// and a positive one enlarges the size, so that the item's own area stays covered either way.
inline geom::Rect extendForShadow(geom::Rect rect, const ZNShapeModelObject& item) {
    const ZNShadow* shadow = enabledFillShadow(item);
    if (shadow == nullptr || rect.isNull()) return rect;
    const geom::Size offset = shadow->offset();
    if (offset.width < 0.0f) {
        rect.origin.x += offset.width;
        rect.size.width -= offset.width;
    } else {
        rect.size.width += offset.width;
    }
    if (offset.height < 0.0f) {
        rect.origin.y += offset.height;
        rect.size.height -= offset.height;
    } else {
        rect.size.height += offset.height;
    }
    return rect;
}

// The blur a shadow is drawn with at a zoom, in device units: half the zoomed blur, never more than 7.5.
inline float drawnShadowBlur(float blur, float zoom) {
    const float zoomed = zoom * blur;
    return zoomed > 15.0f ? 7.5f : zoomed / 2.0f;
}

}  // namespace skemo
