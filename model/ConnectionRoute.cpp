/*
 * Works out how a connection runs between two items: the style it can take, the line, both
 * arrowheads, a band for hit testing and the frames of line and label. update() leads through it:
 * determineConnectionStyle() settles centres, direction, offsets, crossings and radius,
 * drawConnectionForStyle() turns them into paths, and calcFrame() measures the result. The steps
 * hand their results on in member fields, so a step run without the earlier ones works with values
 * of the previous route. hitTestForPoint() and calcTextFrame() read the same fields and belong
 * after the drawing.
 */
#include "model/ConnectionRoute.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/ArrowHeads.h"
#include "model/OutlineCrossing.h"
#include "platform/geometry/AffineTransform.h"

namespace skemo {

namespace {

// Angles count from the +x axis towards +y, as atan2 gives them. The y axis points down the
// canvas, so a quarter turn points down and three quarters point up; a full turn stands for
// pointing right.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kThreeHalfPi = 3.0f * kPi / 2.0f;
// How far each arrowhead's tip stands off the outline, and the room an elbow's last leg needs beyond both
// arrowheads.
constexpr float kTipGap = 2.5f;
constexpr float kLegRoom = 5.0f;
// How far a bracket reaches past its items.
constexpr float kBracketReach = 200.0f;
// Half the width of the hit band.
constexpr float kBand = 20.0f;

geom::Point mid(geom::Point a, geom::Point b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }
geom::Point along(geom::Point p, float angle, float length) {
    return {p.x + length * std::cos(angle), p.y + length * std::sin(angle)};
}
// The result lies between −π and π. Two equal points give 0, so coinciding centres are treated as
// a line pointing right.
float angleOf(geom::Point from, geom::Point to) {
    return static_cast<float>(std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x)));
}
float distance(geom::Point a, geom::Point b) { return a == b ? 0.0f : std::hypot(b.x - a.x, b.y - a.y); }
// Whether a line at this angle points to the left, so that a label along it is turned half round. The bounds are
// the float quarter turns, so a line pointing straight up or down is not turned.
bool pointsBackwards(float theta) { return theta > kHalfPi || theta < -kHalfPi; }
// Zero counts as the positive side, so the result is a usable direction even for points that are
// level with each other.
float sideOf(float delta) { return delta < 0.0f ? -1.0f : 1.0f; }

// The crossing of the segment from a to b with the end's outline; the zero point for an absent end.
geom::Point crossing(const std::optional<ConnectionEnd>& item, geom::Point a, geom::Point b) {
    if (!item) return {};
    static const gfx::Path kNoOutline;
    return lineIntesectsBezier(item->outline ? *item->outline : kNoOutline, item->position, a, b).intersection;
}

// An absent end or a null frame contains nothing, so neither can push a route back to a straight
// line.
bool frameContains(const std::optional<ConnectionEnd>& item, geom::Point p) {
    return item && !item->frame.isNull() && item->frame.contains(p);
}

// The distance from an item's outline to where the line stops: the arrowhead's length plus the gap
// before its tip. A triangle reaching back to x = −5 at line width 2 gives 5 · 2 + 2.5 = 12.5;
// without an arrowhead only the 2.5 remain.
float offsetFor(const gfx::Path* arrow, float lineWidth) {
    const float x0 = arrow ? arrowHeadOffset(*arrow) : 0.0f;
    return std::fabs(x0) * lineWidth + kTipGap;
}

std::optional<gfx::Path> placeArrow(const gfx::Path* arrow, geom::Point tip, float turn, float lineWidth) {
    if (!arrow) return std::nullopt;
    // The scale has to be the line width that offsetFor() multiplies by, or the back of the
    // arrowhead and the end of the line no longer meet.
    const geom::AffineTransform place =
        geom::AffineTransform::makeTranslation(tip.x, tip.y).rotated(turn).scaled(lineWidth, lineWidth);
    return arrow->transformed(place);
}

// The close supplies the last edge, so callers list each corner once.
void addPolygon(gfx::Path& path, std::initializer_list<geom::Point> points) {
    bool first = true;
    for (const geom::Point p : points) {
        if (first)
            path.moveToPoint(p);
        else
            path.addLineToPoint(p);
        first = false;
    }
    path.closeSubpath();
}

}  // namespace

// ---- Style choice

void ConnectionRoute::setDirectionFlags(bool inverted) {
    // Sorts the direction from start to end into quadrants, 1 up right, 2 up left, 3 down left and
    // 4 down right, and decides whether the route leaves sideways or up and down. The longer of
    // the two distances wins unless the connection is inverted.
    const double dx = static_cast<double>(_end.x) - static_cast<double>(_start.x);
    const double dy = static_cast<double>(_end.y) - static_cast<double>(_start.y);
    // cross(a, b) = dy·a − dx·b tells on which side of the quadrant's diagonal the end lies.
    const auto cross = [&](double a, double b) { return dy * a - dx * b; };
    bool horizontal = false;
    // For an end 100 to the right and 40 up, cross(1, −1) is −40 + 100 = 60, so the route is
    // horizontal. On an exact diagonal the comparisons make quadrants 2 and 4 horizontal, 1 and 3
    // vertical.
    if (dx > 0 && dy < 0) {
        _quadrant = 1;
        horizontal = cross(1, -1) > 0;
    } else if (dx < 0 && dy < 0) {
        _quadrant = 2;
        horizontal = cross(-1, -1) <= 0;
    } else if (dx < 0 && dy > 0) {
        _quadrant = 3;
        horizontal = cross(-1, 1) > 0;
    } else if (dx > 0 && dy > 0) {
        _quadrant = 4;
        horizontal = cross(1, 1) <= 0;
    } else {
        // Centres exactly level or exactly above one another have no quadrant. The bent styles
        // test for 0 before they rely on the direction.
        _quadrant = 0;
    }
    // Inversion swaps the two directions, but without a quadrant the flag stays false whatever the
    // inversion says.
    _horizontal = _quadrant != 0 && (horizontal != inverted);
}

