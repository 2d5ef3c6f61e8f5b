/*
 * Picks from an event's touches those belonging to one view or one recogniser, compared by address
 * and kept in order.
 */
#include "platform/ui/Event.h"

#include "platform/ui/Touch.h"

namespace ui {

TouchList Event::touchesForView(const View* view) const {
    TouchList out;
    for (auto& t : _touches) {
        if (t->view() == view) out.push_back(t);
    }
    return out;
}

TouchList Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchList out;
    for (auto& t : _touches) {
        for (auto& g : t->gestureRecognizers()) {
            // The recognisers are held weakly; an expired one locks to null.
            if (g.lock().get() == recognizer) {
                out.push_back(t);
                break;
            }
        }
    }
    return out;
}

}  // namespace ui
