/*
 * Filters scroll requests before they reach the base text view.
 */
#include "editor/ZeroEdgeTextView.h"

namespace skemo {

void ZeroEdgeTextView::scrollRectToVisible(const geom::Rect& rect, bool animated) {
    // Equal heights also drop the request.
    if (_disableScroll && frame().height() <= contentSize().height) return;
    ui::TextView::scrollRectToVisible(rect, animated);
}

}  // namespace skemo
