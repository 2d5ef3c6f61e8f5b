#include "model/ArrowHeads.h"

#include <initializer_list>

namespace skemo {

namespace {

// −(2.5 + √0.5) and 2.5 − √0.5: where the arms of the open arrow meet its shaft.
constexpr float kArmX = -3.2071068f;
constexpr float kArmY = 1.7928932f;

// A closed polygon: a move to the first point, lines to the others, a close.
void addPolygon(gfx::Path& path, std::initializer_list<geom::Point> points) {
    bool first = true;
    for (const geom::Point p : points) {
        if (first) {
            path.moveToPoint(p);
            first = false;
        } else {
            path.addLineToPoint(p);
        }
    }
    path.closeSubpath();
}

}  // namespace

void initializeArrowHead(gfx::Path& path, std::uint32_t style) {
    switch (style) {
        case 1:
            addPolygon(path, {{-5, -2.5f}, {-5, 2.5f}, {0, 0}, {-5, -2.5f}});
            break;
        case 2:
            addPolygon(path, {{-2.5f, -2.5f},
                              {0, 0},
                              {-2.5f, 2.5f},
                              {kArmX, kArmY},
                              {-1.7f, 0.5f},
                              {-5, 0.5f},
                              {-5, -0.5f},
                              {-1.7f, -0.5f},
                              {kArmX, -kArmY},
                              {-2.5f, -2.5f}});
            break;
        case 3:
            addPolygon(path, {{-3.5f, -1.75f}, {-3.5f, 1.75f}, {0, 1.75f}, {0, -1.75f}});
            break;
        case 4:
            // The bar returns to its first corner without a close (filling closes it anyway). The circle starts
            // at the tip and sweeps more than a full turn, so that it is covered completely.
            path.moveToPoint({-2, -0.5f});
            path.addLineToPoint({0, -0.5f});
            path.addLineToPoint({0, 0.5f});
            path.addLineToPoint({-2, 0.5f});
            path.addLineToPoint({-2, -0.5f});
            path.moveToPoint({0, 0});
            path.addArc({0, 0}, 2, 0.0044101f, 9.424778f, false);
            path.closeSubpath();
            break;
        case 5:
            addPolygon(path, {{-1, -1.75f},
                              {0, -1.75f},
                              {0, 1.75f},
                              {-1, 1.75f},
                              {-1, 0.5f},
                              {-3.5f, 0.5f},
                              {-3.5f, -0.5f},
                              {-1, -0.5f},
                              {-1, -1.75f}});
            break;
        case 6:
            addPolygon(path, {{-1, -1.75f},
                              {0, -1.75f},
                              {0, 1.75f},
                              {-1, 1.75f},
                              {-1, 0},
                              {-6.3f, 1.75f},
                              {-6.3f, -1.75f},
                              {-1, 0},
                              {-1, -1.75f}});
            break;
        case 7:
            addPolygon(path, {{-6.3f, -1.75f}, {-6.3f, 1.75f}, {0, 0}, {-6.3f, -1.75f}});
            break;
        default:
            break;
    }
}

float arrowHeadOffset(const gfx::Path& outline) {
    if (outline.isEmpty()) return 0.0f;
    return outline.boundingBox().minX();
}

}  // namespace skemo