// The reference points are what each end aims at when its outline crossing is sought. Styles
// without their own rule keep the two centres. The direction flags must be set first.
void ConnectionRoute::setReferencePoints(std::uint32_t style) {
    const geom::Point s = _start;
    const geom::Point e = _end;
    _fakePoint1 = s;
    _fakePoint2 = e;
    if (style == ConnectionStyleElbow || style == ConnectionStyleDoubleElbow || style == ConnectionStyleSCurve) {
        if (_quadrant == 0) return;
        if (_horizontal) {
            // Both points are corners of the box spanned by the centres. A horizontal route turns
            // at the end's x on the start's level, which is the first point; the second is the
            // opposite corner.
            _fakePoint1 = {e.x, s.y};
            _fakePoint2 = {s.x, e.y};
        } else {
            _fakePoint1 = {s.x, e.y};
            _fakePoint2 = {e.x, s.y};
        }
    } else if (style == ConnectionStyleBracket) {
        const float dy = e.y - s.y;
        if (_quadrant == 0) {
            // Level items get a bracket over their tops, stacked ones a bracket along their right sides.
            if (dy == 0.0f) {
                _fakePoint1 = {s.x, s.y - kBracketReach};
                _fakePoint2 = {e.x, e.y - kBracketReach};
            } else {
                _fakePoint1 = {s.x + kBracketReach, s.y};
                _fakePoint2 = {e.x + kBracketReach, e.y};
            }
        } else if (!_horizontal) {
            // Both points lie as far past the end as the end lies from the start: start y 100 and
            // end y 160 give 220. Both ends thus aim the same way, and layBracket() always draws a
            // true bracket here.
            _fakePoint1 = {s.x, s.y + 2.0f * dy};
            _fakePoint2 = {e.x, s.y + 2.0f * dy};
        } else if (_quadrant == 3) {
            // The first point lies left of the start once the end is more than 200 to its left,
            // while the second is always right of the end. layBracket() compares these sides to
            // choose between a bracket and a step.
            _fakePoint1 = {e.x + kBracketReach, s.y};
            _fakePoint2 = {2.0f * s.x - e.x + kBracketReach, e.y};
        } else {
            _fakePoint1 = {e.x + kBracketReach, s.y};
            _fakePoint2 = {e.x + kBracketReach, e.y};
        }
    }
}

void ConnectionRoute::findCrossings(std::uint32_t style, const ConnectionInputs& in) {
    switch (style) {
        case ConnectionStyleElbow:
            // An elbow has a single corner, so both ends aim at the same point.
            _startIntersection = crossing(in.obj1, _start, _fakePoint1);
            _endIntersection = crossing(in.obj2, _end, _fakePoint1);
            break;
        case ConnectionStyleDoubleElbow:
        case ConnectionStyleSCurve:
        case ConnectionStyleBracket:
            // Each end has its own target, so the route can leave one item and enter the other
            // along parallel legs.
            _startIntersection = crossing(in.obj1, _start, _fakePoint1);
            _endIntersection = crossing(in.obj2, _end, _fakePoint2);
            break;
        default: {
            // From each item's centre towards the other item's centre, as the items stand now.
            const geom::Point p1 = in.obj1 ? in.obj1->position : geom::Point{};
            const geom::Point p2 = in.obj2 ? in.obj2->position : geom::Point{};
            _startIntersection = crossing(in.obj1, p1, p2);
            _endIntersection = crossing(in.obj2, p2, p1);
            break;
        }
    }
}

void ConnectionRoute::setOffsets(const ConnectionInputs& in) {
    _startOffset = offsetFor(in.tailArrow, in.lineWidth);
    _endOffset = offsetFor(in.headArrow, in.lineWidth);
}

// Steps back from both crossings along the line between the centres, whatever the style. Straight
// lines are drawn between these points; elbows, S curves and brackets use them only for the radius
// and the room tests and apply the offsets along their own legs.
void ConnectionRoute::placeInnerEnds() {
    const float theta = angleOf(_start, _end);
    _innerStart = along(_startIntersection, theta, _startOffset);
    _innerEnd = along(_endIntersection, theta, -_endOffset);
}

float ConnectionRoute::cornerRadius(float filletRadius) const {
    // The shorter side of the box between the inner ends limits the radius. With a fillet of 100
    // and a box of 200 by 80 it is 1.5 · (80 · 0.25) = 30. Inner ends that are level or upright
    // give 0, hence square corners.
    const float side = std::min(std::fabs(_innerEnd.x - _innerStart.x), std::fabs(_innerEnd.y - _innerStart.y));
    return (filletRadius / 100.0f) * 1.5f * (side * 0.25f);
}

