/*
 * Keeps a finger's present and previous place in window coordinates and converts them to a view's
 * own on request.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

Touch::Touch(long identifier, geom::Point windowLocation, double timestamp)
    : _identifier(identifier), _timestamp(timestamp), _location(windowLocation), _previous(windowLocation) {}

View* Touch::view() const { return _view.lock().get(); }

geom::Point Touch::locationInView(const View* view) const {
    // Without a view or a window the place comes back in window coordinates.
    if (!view || !_window) return _location;
    return view->convertPointFromView(_location, _window);
}

geom::Point Touch::previousLocationInView(const View* view) const {
    if (!view || !_window) return _previous;
    return view->convertPointFromView(_previous, _window);
}

}  // namespace ui
