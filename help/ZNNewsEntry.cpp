/*
 * Renders a page's name, title, link, picture size in pixels and frame as one line of text; the
 * summary is left out, and a page without a picture prints "(null)" for it.
 */
#include "help/ZNNewsEntry.h"

#include <cstdio>

#include "platform/graphics/Image.h"

namespace skemo {

std::string ZNNewsEntry::description() const {
    const geom::Rect f = frame();
    char geometry[96];
    std::snprintf(geometry, sizeof geometry, "{{%g, %g}, {%g, %g}}", double(f.origin.x), double(f.origin.y),
                  double(f.size.width), double(f.size.height));
    char picture[48] = "(null)";
    if (image()) std::snprintf(picture, sizeof picture, "%d x %d", image()->pixelWidth(), image()->pixelHeight());
    return "Name: " + name + " ; Title: " + title + "; URL: " + link + "; Image: " + picture + " Frame: " + geometry;
}

}  // namespace skemo