bool ConnectionRoute::fallsBackToStraight(std::uint32_t style, const ConnectionInputs& in) const {
    const float runX = std::fabs(_innerEnd.x - _innerStart.x);
    const float runY = std::fabs(_innerEnd.y - _innerStart.y);
    // Offsets of 12.5 at both ends make this 30, and a run of exactly 30 still counts as too
    // short.
    const float room = _startOffset + _endOffset + kLegRoom;
    const bool h = _quadrant != 0 && _horizontal;
    const bool v = _quadrant != 0 && !_horizontal;
    if (style == ConnectionStyleElbow) {
        // An elbow is given up when its corner falls inside either item, when there is no corner
        // to turn, or when the last leg is too short. That leg runs up or down on a horizontal
        // route, hence the test of the y run.
        return frameContains(in.obj2, _fakePoint1) || frameContains(in.obj1, _fakePoint1) || _quadrant == 0 ||
               (h && runY <= room) || (v && runX <= room);
    }
    if (style == ConnectionStyleDoubleElbow || style == ConnectionStyleSCurve) {
        // Here the first and last legs share the run in the leaving direction, so that is the run
        // which needs the room.
        if (_quadrant == 0 || (h && runX <= room) || (v && runY <= room)) return true;
        // Inverted routes leave across the shorter distance, where the items may overlap sideways.
        // They are also given up when a reference point falls inside an item or when the crossings
        // have changed order, for instance a start crossing right of the end crossing although the
        // end lies to the right.
        if (!in.inverted) return false;
        const geom::Point sI = _startIntersection;
        const geom::Point eI = _endIntersection;
        return frameContains(in.obj1, _fakePoint1) || frameContains(in.obj1, _fakePoint2) ||
               frameContains(in.obj2, _fakePoint1) || frameContains(in.obj2, _fakePoint2) ||
               (h && (_quadrant == 1 || _quadrant == 4) && sI.x > eI.x) ||
               (h && (_quadrant == 2 || _quadrant == 3) && sI.x < eI.x) ||
               (v && (_quadrant == 4 || _quadrant == 3) && sI.y > eI.y) ||
               (v && (_quadrant == 2 || _quadrant == 1) && sI.y < eI.y);
    }
    return false;
}

// The order matters: crossings are sought towards the reference points, inner ends step back from
// the crossings, and the radius is measured between the inner ends.
void ConnectionRoute::locateEnds(std::uint32_t style, const ConnectionInputs& in) {
    setReferencePoints(style);
    findCrossings(style, in);
    placeInnerEnds();
    _radius = cornerRadius(in.filletRadius);
}

std::uint32_t ConnectionRoute::determineConnectionStyle(const ConnectionInputs& in) {
    _scale = in.lineWidth;
    const std::uint32_t requested = in.connectionStyle;
    // An end that is not known keeps the position last read for it.
    if (in.obj1) _start = in.obj1->position;
    if (in.obj2) _end = in.obj2->position;
    // Flags and offsets come before locateEnds(), which reads both, and they do not depend on the
    // style, so one calculation serves both passes below.
    setDirectionFlags(in.inverted);
    setOffsets(in);
    // The first pass places the ends for the requested style, because the fallback test judges
    // that geometry.
    locateEnds(requested, in);
    const std::uint32_t decided = fallsBackToStraight(requested, in) ? ConnectionStyleStraight : requested;
    // The second pass is needed after a fallback: a straight line aims at the other item's centre,
    // so the crossings found for the bends no longer apply.
    locateEnds(decided, in);
    // Halfway between the centres, not the crossings; calcTextFrame() puts the empty frame here
    // when there is no label.
    _position = {_start.x + (_end.x - _start.x) * 0.5f, _start.y + (_end.y - _start.y) * 0.5f};
    return decided;
}

// ---- Route

void ConnectionRoute::layArc(const ConnectionInputs& in, Tips& tips) {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    // The crossings still come from the line between the centres; they only serve to place the
    // control point and are replaced below.
    const geom::Point m = mid(sI, eI);
    const float ddx = eI.x - sI.x;
    const float ddy = eI.y - sI.y;
    const bool q13 = (ddx > 0 && ddy < 0) || (ddx < 0 && ddy > 0);
    // The sign chooses the side to which the arc bulges. A route going up right or down left
    // bulges towards the upper left, one going down right or up left towards the lower left or
    // upper right. Inversion swaps the sides.
    const float k = (q13 != in.inverted) ? 1.0f : -1.0f;
    const float theta = angleOf(_start, _end);
    // The control point leaves the middle at a right angle, by π times the radius, so a radius of
    // 30 moves it about 94. With a radius of 0 it stays on the line and the arc is straight.
    _cpoint = along(m, theta - kHalfPi, k * kPi * _radius);
    // The route leaves and enters towards the control point, so the crossings are sought that way.
    _startIntersection = crossing(in.obj1, _start, _cpoint);
    _endIntersection = crossing(in.obj2, _end, _cpoint);
    const float aS = angleOf(_start, _cpoint);
    // Turning the angle by π gives the direction of travel on arrival, from the control point to
    // the end, so a negative length backs away from the item.
    const float aE = angleOf(_end, _cpoint) - kPi;
    _innerStart = along(_startIntersection, aS, _startOffset);
    _innerEnd = along(_endIntersection, aE, -_endOffset);
    _path.moveToPoint(_innerStart);
    _path.addQuadCurveToPoint(_cpoint, _innerEnd);
    // The tail arrowhead is turned by π because it points back into the start item.
    tips = {along(_endIntersection, aE, -kTipGap), aE, along(_startIntersection, aS, kTipGap), aS + kPi};
}

