// How the grid and each item are drawn. Every operation here works in canvas coordinates: the caller has moved
// the origin to the canvas position and zoomed the axes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeRendererShadows.h"
#include "model/MainObject.h"
#include "model/ZNGradient.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNStyle.h"
#include "platform/graphics/Context.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/Framesetter.h"

namespace skemo {

namespace {

// Values of shapeType() that this code tells apart. Groups and connections take a path of their
// own in renderItem; the other three matter only for where the label is centred. The numbers must
// match those the model hands out.
constexpr std::uint32_t kGroupType = 101;
constexpr std::uint32_t kConnectionType = 11;
constexpr std::uint32_t kPolygonType = 2;
constexpr std::uint32_t kTriangleType = 5;
constexpr std::uint32_t kFreeCurveType = 100;
// The grid is left out below this zoom: its lines would merge into a grey wash.
constexpr float kGridMinimumScale = 0.2f;
// In canvas units, so it grows with the zoom: at a scale of 2 a line comes out 1.3 wide.
constexpr float kGridLineWidth = 0.65f;

// Null means that there is no gradient to draw: the item has no style, the style has no fill
// gradient, or the gradient is switched off. The pointer is borrowed from the style and must not
// be kept beyond the drawing of the item.
const ZNGradient* enabledFillGradient(const ZNShapeModelObject& item) {
    const auto& style = item.style();
    if (!style || !style->fillGradient() || !style->fillGradient()->enabled()) return nullptr;
    return style->fillGradient().get();
}

geom::Rect roundedRect(const geom::Rect& r) {
    return {std::round(r.origin.x), std::round(r.origin.y), std::round(r.size.width), std::round(r.size.height)};
}

// The crossing of two segments, their ends included; nothing for parallel segments.
std::optional<geom::Point> segmentCrossing(geom::Point a1, geom::Point a2, geom::Point b1, geom::Point b2) {
    // Solves a1 + t * r = b1 + u * s, with r and s the directions of the segments. For
    // (0,0)-(10,0) and (4,-5)-(4,5) the denominator is 100, t is 0.4 and u is 0.5, which gives
    // (4,0). A t or u outside 0 to 1 means that the lines cross beyond the end of a segment.
    const double rx = a2.x - a1.x, ry = a2.y - a1.y;
    const double sx = b2.x - b1.x, sy = b2.y - b1.y;
    const double denominator = rx * sy - ry * sx;
    // Segments that overlap on one line and segments of no length end here too.
    if (denominator == 0.0) return std::nullopt;
    const double qx = b1.x - a1.x, qy = b1.y - a1.y;
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return std::nullopt;
    return geom::Point{static_cast<float>(a1.x + t * rx), static_cast<float>(a1.y + t * ry)};
}

geom::Point roundedPoint(geom::Point p) { return {std::round(p.x), std::round(p.y)}; }

// The connection's arrowhead outlines, tail first; other items have none.
std::vector<const gfx::Path*> arrowPaths(const ZNShapeModelObject& item) {
    // The pointers lead into the connection's own paths, so the list is good only while the item
    // stays unchanged.
    std::vector<const gfx::Path*> paths;
    if (const auto* connection = dynamic_cast<const ZNShapeConnectionModel*>(&item)) {
        if (connection->tailArrowPath()) paths.push_back(&*connection->tailArrowPath());
        if (connection->headArrowPath()) paths.push_back(&*connection->headArrowPath());
    }
    return paths;
}

}  // namespace

// Up to a scale of 1 the extra width is divided by the scale, so the halo adds the same 8 units to
// the zoomed picture: at 0.5 a line of width 2 gets 2 + 16 = 18. Above 1 it adds 4 canvas units,
// which grow with the zoom. The scale must be greater than zero.
float ZNShapeRenderer::haloWidth(float lineWidth, float scale) {
    return scale > 1.0f ? lineWidth + 4.0f : lineWidth + 8.0f / scale;
}

// Any code other than 0, 1 and 2, negative ones included, gives justified text.
text::TextAlignment ZNShapeRenderer::UIToCTAlignment(std::int32_t alignment) {
    switch (alignment) {
        case 0:
            return text::TextAlignment::Left;
        case 1:
            return text::TextAlignment::Center;
        case 2:
            return text::TextAlignment::Right;
        default:
            return text::TextAlignment::Justified;
    }
}

// Picks only the lines near the clip box but runs each across the whole canvas. Line numbers go
// from the floor of the box's start to just before the ceiling of its end: with a grid of 20 and a
// box from 30 to 95 in x they are 1 to 4, at 20, 40, 60 and 80.
gfx::Path ZNShapeRenderer::gridPath(const geom::Rect& clipBox, float gridSize, geom::Size canvasSize) {
    gfx::Path path;
    // A grid size of zero or less would divide by zero or never end.
    if (!(gridSize > 0.0f) || clipBox.isNull() || clipBox.isEmpty()) return path;
    const geom::Rect box = clipBox.integral();
    const auto first = [&](float start) { return static_cast<long>(std::floor(start / gridSize)); };
    const auto last = [&](float end) { return static_cast<long>(std::ceil(end / gridSize)); };
    for (long i = first(box.minX()); i < last(box.maxX()); ++i) {
        const float x = gridSize * static_cast<float>(i);
        path.moveToPoint({x, 0.0f});
        path.addLineToPoint({x, canvasSize.height});
    }
    for (long j = first(box.minY()); j < last(box.maxY()); ++j) {
        const float y = gridSize * static_cast<float>(j);
        path.moveToPoint({0.0f, y});
        path.addLineToPoint({canvasSize.width, y});
    }
    return path;
}

// Works from the context's current clip, so a partial redraw builds only the lines it needs.
void ZNShapeRenderer::renderGridInContext(gfx::Context& context) {
    if (!_renderGrid || !(_scale > kGridMinimumScale)) return;
    const gfx::Path lines =
        gridPath(context.clipBoundingBox(), static_cast<float>(_state.canvasGridSize()), _state.canvasSize());
    if (lines.isEmpty()) return;
    const gfx::SavedState saved(context);
    context.setLineWidth(kGridLineWidth);
    context.setStrokeColor(_gridColor);
    context.strokePath(lines);
}

// Cuts a very long line through the origin, at the angle in radians, with the four sides of a box
// centred there, and returns the two crossings nearest the line's start. Angle 0 and a size of 100
// by 50 give (-50,0) and (50,0); the caller adds the item's centre. A box without width or height
// gives nothing.
std::optional<std::pair<geom::Point, geom::Point>> ZNShapeRenderer::linearGradientEnds(float angle, geom::Size size) {
    if (!(size.width > 0.0f) || !(size.height > 0.0f)) return std::nullopt;
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    // Rounding removes the small remainder that cosine and sine leave: at a quarter turn 90000 * c
    // is about -0.004 and becomes 0, so the line is exactly parallel to the left and right sides
    // and segmentCrossing rejects both.
    const geom::Point a = roundedPoint({static_cast<float>(-90000.0 * c), static_cast<float>(-90000.0 * s)});
    const geom::Point b = roundedPoint({static_cast<float>(90000.0 * c), static_cast<float>(90000.0 * s)});
    const float hw = size.width / 2.0f, hh = size.height / 2.0f;
    const geom::Point corners[4] = {{hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    const geom::Point edges[4][2] = {
        {corners[3], corners[0]}, {corners[0], corners[1]}, {corners[1], corners[2]}, {corners[2], corners[3]}};
    std::vector<geom::Point> crossings;
    for (const auto& edge : edges) {
        if (auto p = segmentCrossing(a, b, roundedPoint(edge[0]), roundedPoint(edge[1]))) crossings.push_back(*p);
    }
    const auto distance = [&](geom::Point p) { return std::hypot(double(p.x - a.x), double(p.y - a.y)); };
    // The order sets the direction of the colours: at angle 0 the left crossing comes first, at
    // half a turn the right one does.
    std::stable_sort(crossings.begin(), crossings.end(),
                     [&](geom::Point p, geom::Point q) { return distance(p) < distance(q); });
    if (crossings.size() < 2) return std::nullopt;
    return std::make_pair(crossings[0], crossings[1]);
}

void ZNShapeRenderer::renderItem(const ZNShapeModelObject& item, gfx::Context& context,
                                 const ZNRenderOptions& options) {
    if (item.shapeType() == kGroupType) {
        if (const auto* group = dynamic_cast<const ZNShapeGroup*>(&item)) {
            for (const auto& member : group->items()) renderItem(*member, context, options);
        }
        return;
    }
    if (!item.shouldRender()) return;
    const float zoom = options.scale > 0.0f ? options.scale : _scale;

    // The drawing rectangle: the item and its label, grown by the reach of the shadow's blur on every side and by
    // its offset towards the side the shadow falls to, so that no part of a shadow is culled or cut.
    const geom::Rect drawing = extendForShadowAndBlur(item.frame().unionWith(item.textFrame()).integral(), item, zoom);
    const geom::Rect clip = roundedRect(context.clipBoundingBox());
    if (!clip.contains(drawing) && !clip.intersects(drawing)) return;
    // Counted after the culling, so the figure covers the items painted and not all those offered.
    ++_statistics.itemsDrawn;

    // Drawn first so that the item's own line covers the middle of the halo and leaves a rim on
    // both sides.
    renderSelectionForItem(item, context);

    // renderConnection and renderShape rely on the line width and the colours set below; this
    // state keeps them from reaching the next item.
    const gfx::SavedState saved(context);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineDash(0.0f, {});
    // The plain colour would show through a gradient drawn with partial opacity. As
    // renderGradientForItem skips open paths, an open item with an enabled gradient gets no fill
    // at all.
    context.setFillColor(enabledFillGradient(item) != nullptr ? gfx::Color::clear() : item.fillColor());
    context.setLineWidth(item.lineWidth());
    context.setLineCap(gfx::LineCap::Round);
    context.setStrokeColor(item.strokeColor());
    // Dash lengths are stored as multiples of the line width: lengths 4 and 2 at width 3 become 12
    // and 6. Round caps would lengthen each dash by half the line width at both ends and eat into
    // the gaps, hence the butt caps.
    if (item.dashStyle() != 0) {
        const DashPattern pattern = _state.dashForStyle(item.dashStyle());
        std::vector<float> lengths;
        for (std::uint32_t i = 0; i < pattern.count && i < DashPattern::kMaximumLengths; ++i) {
            lengths.push_back(pattern.lengths[i] * item.lineWidth());
        }
        context.setLineDash(0.0f, lengths);
        context.setLineCap(gfx::LineCap::Butt);
    }
    if (item.shapeType() == kConnectionType) {
        renderConnection(item, context, drawing, zoom);
    } else {
        renderShape(item, context, drawing, zoom);
    }
    drawTextForItem(item, context);
}

// Strokes the item's path, and the arrowheads of a connection, with a line wider than the item's
// own. An item that is both selected and locked shows the colour for locked items.
void ZNShapeRenderer::renderSelectionForItem(const ZNShapeModelObject& item, gfx::Context& context) {
    if (!_renderSelection || !item.selected() || !item.path()) return;
    const gfx::SavedState saved(context);
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineWidth(haloWidth(item.lineWidth(), _scale));
    context.beginPath();
    context.addPath(*item.path());
    for (const gfx::Path* arrow : arrowPaths(item)) context.addPath(*arrow);
    context.setStrokeColor(item.locked() ? _lockedItemColor : _selectedItemColor);
    context.strokePath();
}

// A transparency layer is as large as the clip it begins in; unbounded, each shadowed item would allocate, clear
// and composite a layer the size of the whole picture. The drawing rectangle holds the shadow and its blur, and
// the stroke reaches half its width past the frame.
static void clipToPaintedArea(const ZNShapeModelObject& item, gfx::Context& context, const geom::Rect& drawingRect) {
    // Half the stroke plus one unit to spare: a line of width 4 gives a pad of 3. The negative
    // inset below enlarges the rectangle.
    const float pad = item.lineWidth() / 2.0f + 1.0f;
    context.clipToRect(drawingRect.insetBy(-pad, -pad));
}

// Nests up to two saved states: the outer one holds the shadow and its clip, the inner one the
// clip that spares the label. They are optionals so that the inner one can be ended by hand before
// the transparency layer closes, while the outer one lasts until the method returns.
void ZNShapeRenderer::renderConnection(const ZNShapeModelObject& item, gfx::Context& context,
                                       const geom::Rect& drawingRect, float zoom) {
    if (!item.path()) return;
    const ZNShadow* shadow = enabledFillShadow(item);
    std::optional<gfx::SavedState> shadowState;
    if (shadow != nullptr) {
        shadowState.emplace(context);
        clipToPaintedArea(item, context, drawingRect);
        // The shadow follows the opacity of the line but stops at 0.8: a solid line casts one of
        // 0.8, a line at 0.5 one of 0.5.
        const float opacity = std::min(item.strokeColor().alpha(), 0.8f);
        context.setShadow({zoom * shadow->offset().width, zoom * shadow->offset().height},
                          drawnShadowBlur(shadow->blur(), zoom), shadow->color().withAlpha(opacity));
        // Line and arrowheads cast one shadow together.
        context.beginTransparencyLayer();
    }
    const bool labelShown = !item.textHidden() && item.innerText() && !item.innerText()->empty();
    std::optional<gfx::SavedState> labelState;
    if (labelShown) {
        // Nothing of the line is drawn inside the label's box, turned with the label.
        labelState.emplace(context);
        const geom::Size size = item.textSize();
        const geom::Point centre{item.textFrame().midX(), item.textFrame().midY()};
        // Rotation comes first, while the box is still centred on the origin, so it turns about
        // its own centre and is then moved to the label.
        const auto place = geom::AffineTransform::concat(geom::AffineTransform::makeRotation(item.textRotation()),
                                                         geom::AffineTransform::makeTranslation(centre.x, centre.y));
        gfx::Path box;
        box.addRect({-size.width / 2.0f, -size.height / 2.0f, size.width, size.height});
        // Under the even-odd rule a point in the drawing rectangle alone is counted once and stays
        // paintable, while a point that is also in the label's box is counted twice and drops out.
        context.beginPath();
        context.addRect(drawingRect);
        context.addPath(box.transformed(place));
        context.clip(gfx::FillRule::EvenOdd);
    }
    // A round cap would reach half the line width past the end of the path, and so into or beyond
    // an arrowhead there.
    context.setLineCap(gfx::LineCap::Butt);
    context.strokePath(*item.path());
    const auto arrows = arrowPaths(item);
    if (!arrows.empty()) {
        // Arrowheads are filled in the line's colour; the fill colour set by renderItem is the
        // item's own.
        context.setFillColor(item.strokeColor());
        context.beginPath();
        for (const gfx::Path* arrow : arrows) context.addPath(*arrow);
        context.fillPath();
    }
    // The label's clip ends inside the shadow's layer, before the layer itself ends.
    labelState.reset();
    if (shadow != nullptr) context.endTransparencyLayer();
}

// Without a shadow this is fill, gradient, stroke. With one, the shadow is first built up in a
// transparency layer, in steps that differ for stroke and fill, and the visible shape is then
// painted over it.
void ZNShapeRenderer::renderShape(const ZNShapeModelObject& item, gfx::Context& context, const geom::Rect& drawingRect,
                                  float zoom) {
    if (!item.path()) return;
    const gfx::Path& path = *item.path();
    const bool gradient = enabledFillGradient(item) != nullptr;
    if (const ZNShadow* shadow = enabledFillShadow(item)) {
        const gfx::SavedState saved(context);
        clipToPaintedArea(item, context, drawingRect);
        const geom::Size offset =
            _renderTransform.apply(geom::Size{zoom * shadow->offset().width, zoom * shadow->offset().height});
        const float blur = drawnShadowBlur(shadow->blur(), zoom);
        context.beginTransparencyLayer();
        // Painted before the shadow is set, so this fill casts none.
        if (!gradient && item.fillAlpha() > 0.0f) context.fillPath(path);
        // The stroke's shadow takes the opacity of the stroke, so a faint line casts a faint
        // shadow; the shadow of the fill further down keeps the shadow colour's own opacity.
        context.setShadow(offset, blur, shadow->color().withAlpha(item.strokeColor().alpha()));
        context.strokePath(path);
        // From here on only the area outside the shape is painted: the white fill below is clipped away and
        // leaves just its shadow around the shape.
        context.beginPath();
        context.addRect(drawingRect);
        context.addPath(path);
        context.clip(gfx::FillRule::EvenOdd);
        // An open path gets only the shadow of its stroke.
        if (item.closed()) {
            context.setFillColor(gfx::Color::white());
            context.setShadow(offset, blur, shadow->color());
            context.fillPath(path);
        }
        context.endTransparencyLayer();
        // Covers the part of the stroke's shadow that fell inside the shape.
        context.fillPath(path);
    } else if (!gradient) {
        context.fillPath(path);
    }
    renderGradientForItem(item, context);
    context.strokePath(path);
}

// Needs a closed path, since the path serves as the clip that gives the gradient its shape. Type 1
// is linear, and every other type is drawn as radial.
void ZNShapeRenderer::renderGradientForItem(const ZNShapeModelObject& item, gfx::Context& context) {
    const ZNGradient* fill = enabledFillGradient(item);
    if (!item.closed() || fill == nullptr || fill->gradient() == nullptr || !item.path()) return;
    const gfx::SavedState saved(context);
    context.beginPath();
    context.addPath(*item.path());
    context.clip();
    // The gradient's own opacity applies to it as a whole, not to each stop.
    context.setAlpha(fill->alpha());
    const geom::Rect frame = item.frame().integral();
    const geom::Point centre{frame.midX(), frame.midY()};
    if (fill->type() == 1) {
        // The ends are relative to the centre of the box, so the frame's centre is added to both;
        // a frame without area draws nothing.
        if (auto ends = linearGradientEnds(fill->angle(), frame.size)) {
            context.drawLinearGradient(*fill->gradient(), ends->first + centre, ends->second + centre);
        }
    } else {
        // The radius is the longer side, not half of it: a frame of 100 by 60 gets 100, while its
        // corners lie only about 58 from its middle.
        context.drawRadialGradient(*fill->gradient(), item.position(), 0.0f, item.position(),
                                   std::max(frame.width(), frame.height()));
    }
}

// Lays the text out in a box of textSize, then draws it line by line around an origin moved to the
// label's centre and turned with it. Hidden and empty labels return before they are counted.
void ZNShapeRenderer::drawTextForItem(const ZNShapeModelObject& item, gfx::Context& context) {
    if (item.textHidden() || !item.innerText() || item.innerText()->empty()) return;
    ++_statistics.labelsLaidOut;
    const gfx::SavedState saved(context);
    const std::uint32_t type = item.shapeType();
    const bool centredOnLabel =
        type == kPolygonType || type == kTriangleType || type == kFreeCurveType || type == kConnectionType;
    const geom::Point centre =
        centredOnLabel ? geom::Point{item.textFrame().midX(), item.textFrame().midY()} : item.position();
    // Set before the origin is moved and turned, because textFrame is given in canvas coordinates.
    context.clipToRect(item.textFrame());
    context.translate(centre.x, centre.y);
    context.rotate(item.textRotation());
    if (const ZNShadow* shadow = enabledTextShadow(item)) {
        context.setShadow({_scale * shadow->offset().width, _scale * shadow->offset().height}, shadow->blur(),
                          shadow->color());
    }
    std::optional<text::Font> font = text::Font::named(item.fontName().value_or("Helvetica"), item.fontSize());
    // Catches a font name that cannot be resolved; an item without a name already asks for
    // Helvetica above.
    if (!font) font = text::Font::named("Helvetica", item.fontSize());
    text::TextAttributes attributes{font, item.textColor()};
    text::ParagraphStyle paragraph{UIToCTAlignment(item.textAlignment()), true};
    const text::Framesetter setter(text::AttributedString(*item.innerText(), attributes, paragraph));
    const geom::Size size = item.textSize();
    const text::TextFrame frame = setter.createFrame({0.0f, 0.0f, size.width, size.height});
    for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        const geom::Point origin = frame.lineOrigins()[i];
        // Line origins count from a corner of the layout box, with y upwards, while drawing is
        // relative to its centre with y reversed. In a box of 80 by 40 the origin (0,28) becomes
        // (-40,-8).
        context.setTextPosition({origin.x - size.width / 2.0f, size.height / 2.0f - origin.y});
        frame.lines()[i].draw(context);
    }
}

}  // namespace skemo
