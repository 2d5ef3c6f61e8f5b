#include "platform/ui/StretchableImage.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

namespace ui {

void StretchableImage::draw(gfx::Context& ctx, const geom::Rect& rect) const {
    if (!image || rect.isEmpty()) return;
    if (!isStretchable()) {
        ctx.drawImage(*image, rect);
        return;
    }
    const geom::Size s = image->size();
    // Along each axis: the fixed head, the stretched middle and the fixed tail, in the picture and on screen.
    struct Span {
        float src0, src1, dst0, dst1;
    };
    auto spans = [](float cap, float size, float origin, float length) {
        std::vector<Span> out;
        if (cap <= 0.0f || size <= cap + 1.0f) {
            out.push_back({0.0f, size, origin, origin + length});
            return out;
        }
        const float tail = size - cap - 1.0f;
        const float middle = std::max(0.0f, length - cap - tail);
        out.push_back({0.0f, cap, origin, origin + cap});
        out.push_back({cap, cap + 1.0f, origin + cap, origin + cap + middle});
        out.push_back({cap + 1.0f, size, origin + cap + middle, origin + length});
        return out;
    };
    const auto xs = spans(leftCapWidth, s.width, rect.minX(), rect.width());
    const auto ys = spans(topCapHeight, s.height, rect.minY(), rect.height());
    for (const Span& x : xs) {
        for (const Span& y : ys) {
            if (x.dst1 <= x.dst0 || y.dst1 <= y.dst0 || x.src1 <= x.src0 || y.src1 <= y.src0) continue;
            // Each piece: the whole picture scaled so that its source part lands on the destination, clipped.
            const float sx = (x.dst1 - x.dst0) / (x.src1 - x.src0), sy = (y.dst1 - y.dst0) / (y.src1 - y.src0);
            const gfx::SavedState saved(ctx);
            ctx.clipToRect({x.dst0, y.dst0, x.dst1 - x.dst0, y.dst1 - y.dst0});
            ctx.drawImage(*image, {x.dst0 - x.src0 * sx, y.dst0 - y.src0 * sy, s.width * sx, s.height * sy});
        }
    }
}

}  // namespace ui
