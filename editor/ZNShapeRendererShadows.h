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

// How far the blur of the item's fill shadow reaches past the shape that casts it, in canvas units at a zoom:
// three standard deviations of the drawn blur (whose deviation is half of it) and the few device pixels that the
// box blurs round up by. Nothing without a shadow.
inline float shadowBlurReach(const ZNShapeModelObject& item, float zoom) {
    const ZNShadow* shadow = enabledFillShadow(item);
    if (shadow == nullptr || !(zoom > 0.0f)) return 0.0f;
    return (1.5f * drawnShadowBlur(shadow->blur(), zoom) + 3.0f) / zoom;
}

// The rectangle grown by all that the item's fill shadow can paint: the reach of its blur on every side, and
// its offset towards the side it falls to.
inline geom::Rect extendForShadowAndBlur(geom::Rect rect, const ZNShapeModelObject& item, float zoom) {
    const float reach = shadowBlurReach(item, zoom);
    if (reach > 0.0f && !rect.isNull()) rect = rect.insetBy(-reach, -reach);
    return extendForShadow(rect, item);
}

}  // namespace skemo
