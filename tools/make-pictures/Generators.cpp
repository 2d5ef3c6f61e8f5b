/*
 * Turns a short call such as "dash:3" into the text of an SVG picture, taking shapes, colours and
 * routes from the model so that a preview matches what the model holds. generateDrawing splits the
 * call at its colons, checks the number in it against the range for that kind, and hands over to
 * one drawing function per kind; page calls go on to pageDrawing. The drawing functions here build
 * one string from header to closing tag. Those that look up styles or read files can fail, and
 * then return nothing and put the reason in error.
 */
#include "tools/make-pictures/Generators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "model/ArrowHeads.h"
#include "model/ColorStrings.h"
#include "model/ConnectionRoute.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "tools/make-pictures/Pages.h"
#include "tools/make-pictures/Svg.h"

namespace skemo::pictures {

namespace {

using std::to_string;

// Leaves the svg element open, so each caller must end its text with the closing tag. The viewBox
// repeats the size, which makes one drawing unit one point of the picture; the fixed margins and
// stroke widths in the drawings rely on that.
std::string header(int width, int height) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + to_string(width) + "\" height=\"" +
           to_string(height) + "\" viewBox=\"0 0 " + to_string(width) + " " + to_string(height) + "\">\n";
}

// Accepts a decimal number only if it makes up the whole text. "12" gives 12, while an empty text,
// "12a", " 12", "+12" and a value too large for an int give nothing. "-3" does parse, so the
// caller has to check the range.
std::optional<int> number(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// "arrowhead:R:2" gives three parts. An empty part between two colons is kept, but getline yields
// nothing after a final colon, so "dash:3:" gives the same two parts as "dash:3". An empty call
// gives no parts at all.
std::vector<std::string> arguments(const std::string& call) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(call);
    while (std::getline(in, part, ':')) parts.push_back(part);
    return parts;
}

// Dash picture i shows dash style i of the model's own table, at the sample line width, starting on a whole
// point so that every dash edge falls on a pixel edge at both scales.
std::string dashDrawing(int style, int width, int height, const MainObject& main) {
    const DashPattern pattern = main.dashForStyle(std::uint32_t(style));
    const int margin = 8;
    const float y = float(height) / 2.0f;
    std::string dashes;
    for (std::uint32_t i = 0; i < pattern.count; ++i) {
        if (!dashes.empty()) dashes += ' ';
        // The pattern's lengths count in line widths, so they are scaled to points here: lengths 3
        // and 1 at a line width of 4 would become "12 4".
        dashes += svgNumber(double(pattern.lengths[i]) * kSampleLineWidth);
    }
    std::string svg = header(width, height);
    // A pattern without lengths leaves the dash attribute out, which draws a solid line. Butt caps
    // keep each dash at its stated length; round or square caps would stick out into the gaps.
    svg += "  <path class=\"ink-line\" fill=\"none\" stroke=\"#5b3a24\" stroke-linecap=\"butt\" stroke-width=\"" +
           svgNumber(kSampleLineWidth) + "\"" + (dashes.empty() ? "" : " stroke-dasharray=\"" + dashes + "\"") +
           " d=\"M " + to_string(margin) + " " + svgNumber(y) + " H " + to_string(width - margin) + "\"/>\n";
    return svg + "</svg>\n";
}

// Arrowhead picture n shows arrowhead style n of the model's own outlines on a short line: pointing right at the
// right end for a head ("R"), pointing left at the left end for a tail ("L"). The line stops where a route stops.
std::string arrowDrawing(char side, int style, int width, int height, const MainObject& main) {
    const float lw = kArrowLineWidth;
    const float y = float(height) / 2.0f;
    const float margin = 10.0f;
    std::string svg = header(width, height);
    // Style 0 stands for no arrowhead and is not looked up. A null outline from the model is
    // treated the same way, and the picture then shows the line alone.
    const gfx::Path* outline = style == 0 ? nullptr : main.arrowHeadForStyle(std::uint32_t(style));
    // The outline is in units of the line width, with its offset measured back from the tip, hence
    // the scaling and the change of sign. An offset of -3 at a line width of 2 gives a reach of 6
    // points.
    const float reach = outline ? -arrowHeadOffset(*outline) * lw : 0.0f;
    // Without a head the line runs to 4 points past the margin at both ends. With one, only the
    // end that carries it is pulled in: in a picture 60 wide with a reach of 6, a right head has
    // its tip at 50 and the line stops at 44.
    float x0 = margin - 4.0f;
    float x1 = float(width) - margin + 4.0f;
    if (outline && side == 'R') x1 = float(width) - margin - reach;
    if (outline && side == 'L') x0 = margin + reach;
    svg += "  <path class=\"ink-line\" fill=\"none\" stroke=\"#5b3a24\" stroke-width=\"" + svgNumber(lw) + "\" d=\"M " +
           svgNumber(x0) + " " + svgNumber(y) + " H " + svgNumber(x1) + "\"/>\n";
    if (outline) {
        // A negative horizontal scale mirrors the outline, so the same model shape serves for both
        // sides. The vertical scale stays positive.
        const float sx = side == 'R' ? lw : -lw;
        const float tip = side == 'R' ? float(width) - margin : margin;
        svg += "  <path class=\"ink\" fill=\"#5b3a24\" d=\"" + svgPathData(*outline, sx, lw, tip, y) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// A sheet in the proportions of canvas size i with its name; the automatic size is a square with arrows that
// say it grows.
std::string canvasDrawing(int index, int width, int height) {
    const CanvasSizeChoice& choice = kCanvasSizeChoices[index];
    const float boxW = float(width) - 12.0f;
    const float boxH = float(height) - 10.0f;
    // The smaller ratio makes the sheet fit both ways. A 768 by 1024 sheet in a 60 by 60 picture
    // has a box of 48 by 50, so the height decides: k is 50 / 1024, and the sheet becomes 38 by 50
    // after rounding, placed at (11, 5).
    const float k = std::min(boxW / choice.size.width, boxH / choice.size.height);
    const float w = std::round(choice.size.width * k);
    const float h = std::round(choice.size.height * k);
    const float x = std::round((float(width) - w) / 2.0f);
    const float y = std::round((float(height) - h) / 2.0f);
    std::string svg = header(width, height);
    // The rectangle is inset by half its 1.5 point stroke, so the outer edge of the stroke lies
    // exactly on the rounded sheet edges.
    svg += "  <rect class=\"sheet\" fill=\"#fffdf8\" stroke=\"#5b3a24\" stroke-width=\"1.5\" x=\"" +
           svgNumber(x + 0.75) + "\" y=\"" + svgNumber(y + 0.75) + "\" width=\"" + svgNumber(w - 1.5) + "\" height=\"" +
           svgNumber(h - 1.5) + "\" rx=\"2\"/>\n";
    // Entry 6 of the choices is the automatic size. It gets arrows in place of a label and returns
    // early, so this index must stay in step with the order of kCanvasSizeChoices.
    if (index == 6) {
        const float cx = float(width) / 2.0f;
        const float cy = float(height) / 2.0f;
        const float r = h / 2.0f - 5.0f;
        svg +=
            "  <path class=\"accent-line\" fill=\"none\" stroke=\"#d9692b\" stroke-width=\"1.5\" "
            "stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
        for (int q = 0; q < 4; ++q) {
            // The four values of q give the four diagonals: (1, 1), (-1, 1), (1, -1) and (-1, -1).
            const float dx = (q % 2 == 0) ? 1.0f : -1.0f;
            const float dy = (q < 2) ? 1.0f : -1.0f;
            const float ex = cx + dx * r;
            const float ey = cy + dy * r;
            // Each arrow is a shaft from 45% of the way out to its corner point, then a head of
            // two strokes, 4 points long, that run back from that point along x and along y. The
            // gap in the middle keeps the four shafts apart.
            svg += "M " + svgNumber(cx + dx * r * 0.45f) + " " + svgNumber(cy + dy * r * 0.45f) + " L " +
                   svgNumber(ex) + " " + svgNumber(ey) + " M " + svgNumber(ex - dx * 4) + " " + svgNumber(ey) + " L " +
                   svgNumber(ex) + " " + svgNumber(ey) + " L " + svgNumber(ex) + " " + svgNumber(ey - dy * 4) + " ";
        }
        svg += "\"/>\n";
        return svg + "</svg>\n";
    }
    const std::string cx = svgNumber(float(width) / 2.0f);
    const float cy = float(height) / 2.0f;
    // The y of an SVG text is its baseline, so it is moved 4 points below the middle to centre 11
    // point letters by eye. The label is escaped because it goes into the markup as text.
    svg +=
        "  <text class=\"ink\" fill=\"#5b3a24\" font-family=\"Liberation Sans\" font-weight=\"bold\" "
        "font-size=\"11\" text-anchor=\"middle\" x=\"" +
        cx + "\" y=\"" + svgNumber(cy + 4.0f) + "\">" + svgEscape(choice.label) + "</text>\n";

    return svg + "</svg>\n";
}

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string and no
// error of its own.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Background i as its thumbnail: its colour, and its picture over it, tiled at a third of its size when it is a
// pattern and filling the thumbnail otherwise.
std::optional<std::string> thumbnailDrawing(int index, int width, int height, const GeneratorContext& context,
                                            std::string& error) {
    const base::Value styles(context.styles);
    const base::Value& list = styles["Backgrounds"][to_string(index)];
    // This lookup is what really decides whether the background exists, since the caller's limit
    // on the index is only a loose bound.
    if (!list.isDictionary()) {
        error = "no background " + to_string(index);
        return std::nullopt;
    }
    const ZNBackground background(list.asDictionary());
    std::string svg = header(width, height);
    const std::string colour = "#" + hexStringFromColor(background.color());
    svg +=
        "  <rect width=\"" + to_string(width) + "\" height=\"" + to_string(height) + "\" fill=\"" + colour + "\"/>\n";
    if (background.filename()) {
        std::string name = *background.filename();
        // The style names a bitmap, but the picture is built from the drawing of the same base
        // name: "wood.png" leads to "backgrounds/wood.svg".
        if (name.ends_with(".png")) name.resize(name.size() - 4);
        const auto parts = splitSvg(readText(context.picturesFolder + "/backgrounds/" + name + ".svg"));
        if (!parts) {
            error = "no drawing for background " + to_string(index);
            return std::nullopt;
        }
        if (background.pattern()) {
            double box[4] = {0, 0, 0, 0};
            // The viewBox is read as four numbers parted by spaces: left, top, width and height.
            // "0 0 96 60" gives tiles of 32 by 20 points.
            std::istringstream(parts->viewBox) >> box[0] >> box[1] >> box[2] >> box[3];
            const double tw = box[2] / 3.0;
            const double th = box[3] / 3.0;
            // The inner svg carries the drawing's own viewBox, which scales its content down to
            // the tile, so the content itself needs no change.
            svg += "  <defs><pattern id=\"tile\" patternUnits=\"userSpaceOnUse\" width=\"" + svgNumber(tw) +
                   "\" height=\"" + svgNumber(th) + "\"><svg width=\"" + svgNumber(tw) + "\" height=\"" +
                   svgNumber(th) + "\" viewBox=\"" + parts->viewBox + "\">" + parts->inner +
                   "</svg></pattern></defs>\n";
            svg += "  <rect width=\"" + to_string(width) + "\" height=\"" + to_string(height) +
                   "\" fill=\"url(#tile)\"/>\n";
        } else {
            // "slice" scales the drawing until it covers the whole thumbnail and crops what sticks
            // out, so no bare strip of the background colour is left when the proportions differ.
            svg += "  <svg width=\"" + to_string(width) + "\" height=\"" + to_string(height) + "\" viewBox=\"" +
                   parts->viewBox + "\" preserveAspectRatio=\"xMidYMid slice\">" + parts->inner + "</svg>\n";
        }
    }
    return svg + "</svg>\n";
}

// Connection button i shows routing style i + 1, routed by the model's own connection code between two boxes,
// with a triangle head at the end item. The route is laid out on a canvas eight times the picture's size, where the
// boxes are as far apart as items usually are, and drawn scaled down.
std::string connectionDrawing(int style, int width, int height, const MainObject& main) {
    const float k = 8.0f;
    const float side = 12.0f;
    // The boxes sit at the top left and bottom right, with the same margins of 7 and 6 points. In
    // a picture of 60 by 40, start lies at (56, 48) and end at (328, 176) on the large canvas.
    const geom::Rect start(7.0f * k, 6.0f * k, side * k, side * k);
    const geom::Rect end((float(width) - 7.0f - side) * k, (float(height) - 6.0f - side) * k, side * k, side * k);
    gfx::Path startOutline;
    startOutline.addRect(start);
    gfx::Path endOutline;
    endOutline.addRect(end);
    ConnectionInputs inputs;
    inputs.connectionStyle = std::uint32_t(style + 1);
    inputs.filletRadius = 60.0f;
    // Lengths given to the router are in canvas units. This width of 16 comes out as the 2 point
    // stroke drawn below, and the fillet radius of 60 as 7.5 points.
    inputs.lineWidth = 2.0f * k;
    inputs.headArrow = main.arrowHeadForStyle(1);
    const float half = side * k / 2.0f;
    // Each end takes the centre of its box, the box and a pointer to its outline. The outlines are
    // locals of this function and must outlive the update of the route.
    inputs.obj1 = ConnectionEnd{{start.origin.x + half, start.origin.y + half}, start, &startOutline};
    inputs.obj2 = ConnectionEnd{{end.origin.x + half, end.origin.y + half}, end, &endOutline};
    ConnectionRoute route;
    // The update has to come before the path and the head are read, as it works them out from the
    // inputs.
    route.update(inputs);
    std::string svg = header(width, height);
    for (const geom::Rect& box : {start, end}) {
        svg += "  <rect class=\"ink-line\" fill=\"none\" stroke=\"#5b3a24\" stroke-width=\"1.5\" x=\"" +
               svgNumber(box.origin.x / k) + "\" y=\"" + svgNumber(box.origin.y / k) + "\" width=\"" + svgNumber(side) +
               "\" height=\"" + svgNumber(side) + "\" rx=\"2\"/>\n";
    }
    const float unit = 1.0f / k;
    svg +=
        "  <path class=\"accent-line\" fill=\"none\" stroke=\"#d9692b\" stroke-width=\"2\" "
        "stroke-linejoin=\"round\" d=\"" +
        svgPathData(route.path(), unit, unit, 0, 0) + "\"/>\n";
    // The route may have no head path, so it is tested before it is dereferenced.
    if (route.headArrowPath()) {
        svg += "  <path class=\"accent\" fill=\"#d9692b\" d=\"" +
               svgPathData(*route.headArrowPath(), unit, unit, 0, 0) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

std::string rgbText(const gfx::Color& color) { return "#" + hexStringFromColor(color); }

// SVG takes the opacity apart from the colour, so this gives the last component, held to 0 to 1. A
// colour without components counts as opaque.
std::string alphaText(const gfx::Color& color) {
    const auto c = color.components();
    return svgNumber(c.empty() ? 1.0 : double(std::clamp(c.back(), 0.0f, 1.0f)));
}

// The style of entry i of a section's list in "Settings Styles", or nothing.
std::shared_ptr<ZNStyle> paletteStyle(const GeneratorContext& context, const std::string& section,
                                      const std::string& list, int index, std::string& error) {
    const base::Value lists(context.settingsStyles);
    const base::Value& entry = lists[section][list].at(std::size_t(index));
    // An entry that is not a dictionary ends here with a null style and a message, so callers need
    // only pass the failure on.
    if (!entry.isDictionary()) {
        error = "no entry " + to_string(index) + " in " + section + " " + list;
        return nullptr;
    }
    return std::make_shared<ZNStyle>(entry.asDictionary());
}

// The preview of shadow i of a palette section, drawn with that very shadow: a tile for the fill, an outline for
// the stroke, letters for the text. The entry that offers no shadow shows the bare shape.
std::optional<std::string> shadowDrawing(const std::string& section, int index, int width, int height,
                                         const GeneratorContext& context, std::string& error) {
    const auto style = paletteStyle(context, section, "Shadows", index, error);
    if (!style) return std::nullopt;
    // Only text has a shadow of its own here; the fill and stroke sections both read the fill
    // shadow. The reference points into the style, which therefore has to stay alive while the
    // picture is built.
    const auto& shadow = section == "text" ? style->textShadow() : style->fillShadow();
    std::string svg = header(width, height);
    svg += "  <rect class=\"paper\" width=\"" + to_string(width) + "\" height=\"" + to_string(height) + "\"/>\n";
    // Also serves as the mark of whether a shadow is drawn: it stays empty when the shadow is
    // absent or switched off.
    std::string filter;
    if (shadow && shadow->enabled()) {
        // Shadows blur with a standard deviation of half the blur, offset in the picture's own space.
        svg +=
            "  <defs><filter id=\"shadow\" x=\"-60%\" y=\"-60%\" width=\"220%\" height=\"220%\">"
            "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"" +
            svgNumber(shadow->blur() / 2.0f * 0.6f) + "\"/><feOffset dx=\"" + svgNumber(shadow->offset().width * 0.6f) +
            "\" dy=\"" + svgNumber(shadow->offset().height * 0.6f) + "\" result=\"moved\"/><feFlood flood-color=\"" +
            rgbText(shadow->color()) + "\" flood-opacity=\"" + alphaText(shadow->color()) +
            "\"/><feComposite in2=\"moved\" operator=\"in\"/><feMerge><feMergeNode/>"
            "<feMergeNode in=\"SourceGraphic\"/></feMerge></filter></defs>\n";
        filter = " filter=\"url(#shadow)\"";
    }
    const float w = float(width), h = float(height);
    if (section == "text") {
        svg +=
            "  <text class=\"ink\" font-family=\"Liberation Sans\" font-weight=\"bold\" font-size=\"17\" "
            "text-anchor=\"middle\" x=\"" +
            svgNumber(w / 2) + "\" y=\"" + svgNumber(h / 2 + 6) + "\"" + filter + ">Aa</text>\n";
    } else if (section == "stroke") {
        svg += "  <rect class=\"ink-line\" fill=\"none\" stroke-width=\"3\" x=\"9\" y=\"9\" width=\"" +
               svgNumber(w - 18) + "\" height=\"" + svgNumber(h - 18) + "\" rx=\"3\"" + filter + "/>\n";
    } else {
        svg += "  <rect class=\"light\" fill=\"#ffffff\" stroke=\"#d9c8aa\" x=\"8.5\" y=\"8.5\" width=\"" +
               svgNumber(w - 17) + "\" height=\"" + svgNumber(h - 17) + "\" rx=\"3\"" + filter + "/>\n";
    }
    // A diagonal line from bottom left to top right marks the picture that has no shadow.
    if (!filter.size()) {
        svg += "  <path class=\"soft-line\" stroke-width=\"1.5\" stroke-linecap=\"round\" d=\"M 6 " + svgNumber(h - 6) +
               " L " + svgNumber(w - 6) + " 6\"/>\n";
    }
    return svg + "</svg>\n";
}

// The preview of gradient i of the fill palette: the whole tile filled with it, linear along its angle or radial
// from the centre, as items draw it.
std::optional<std::string> gradientDrawing(int index, int width, int height, const GeneratorContext& context,
                                           std::string& error) {
    const auto style = paletteStyle(context, "fill", "Gradients", index, error);
    if (!style) return std::nullopt;
    const auto& gradient = style->fillGradient();
    // A gradient without stops would paint nothing, so it is reported as an error and not drawn as
    // an empty tile.
    if (!gradient || gradient->stopCount() == 0) {
        error = "gradient " + to_string(index) + " has no stops";
        return std::nullopt;
    }
    std::string stops;
    for (std::size_t i = 0; i < gradient->stopCount(); ++i) {
        stops += "<stop offset=\"" + svgNumber(gradient->locations()[i]) + "\" stop-color=\"" +
                 rgbText(gradient->colors()[i]) + "\" stop-opacity=\"" + alphaText(gradient->colors()[i]) + "\"/>";
    }
    std::string svg = header(width, height);
    if (gradient->type() == 1) {
        // The line runs through the centre, half a unit each way, in fractions of the tile. Angle
        // 0 goes from (0, 0.5) to (1, 0.5), and a quarter turn goes from top to bottom because y
        // grows downwards in SVG.
        const double c = std::cos(gradient->angle()) / 2.0, s = std::sin(gradient->angle()) / 2.0;
        svg += "  <defs><linearGradient id=\"g\" x1=\"" + svgNumber(0.5 - c) + "\" y1=\"" + svgNumber(0.5 - s) +
               "\" x2=\"" + svgNumber(0.5 + c) + "\" y2=\"" + svgNumber(0.5 + s) + "\">" + stops +
               "</linearGradient></defs>\n";
    } else {
        // Every type other than 1 is drawn as radial. A radius of 0.6 reaches past the middle of
        // each side but not the corners, which are about 0.71 away and take the last stop's
        // colour.
        svg +=
            "  <defs><radialGradient id=\"g\" cx=\"0.5\" cy=\"0.5\" r=\"0.6\">" + stops + "</radialGradient></defs>\n";
    }
    svg += "  <rect width=\"" + to_string(width) + "\" height=\"" + to_string(height) + "\" fill=\"url(#g)\"/>\n";
    return svg + "</svg>\n";
}

}  // namespace

std::optional<std::string> generateDrawing(const std::string& call, int width, int height,
                                           const GeneratorContext& context, std::string& error) {
    // Built once, from the styles of the first call, and reused by later calls even if they pass
    // another context. All calls in one run should therefore share the same styles.
    static const MainObject main(&context.styles);
    const std::vector<std::string> args = arguments(call);
    const std::string kind = args.empty() ? std::string() : args[0];
    // Gives the number in part "at" if it exists and lies from 0 up to, but not including, the
    // limit. Anything else gives nothing, and the branch then falls through to the error at the
    // end.
    auto index = [&](std::size_t at, int limit) -> std::optional<int> {
        if (args.size() <= at) return std::nullopt;
        const auto value = number(args[at]);
        if (!value || *value < 0 || *value >= limit) return std::nullopt;
        return value;
    };
    if (kind == "dash" && args.size() == 2) {
        // The limit is one above the count because style 0 is accepted as well: with 5 dashes, 0
        // to 5 are valid. The arrowheads follow the same rule.
        if (const auto i = index(1, int(main.dashCount()) + 1)) return dashDrawing(*i, width, height, main);
    } else if (kind == "arrowhead" && args.size() == 3 && (args[1] == "L" || args[1] == "R")) {
        if (const auto i = index(2, int(kArrowHeadStyleCount) + 1))
            return arrowDrawing(args[1][0], *i, width, height, main);
    } else if (kind == "canvas" && args.size() == 2) {
        if (const auto i = index(1, int(std::size(kCanvasSizeChoices)))) return canvasDrawing(*i, width, height);
    } else if (kind == "bgthumb" && args.size() == 2) {
        if (const auto i = index(1, 1000)) return thumbnailDrawing(*i, width, height, context, error);
    } else if (kind == "connection" && args.size() == 2) {
        // Accepts 0 to 3, which connectionDrawing turns into routing styles 1 to 4.
        if (const auto i = index(1, 4)) return connectionDrawing(*i, width, height, main);
    } else if (kind == "shadow" && args.size() == 3 &&
               (args[1] == "fill" || args[1] == "stroke" || args[1] == "text")) {
        if (const auto i = index(2, 1000)) return shadowDrawing(args[1], *i, width, height, context, error);
    } else if (kind == "gradient" && args.size() == 2) {
        if (const auto i = index(1, 1000)) return gradientDrawing(*i, width, height, context, error);
    } else if (kind == "page" && args.size() == 2) {
        // The part after the colon is a path below the pictures folder, not a number. It cannot
        // hold a colon itself, as that would make three parts and miss this branch.
        return pageDrawing(context.picturesFolder + "/" + args[1], width, height, error);
    }
    // Reached by an unknown kind, a wrong number of parts or an index out of range; a drawing
    // function that fails has already returned with its own message. The caller must pass error in
    // empty, or its old text is kept here.
    if (error.empty()) error = "unknown drawing @" + call;
    return std::nullopt;
}

}  // namespace skemo::pictures
