/*
 * Tells how many points an element's kind uses and takes the last of them as its end.
 */
#include "recognition/core/PathElement.h"

namespace skemo {

int PathElement::pointCount() const {
    switch (kind) {
        case PathElementKind::Move:
        case PathElementKind::Line:
            return 1;
        case PathElementKind::Quadratic:
            return 2;
        case PathElementKind::Cubic:
            return 3;
        case PathElementKind::Close:
            return 0;
    }
    return 0;
}

geom::Point PathElement::endPoint() const {
    const int n = pointCount();
    // A cubic ends at points[2]; a close has no points, so n - 1 would be -1.
    return n == 0 ? geom::Point{} : points[static_cast<std::size_t>(n - 1)];
}

}  // namespace skemo