void ConnectionRoute::layElbow(Tips& tips) {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    const auto fx = static_cast<float>(sx());
    const auto fy = static_cast<float>(sy());
    const float r = _radius;
    if (_horizontal) {
        // The corner is taken from the crossings. With crossings (0, 0) and (100, 80), radius 10,
        // offsets 12.5 and both signs +1, the route runs from (12.5, 0) to (90, 0), bends through
        // (100, 0) to (100, 10) and stops at (100, 67.5). The head's tip is at (100, 77.5),
        // pointing down.
        const geom::Point k{eI.x, sI.y};
        _path.moveToPoint({sI.x + fx * _startOffset, sI.y});
        _path.addLineToPoint({k.x - fx * r, k.y});
        _path.addQuadCurveToPoint(k, {k.x, k.y + fy * r});
        _path.addLineToPoint({eI.x, eI.y - fy * _endOffset});
        tips = {{eI.x, eI.y - fy * kTipGap},
                fy < 0 ? kThreeHalfPi : kHalfPi,
                {sI.x + fx * kTipGap, sI.y},
                fx > 0 ? kPi : kTwoPi};
        // The label sits on the first leg, which is level here; the other branch turns it a
        // quarter for an upright leg.
        _textRotation = 0.0f;
    } else {
        const geom::Point k{sI.x, eI.y};
        _path.moveToPoint({sI.x, sI.y + fy * _startOffset});
        _path.addLineToPoint({k.x, k.y - fy * r});
        _path.addQuadCurveToPoint(k, {k.x + fx * r, k.y});
        _path.addLineToPoint({eI.x - fx * _endOffset, eI.y});
        tips = {{eI.x - fx * kTipGap, eI.y},
                fx > 0 ? kTwoPi : kPi,
                {sI.x, sI.y + fy * kTipGap},
                fy < 0 ? kHalfPi : kThreeHalfPi};
        _textRotation = fx > 0 ? kThreeHalfPi : kHalfPi;
    }
}

// Direction and signs are parameters because layBracket() also draws its step with this method,
// and its directions may differ from the flags of the route.
void ConnectionRoute::layDoubleElbow(float r3, bool horizontal, int signX, int signY, Tips& tips) {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    const auto fx = static_cast<float>(signX);
    const auto fy = static_cast<float>(signY);
    if (horizontal) {
        // The cross leg lies halfway between the crossings. From (0, 0) to (100, 80) with radius
        // 10 and both signs +1, the route bends from (40, 0) to (50, 10) and from (50, 70) to (60,
        // 80).
        const float x = (sI.x + eI.x) / 2.0f;
        _path.moveToPoint({sI.x + fx * _startOffset, sI.y});
        _path.addLineToPoint({x - fx * r3, sI.y});
        _path.addQuadCurveToPoint({x, sI.y}, {x, sI.y + fy * r3});
        _path.addLineToPoint({x, eI.y - fy * r3});
        _path.addQuadCurveToPoint({x, eI.y}, {x + fx * r3, eI.y});
        _path.addLineToPoint({eI.x - fx * _endOffset, eI.y});
        tips = {{eI.x - fx * kTipGap, eI.y}, fx > 0 ? kTwoPi : kPi, {sI.x + fx * kTipGap, sI.y}, fx > 0 ? kPi : kTwoPi};
        _textRotation = fx > 0 ? kHalfPi : kThreeHalfPi;
        // The corner points without rounding; addLegBand() builds a bracket's hit band from them.
        _legs = {sI, {x, sI.y}, {x, eI.y}, eI};
    } else {
        const float y = (sI.y + eI.y) / 2.0f;
        _path.moveToPoint({sI.x, sI.y + fy * _startOffset});
        _path.addLineToPoint({sI.x, y - fy * r3});
        _path.addQuadCurveToPoint({sI.x, y}, {sI.x + fx * r3, y});
        _path.addLineToPoint({eI.x - fx * r3, y});
        _path.addQuadCurveToPoint({eI.x, y}, {eI.x, y + fy * r3});
        _path.addLineToPoint({eI.x, eI.y - fy * _endOffset});
        tips = {{eI.x, eI.y - fy * kTipGap},
                fy > 0 ? kHalfPi : kThreeHalfPi,
                {sI.x, sI.y + fy * kTipGap},
                fy > 0 ? kThreeHalfPi : kHalfPi};
        _textRotation = 0.0f;
        _legs = {sI, {sI.x, y}, {eI.x, y}, eI};
    }
}

