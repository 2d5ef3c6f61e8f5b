#pragma once

#include <cstdint>
#include <memory>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/ui/View.h"

namespace gfx {
class Image;
class OffscreenLayer;
}  // namespace gfx

namespace skemo {

class MainObject;
class ZNPointsArray;

// The live ink view: shows the stroke under way as smoothed ink while the finger moves, before the stroke is
// recognised. It lies transparent over the stage and takes no touches.
//
// The ink is drawn incrementally into an offscreen surface at the view's pixel density (the stage gives the view
// the display scale): each redraw strokes only the newest pieces of the stroke, from the point before the last
// redraw's end, and then shows the whole surface. The editor calls draw() after every point it appends, and only
// every third call asks for a redraw, of the stroke's bounding area alone.
class ZNCanvas : public ui::View {
public:
    // The ink width and colour are read from the given application state at every redraw.
    ZNCanvas(const geom::Rect& frame, MainObject& mainObject);
    ~ZNCanvas() override;
    std::string className() const override { return "ZNCanvas"; }

    // The stroke's point list, shared with the editor, which appends to it.
    const std::shared_ptr<ZNPointsArray>& points() const { return _points; }
    void setPoints(std::shared_ptr<ZNPointsArray> points) { _points = std::move(points); }

    // After each appended point: schedules a redraw on every third call.
    void draw();
    // Ends the stroke's ink: lets go of the point list and empties the surface at the next redraw.
    void clearCanvas();
    // Makes the next redraw build a new surface at the view's current size and pixel density; the ink drawn so
    // far is dropped with the old surface.
    void updateContext();
    // Given nothing, the same as clearCanvas; a picture is neither kept nor shown.
    void setImage(const std::shared_ptr<gfx::Image>& image);
    // The ink width: the larger of 0.65 and the default line width times the canvas scale.
    float calculateLineWidth() const;

    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;
    // Renders the pieces from the point before `from` to the end into the surface, then shows the surface.
    void renderPoints(ZNPointsArray* points, std::int32_t fromIndex, gfx::Context& context);

private:
    MainObject& _mainObject;
    std::shared_ptr<ZNPointsArray> _points;
    bool _initialized = false;
    std::int32_t _index = 0;
    geom::Point prevMidPt{-1.0f, -1.0f};
    std::unique_ptr<gfx::OffscreenLayer> _drawLayer;
    std::uint32_t _paintCnt = 0;
};

}  // namespace skemo
