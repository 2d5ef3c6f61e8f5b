#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Path.h"

namespace skemo {

// The styles a connection can be routed in. The numbers are stored in documents.
enum ConnectionStyle : std::uint32_t {
    ConnectionStyleStraight = 0,
    ConnectionStyleArc = 1,
    ConnectionStyleElbow = 2,
    ConnectionStyleDoubleElbow = 3,
    ConnectionStyleSCurve = 4,
    ConnectionStyleBracket = 5,
};

// One end of a connection as the routing sees it: the item's position, frame and outline in canvas coordinates.
// The outline is borrowed for the duration of one routing call; null means the item has none.
struct ConnectionEnd {
    geom::Point position;
    geom::Rect frame = geom::Rect::null();
    const gfx::Path* outline = nullptr;
};

// Everything a routing call reads: the connection's settings, its two ends (absent while an end is not known)
// and the arrowhead templates of its head and tail style (null for none).
struct ConnectionInputs {
    std::uint32_t connectionStyle = ConnectionStyleArc;
    float filletRadius = 0.0f;
    float lineWidth = 3.0f;
    bool inverted = false;
    const gfx::Path* headArrow = nullptr;
    const gfx::Path* tailArrow = nullptr;
    std::optional<ConnectionEnd> obj1;
    std::optional<ConnectionEnd> obj2;
};

// The geometry of a connection: which style can be drawn between its two ends, where the route leaves the start
// item and enters the end item, the route itself with its arrowheads, the band that hit tests use, the frame and
// the label frame. Nothing is kept from one routing to the next except the ends' last known positions, so that
// an end that is momentarily unknown keeps its place.
class ConnectionRoute {
public:
    // Reads the ends, classifies the direction, finds the outline crossings, reserves room for the arrowheads and
    // works out the corner radius; answers the requested style, or straight where it cannot be drawn.
    std::uint32_t determineConnectionStyle(const ConnectionInputs& inputs);
    // Lays the route of the style with its arrowheads and label rotation, and rebuilds the hit band. A style
    // outside 0 to 5 gives an empty route.
    void drawConnectionForStyle(std::uint32_t style, const ConnectionInputs& inputs);
    // Both steps and the frame; the label frame is left to calcTextFrame, which needs the label's font.
    void update(const ConnectionInputs& inputs);

    // The band hit tests use: 20 points on each side of the route.
    void updateHitPath(float filletRadius);
    bool hitTestForPoint(geom::Point point, float filletRadius);
    // The route's box, control points and arrowheads included, grown by half the line width.
    void calcFrame(float lineWidth);

    // Measures `text` within the given size and answers the size it needs.
    using LabelMeasurer = std::function<geom::Size(std::string_view text, geom::Size within)>;
    // The label's size and frame: centred on a point of the route chosen by style, turned by textRotation and
    // shifted to the middle of the line between the arrowheads. An absent label gets an empty frame at the
    // position; an empty one is sized as if it were "X".
    void calcTextFrame(const std::optional<std::string>& label, const LabelMeasurer& measure, float canvasHeight);

    // ---- Results
    std::uint32_t internalConnectionStyle() const { return _internalStyle; }
    geom::Point start() const { return _start; }
    geom::Point end() const { return _end; }
    // The quadrant of the end item seen from the start item: 1 right and above, 2 left and above, 3 left and
    // below, 4 right and below; 0 when the two are level or above one another.
    int quadrant() const { return _quadrant; }
    // Whether the route leaves the start item horizontally; meaningful only within a quadrant.
    bool leavesHorizontally() const { return _horizontal; }
    geom::Point fakePoint1() const { return _fakePoint1; }
    geom::Point fakePoint2() const { return _fakePoint2; }
    geom::Point startIntersection() const { return _startIntersection; }
    geom::Point endIntersection() const { return _endIntersection; }
    float startOffset() const { return _startOffset; }
    float endOffset() const { return _endOffset; }
    geom::Point innerStart() const { return _innerStart; }
    geom::Point innerEnd() const { return _innerEnd; }
    float radius() const { return _radius; }
    geom::Point cpoint() const { return _cpoint; }
    geom::Point cp1() const { return _cp1; }
    geom::Point cp2() const { return _cp2; }
    geom::Point position() const { return _position; }
    float scale() const { return _scale; }
    const gfx::Path& path() const { return _path; }
    const std::optional<gfx::Path>& headArrowPath() const { return _headArrowPath; }
    const std::optional<gfx::Path>& tailArrowPath() const { return _tailArrowPath; }
    const gfx::Path& hitPath() const { return _hitPath; }
    float textRotation() const { return _textRotation; }
    const geom::Rect& frame() const { return _frame; }
    geom::Size textSize() const { return _textSize; }
    const geom::Rect& textFrame() const { return _textFrame; }

    // Forgets the route, arrowheads and hit band (a connection being re-armed for reuse).
    void clearGeometry();

private:
    int sx() const { return (_quadrant == 1 || _quadrant == 4) ? 1 : -1; }
    int sy() const { return (_quadrant == 1 || _quadrant == 2) ? -1 : 1; }
    void setDirectionFlags(bool inverted);
    void setReferencePoints(std::uint32_t style);
    void findCrossings(std::uint32_t style, const ConnectionInputs& inputs);
    void setOffsets(const ConnectionInputs& inputs);
    void placeInnerEnds();
    float cornerRadius(float filletRadius) const;
    bool fallsBackToStraight(std::uint32_t style, const ConnectionInputs& inputs) const;
    void locateEnds(std::uint32_t style, const ConnectionInputs& inputs);

    struct Tips {
        geom::Point head;
        float headTurn = 0.0f;
        geom::Point tail;
        float tailTurn = 0.0f;
    };
    void layArc(const ConnectionInputs& inputs, Tips& tips);
    void layElbow(Tips& tips);
    void layDoubleElbow(float cornerRadius, bool horizontal, int sx, int sy, Tips& tips);
    void laySCurve(Tips& tips);
    void layBracket(Tips& tips);

    void addStraightBand();
    void addArcBand();
    void addElbowBand(float radius);
    void addDoubleElbowBand();
    void addSCurveBand();
    void addLegBand();

    std::uint32_t _internalStyle = ConnectionStyleArc;
    geom::Point _start;
    geom::Point _end;
    int _quadrant = 0;
    bool _horizontal = false;
    geom::Point _fakePoint1;
    geom::Point _fakePoint2;
    geom::Point _startIntersection;
    geom::Point _endIntersection;
    float _startOffset = 0.0f;
    float _endOffset = 0.0f;
    geom::Point _innerStart;
    geom::Point _innerEnd;
    float _radius = 0.0f;
    geom::Point _cpoint;
    geom::Point _cp1;
    geom::Point _cp2;
    geom::Point _position;
    float _scale = 1.0f;
    gfx::Path _path;
    std::optional<gfx::Path> _headArrowPath;
    std::optional<gfx::Path> _tailArrowPath;
    gfx::Path _hitPath;
    float _textRotation = 0.0f;
    geom::Rect _frame;
    geom::Size _textSize;
    geom::Rect _textFrame;
    // The corners of a bracket's route, from the start crossing to the end crossing; its hit band follows them.
    std::vector<geom::Point> _legs;
};

}  // namespace skemo