void ConnectionRoute::laySCurve(Tips& tips) {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    const geom::Point m = mid(sI, eI);
    const auto fx = static_cast<float>(sx());
    const auto fy = static_cast<float>(sy());
    const float r = _radius;
    if (_horizontal) {
        // Each control point is level with its own end, so the curve leaves and arrives sideways.
        // The radius pushes both past the middle: for crossings at x 0 and 100, radius 10 and sign
        // +1, they lie at x 60 and 40. addSCurveBand() reuses both points.
        _cp1 = {m.x + fx * r, sI.y};
        _cp2 = {m.x - fx * r, eI.y};
        _path.moveToPoint({sI.x + fx * _startOffset, sI.y});
        _path.addCurveToPoint(_cp1, _cp2, {eI.x - fx * _endOffset, eI.y});
        tips = {{eI.x - fx * kTipGap, eI.y}, fx > 0 ? kTwoPi : kPi, {sI.x + fx * kTipGap, sI.y}, fx > 0 ? kPi : kTwoPi};
        _textRotation = fx > 0 ? kHalfPi : kThreeHalfPi;
    } else {
        _cp1 = {sI.x, m.y + fy * r};
        _cp2 = {eI.x, m.y - fy * r};
        _path.moveToPoint({sI.x, sI.y + fy * _startOffset});
        _path.addCurveToPoint(_cp1, _cp2, {eI.x, eI.y - fy * _endOffset});
        tips = {{eI.x, eI.y - fy * kTipGap},
                fy > 0 ? kHalfPi : kThreeHalfPi,
                {sI.x, sI.y + fy * kTipGap},
                fy > 0 ? kThreeHalfPi : kHalfPi};
        _textRotation = 0.0f;
    }
}

// A bracket leaves the start item towards its first reference point and enters the end item from the side of
// its second one. When both sides face the same way the route runs out past both items and back (a bracket);
// when they face each other it is the two-bend step between the crossings.
void ConnectionRoute::layBracket(Tips& tips) {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    const float r5 = _radius * 130.0f / 150.0f;
    // Without a quadrant, stacked items count as horizontal and level ones as vertical, matching
    // the sides chosen in setReferencePoints().
    const bool horizontal = _quadrant != 0 ? _horizontal : (_end.y - _start.y) != 0.0f;
    const float leave = horizontal ? sideOf(_fakePoint1.x - _start.x) : sideOf(_fakePoint1.y - _start.y);
    const float enter = horizontal ? sideOf(_fakePoint2.x - _end.x) : sideOf(_fakePoint2.y - _end.y);
    // With the start at x 500 and the end at x 100 on a horizontal route, the first reference
    // point is at 300. The route leaves to the left but enters from the right, so the sides differ
    // and a step is drawn.
    if (leave != enter) {
        // The step's other direction comes from the crossings, since the sides above only describe
        // leaving and entering.
        const int across = static_cast<int>(horizontal ? sideOf(eI.y - sI.y) : sideOf(eI.x - sI.x));
        const int out = static_cast<int>(leave);
        layDoubleElbow(r5, horizontal, horizontal ? out : across, horizontal ? across : out, tips);
        return;
    }
    const float f = leave;
    // Both ends are met from the same side, so both arrowheads share one rotation, pointing back
    // from the outer leg towards the items.
    const float turn = horizontal ? (f > 0 ? kPi : kTwoPi) : (f > 0 ? kThreeHalfPi : kHalfPi);
    if (horizontal) {
        // Past the end item by the bracket's reach beyond the head's tip.
        const float reach = kBracketReach + kTipGap;
        // The outer leg is placed from the crossings; the reference points only chose the side. In
        // quadrant 1 the end crossing alone counts: at x 300 it puts the leg at 300 + 202.5 =
        // 502.5.
        const float x =
            (_quadrant == 1) ? eI.x + reach : (f > 0 ? std::max(sI.x, eI.x) + reach : std::min(sI.x, eI.x) - reach);
        // Crossings at the same height give 0, so the corners add no vertical distance.
        const float v = (eI.y < sI.y) ? -1.0f : (eI.y > sI.y ? 1.0f : 0.0f);
        _path.moveToPoint({sI.x + f * _startOffset, sI.y});
        _path.addLineToPoint({x - f * r5, sI.y});
        _path.addQuadCurveToPoint({x, sI.y}, {x, sI.y + v * r5});
        _path.addLineToPoint({x, eI.y - v * r5});
        _path.addQuadCurveToPoint({x, eI.y}, {x - f * r5, eI.y});
        _path.addLineToPoint({eI.x + f * _endOffset, eI.y});
        tips = {{eI.x + f * kTipGap, eI.y}, turn, {sI.x + f * kTipGap, sI.y}, turn};
        _textRotation = kHalfPi;
        _legs = {sI, {x, sI.y}, {x, eI.y}, eI};
    } else {
        const float reach = kBracketReach + kTipGap;
        // The leg has to clear both items, so it is measured from the lower crossing when it runs
        // below and from the higher one when it runs above.
        const float y = f > 0 ? std::max(sI.y, eI.y) + reach : std::min(sI.y, eI.y) - reach;
        const float h = (eI.x < sI.x) ? -1.0f : (eI.x > sI.x ? 1.0f : 0.0f);
        _path.moveToPoint({sI.x, sI.y + f * _startOffset});
        _path.addLineToPoint({sI.x, y - f * r5});
        _path.addQuadCurveToPoint({sI.x, y}, {sI.x + h * r5, y});
        _path.addLineToPoint({eI.x - h * r5, y});
        _path.addQuadCurveToPoint({eI.x, y}, {eI.x, y - f * r5});
        _path.addLineToPoint({eI.x, eI.y + f * _endOffset});
        tips = {{eI.x, eI.y + f * kTipGap}, turn, {sI.x, sI.y + f * kTipGap}, turn};
        _textRotation = 0.0f;
        _legs = {sI, {sI.x, y}, {eI.x, y}, eI};
    }
}

