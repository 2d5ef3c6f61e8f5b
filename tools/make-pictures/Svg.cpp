/*
 * Text helpers for writing SVG and for taking it apart. Numbers and path data are formatted
 * compactly, and text is escaped before it goes into markup. splitSvg finds the root element by
 * plain searches and not with an XML parser, so it depends on how the root tag is spelled.
 */
#include "tools/make-pictures/Svg.h"

#include <cmath>
#include <cstdio>

namespace skemo::pictures {

// 2.5 is printed as "2.500" and trimmed to "2.5"; 100 becomes "100.", then "100", since the
// trimming of zeros stops at the point. Values that would round to zero are replaced first, or a
// tiny negative one would come out as "-0".
std::string svgNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", std::abs(value) < 0.0005 ? 0.0 : value);
    std::string text(buffer);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string svgPathData(const gfx::Path& path, float sx, float sy, float dx, float dy) {
    std::string data;
    // Scales first and moves afterwards, so dx and dy are in the units of the result.
    auto point = [&](geom::Point p) {
        data += svgNumber(double(p.x) * sx + dx);
        data += ' ';
        data += svgNumber(double(p.y) * sy + dy);
        data += ' ';
    };
    for (const gfx::PathElement& element : path.elements()) {
        switch (element.type) {
            case gfx::PathElementType::Move:
                data += "M ";
                break;
            case gfx::PathElementType::Line:
                data += "L ";
                break;
            case gfx::PathElementType::Quadratic:
                data += "Q ";
                break;
            case gfx::PathElementType::Cubic:
                data += "C ";
                break;
            case gfx::PathElementType::Close:
                data += "Z ";
                break;
        }
        for (int i = 0; i < element.pointCount(); ++i) point(element.points[std::size_t(i)]);
    }
    // Every letter and number is followed by a space, so one is left over at the end. An empty
    // path gives an empty string.
    if (!data.empty()) data.pop_back();
    return data;
}

namespace {

// The space at the front of the key keeps "width" from matching inside "stroke-width". The value
// must stand in double quotes directly after the equals sign; an absent attribute and an empty one
// both give an empty string.
std::string attribute(std::string_view tag, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const auto at = tag.find(key);
    if (at == std::string_view::npos) return {};
    const auto begin = at + key.size();
    const auto end = tag.find('"', begin);
    if (end == std::string_view::npos) return {};
    return std::string(tag.substr(begin, end - begin));
}

}  // namespace

std::optional<SvgParts> splitSvg(std::string_view document) {
    const auto open = document.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const auto openEnd = document.find('>', open);
    // The last end tag is the root's, since nested svg elements close before it.
    const auto close = document.rfind("</svg>");
    if (openEnd == std::string_view::npos || close == std::string_view::npos || close < openEnd) return std::nullopt;
    const std::string_view tag = document.substr(open, openEnd - open);
    SvgParts parts;
    parts.viewBox = attribute(tag, "viewBox");
    // A root with only width="24" and height="24" gets the viewBox "0 0 24 24". Without either
    // form the drawing cannot be fitted and is refused.
    if (parts.viewBox.empty()) {
        const std::string width = attribute(tag, "width");
        const std::string height = attribute(tag, "height");
        if (width.empty() || height.empty()) return std::nullopt;
        parts.viewBox = "0 0 " + width + " " + height;
    }
    parts.preserveAspectRatio = attribute(tag, "preserveAspectRatio");
    parts.inner = std::string(document.substr(openEnd + 1, close - openEnd - 1));
    return parts;
}

// Works character by character, so the "&" of an inserted entity is not escaped again. Apostrophes
// pass unchanged, so attribute values need double quotes around them.
std::string svgEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace skemo::pictures