void ConnectionRoute::drawConnectionForStyle(std::uint32_t style, const ConnectionInputs& in) {
    setOffsets(in);
    const float theta = angleOf(_start, _end);
    // Straight lines and arcs keep this rotation; the other styles replace it while they are laid
    // out.
    _textRotation = theta;
    // A label along the line never reads upside down.
    if (pointsBackwards(theta)) _textRotation = theta + kPi;
    _path = gfx::Path();
    _legs.clear();
    // These stay in use only for a style without a case below, which leaves the line empty and the
    // arrowheads on the crossings.
    Tips tips{_endIntersection, theta, _startIntersection, theta};
    switch (style) {
        case ConnectionStyleStraight:
            _path.moveToPoint(_innerStart);
            _path.addLineToPoint(_innerEnd);
            tips = {along(_endIntersection, theta, -kTipGap), theta, along(_startIntersection, theta, kTipGap),
                    theta + kPi};
            break;
        case ConnectionStyleArc:
            layArc(in, tips);
            break;
        case ConnectionStyleElbow:
            layElbow(tips);
            break;
        case ConnectionStyleDoubleElbow:
            layDoubleElbow(_radius * 130.0f / 150.0f, _horizontal, sx(), sy(), tips);
            break;
        case ConnectionStyleSCurve:
            laySCurve(tips);
            break;
        case ConnectionStyleBracket:
            layBracket(tips);
            break;
        default:
            break;
    }
    _headArrowPath = placeArrow(in.headArrow, tips.head, tips.headTurn, in.lineWidth);
    _tailArrowPath = placeArrow(in.tailArrow, tips.tail, tips.tailTurn, in.lineWidth);
    // updateHitPath() chooses the band by this field, so it is set first. The call comes after the
    // layout because it overwrites the radius the layout has read.
    _internalStyle = style;
    updateHitPath(in.filletRadius);
}

void ConnectionRoute::update(const ConnectionInputs& inputs) {
    // The requested style may come back as straight; everything after this line works with the
    // decided one.
    const std::uint32_t style = determineConnectionStyle(inputs);
    _internalStyle = style;
    drawConnectionForStyle(style, inputs);
    calcFrame(inputs.lineWidth);
}

// Empties only the paths and legs. Centres, crossings, style and frames stay as they were, so a
// later hit test builds a band from them again, except for a bracket, whose legs are gone.
void ConnectionRoute::clearGeometry() {
    _path = gfx::Path();
    _headArrowPath.reset();
    _tailArrowPath.reset();
    _hitPath = gfx::Path();
    _legs.clear();
}

// ---- Hit band

void ConnectionRoute::addStraightBand() {
    // The band runs from crossing to crossing, under the arrowheads too, and one unit beyond at
    // each end. Crossings (0, 0) and (100, 0) give a rectangle from x −1 to 101 and y −20 to 20.
    const float phi = angleOf(_startIntersection, _endIntersection);
    const geom::Point e{std::cos(phi), std::sin(phi)};
    const geom::Point n{-kBand * e.y, kBand * e.x};
    const geom::Point eI = _endIntersection + e;
    const geom::Point sI = _startIntersection - e;
    addPolygon(_hitPath, {eI + n, eI - n, sI - n, sI + n});
}

void ConnectionRoute::addArcBand() {
    const float aS = angleOf(_start, _cpoint);
    const float aE = angleOf(_end, _cpoint) - kPi;
    // A vector of band length at a right angle to the given direction; for an angle of 0 it points
    // up.
    const auto m = [](float a) { return geom::Point{kBand * std::sin(a), -kBand * std::cos(a)}; };
    const geom::Point mS = m(aS);
    const geom::Point mE = m(aE);
    _hitPath.moveToPoint(_startIntersection + mS);
    // One side of the band follows the curve with its control point moved as well, and the way
    // back lies on the other side. The two end directions differ, so the width between them is
    // approximate.
    _hitPath.addQuadCurveToPoint(_cpoint + mE, _endIntersection + mE);
    _hitPath.addLineToPoint(_endIntersection - mE);
    _hitPath.addQuadCurveToPoint(_cpoint - mS, _startIntersection - mS);
    _hitPath.closeSubpath();
}

void ConnectionRoute::addElbowBand(float r) {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    const auto fx = static_cast<float>(sx());
    const auto fy = static_cast<float>(sy());
    const float w = kBand;
    const float outerCut = r + w;
    // Measured from the shifted corners, these cuts start the bends level with the route's own:
    // radius 30 gives 50 outside and 10 inside. Below 20 the inner difference would turn negative
    // and fold the outline, so the plain radius is used.
    const float innerCut = r >= w ? r - w : r;
    if (_horizontal) {
        const geom::Point k{eI.x, sI.y};
        const geom::Point outer{k.x + fx * w, k.y - fy * w};
        const geom::Point inner{k.x - fx * w, k.y + fy * w};
        // The outline follows the outer side of the corner to the end item, crosses over there and
        // returns along the inner side.
        _hitPath.moveToPoint({sI.x, sI.y - fy * w});
        _hitPath.addLineToPoint({outer.x - fx * outerCut, outer.y});
        _hitPath.addQuadCurveToPoint(outer, {outer.x, outer.y + fy * outerCut});
        _hitPath.addLineToPoint({eI.x + fx * w, eI.y});
        _hitPath.addLineToPoint({eI.x - fx * w, eI.y});
        _hitPath.addLineToPoint({inner.x, inner.y + fy * innerCut});
        _hitPath.addQuadCurveToPoint(inner, {inner.x - fx * innerCut, inner.y});
        _hitPath.addLineToPoint({sI.x, sI.y + fy * w});
    } else {
        const geom::Point k{sI.x, eI.y};
        const geom::Point outer{k.x - fx * w, k.y + fy * w};
        const geom::Point inner{k.x + fx * w, k.y - fy * w};
        _hitPath.moveToPoint({sI.x - fx * w, sI.y});
        _hitPath.addLineToPoint({outer.x, outer.y - fy * outerCut});
        _hitPath.addQuadCurveToPoint(outer, {outer.x + fx * outerCut, outer.y});
        _hitPath.addLineToPoint({eI.x, eI.y + fy * w});
        _hitPath.addLineToPoint({eI.x, eI.y - fy * w});
        _hitPath.addLineToPoint({inner.x + fx * innerCut, inner.y});
        _hitPath.addQuadCurveToPoint(inner, {inner.x, inner.y - fy * innerCut});
        _hitPath.addLineToPoint({sI.x + fx * w, sI.y});
    }
    _hitPath.closeSubpath();
}

void ConnectionRoute::addDoubleElbowBand() {
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    // The sign decides on which side of the cross leg each edge of the band turns, so the leg
    // keeps its full width whichever way the route steps.
    const auto k = static_cast<float>(sx() * sy());
    const float w = kBand;
    if (_horizontal) {
        const float x = (sI.x + eI.x) / 2.0f;
        // The corners stay square. For crossings (0, 0) and (100, 80) with k = 1, the upper edge
        // turns down at x = 70 and the lower one turns back up at x = 30, leaving 40 around the
        // cross leg at x = 50.
        addPolygon(_hitPath, {{sI.x, sI.y - w},
                              {x + k * w, sI.y - w},
                              {x + k * w, eI.y - w},
                              {eI.x, eI.y - w},
                              {eI.x, eI.y + w},
                              {x - k * w, eI.y + w},
                              {x - k * w, sI.y + w},
                              {sI.x, sI.y + w}});
    } else {
        const float y = (sI.y + eI.y) / 2.0f;
        addPolygon(_hitPath, {{sI.x - w, sI.y},
                              {sI.x - w, y + k * w},
                              {eI.x - w, y + k * w},
                              {eI.x - w, eI.y},
                              {eI.x + w, eI.y},
                              {eI.x + w, y - k * w},
                              {sI.x + w, y - k * w},
                              {sI.x + w, sI.y}});
    }
}

void ConnectionRoute::addSCurveBand() {
    const float phi = angleOf(_startIntersection, _endIntersection);
    geom::Point n{-std::sin(phi), std::cos(phi)};
    // The normal that points down for a route leaving sideways, to the right for one leaving up or down.
    if (_horizontal ? n.y < 0.0f : n.x < 0.0f) n = {-n.x, -n.y};
    // The control points move at a right angle to the line between the crossings, the end points
    // straight along an axis. Both must shift to the same side, which the flip above ensures, or
    // the edges would cross.
    const geom::Point off{kBand * n.x, kBand * n.y};
    const geom::Point shift = _horizontal ? geom::Point{0.0f, kBand} : geom::Point{kBand, 0.0f};
    _hitPath.moveToPoint(_startIntersection + shift);
    _hitPath.addCurveToPoint(_cp1 + off, _cp2 + off, _endIntersection + shift);
    _hitPath.addLineToPoint(_endIntersection - shift);
    _hitPath.addCurveToPoint(_cp2 - off, _cp1 - off, _startIntersection - shift);
    _hitPath.closeSubpath();
}

// One rectangle per leg of the route, each widened by the band on both sides and overlapping its neighbours at
// the corners. They all turn the same way, so under the non-zero rule they fill their union.
void ConnectionRoute::addLegBand() {
    const std::size_t n = _legs.size();
    // Written as i + 1 < n because n is unsigned: with no legs, n − 1 would wrap round to a huge
    // number.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const geom::Point p = _legs[i];
        const geom::Point q = _legs[i + 1];
        const bool alongX = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
        float minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x);
        float minY = std::min(p.y, q.y), maxY = std::max(p.y, q.y);
        // Joints reach across the corner; the two ends of the route stop at the crossings.
        const float growLow =
            (alongX ? (p.x <= q.x ? i > 0 : i + 2 < n) : (p.y <= q.y ? i > 0 : i + 2 < n)) ? kBand : 0;
        // For the legs (0, 0), (50, 0), (50, 80), (100, 80), the first grows only at its right
        // end, to x 70, the second at both ends, from y −20 to 100, and the last only at its left
        // end.
        const float growHigh =
            (alongX ? (p.x <= q.x ? i + 2 < n : i > 0) : (p.y <= q.y ? i + 2 < n : i > 0)) ? kBand : 0;
        if (alongX) {
            minX -= growLow;
            maxX += growHigh;
            minY -= kBand;
            maxY += kBand;
        } else {
            minY -= growLow;
            maxY += growHigh;
            minX -= kBand;
            maxX += kBand;
        }
        _hitPath.addRect({minX, minY, maxX - minX, maxY - minY});
    }
}

void ConnectionRoute::updateHitPath(float filletRadius) {
    // The corner radius as the elbow's band uses it: without the factors of the two-bend styles.
    _radius = cornerRadius(filletRadius);
    _hitPath = gfx::Path();
    switch (_internalStyle) {
        case ConnectionStyleStraight:
            addStraightBand();
            break;
        case ConnectionStyleArc:
            addArcBand();
            break;
        case ConnectionStyleElbow:
            addElbowBand(_radius);
            break;
        case ConnectionStyleDoubleElbow:
            addDoubleElbowBand();
            break;
        case ConnectionStyleSCurve:
            addSCurveBand();
            break;
        case ConnectionStyleBracket:
            addLegBand();
            break;
        default:
            break;
    }
}

// Rebuilds the band from the last route on each call and overwrites the stored radius, so the
// method changes the object. The winding rule matters for brackets, whose overlapping rectangles
// would have holes at the corners under the even-odd rule.
bool ConnectionRoute::hitTestForPoint(geom::Point point, float filletRadius) {
    updateHitPath(filletRadius);
    return _hitPath.containsPoint(point, gfx::FillRule::Winding);
}

// ---- Frames

void ConnectionRoute::calcFrame(float lineWidth) {
    geom::Rect box = _path.boundingBox();
    if (_tailArrowPath) box = box.unionWith(_tailArrowPath->boundingBox());
    if (_headArrowPath) box = box.unionWith(_headArrowPath->boundingBox());
    // The negative inset enlarges the box by half the line width on every side, since a stroke
    // spreads evenly about its path; a width of 4 adds 2.
    _frame = box.insetBy(-lineWidth / 2.0f, -lineWidth / 2.0f);
}

void ConnectionRoute::calcTextFrame(const std::optional<std::string>& label, const LabelMeasurer& measure,
                                    float canvasHeight) {
    if (!label) {
        _textSize = {};
        _textFrame = {_position, {}};
        return;
    }
    // An empty label is measured as one letter, so its frame keeps the height of a line.
    const std::string_view text = label->empty() ? std::string_view("X") : std::string_view(*label);
    const geom::Point sI = _startIntersection;
    const geom::Point eI = _endIntersection;
    // The room between the arrowheads in a straight line, even for bent routes. It is negative
    // when the crossings are closer than the offsets, and the measurer receives it unchanged.
    const float available = distance(sI, eI) - _startOffset - _endOffset;
    const geom::Size measured = measure ? measure(text, {available, canvasHeight}) : geom::Size{};

    // Move the label from the middle of the crossings to the middle of the line between the arrowheads; the
    // shift is along the label's own axis, which the upside-down turn reverses.
    float shift = 0.0f;
    // With offsets 12.5 at the start and 2.5 at the end, the visible line's middle lies (12.5 −
    // 2.5) / 2 = 5 past the middle of the crossings.
    if (_internalStyle == ConnectionStyleStraight || _internalStyle == ConnectionStyleArc) {
        shift = pointsBackwards(angleOf(_start, _end)) ? (_endOffset - _startOffset) / 2.0f
                                                       : (_startOffset - _endOffset) / 2.0f;
    }
    _textSize = {std::ceil(measured.width) + 10.0f, std::ceil(measured.height)};

    // For an arc, halfway between the control point and the middle of the crossings is exactly the
    // middle of the quadratic curve. An elbow's label goes to the middle of its first leg.
    geom::Point anchor = mid(sI, eI);
    if (_internalStyle == ConnectionStyleArc)
        anchor = mid(_cpoint, mid(sI, eI));
    else if (_internalStyle == ConnectionStyleElbow)
        anchor = mid(sI, _fakePoint1);

    // The 5 offsets half of the added width, so the measured text itself stays centred. A measured
    // width of 41.2 gives a frame 52 wide from −21 to 31, with the extra 10 after the text.
    const geom::Rect local{shift - _textSize.width / 2.0f + 5.0f, -_textSize.height / 2.0f, _textSize.width,
                           _textSize.height};
    // The rectangle is laid out around the origin so that it turns about the anchor; moved first,
    // it would swing round the canvas origin.
    _textFrame = local.applying(geom::AffineTransform::makeRotation(_textRotation)).offsetBy(anchor.x, anchor.y);
}

}  // namespace skemo
