/*
 * Lays out a page file as one SVG document. Each line's first word is a directive and the rest its
 * arguments; elements are appended in file order, so later ones paint over earlier ones. Running
 * text shares three values, the left edge, the column width and y, the top of the next block: wrap
 * breaks the words by measure, and textLines writes the lines and moves y down. Cards, notes and
 * arrows carry their own coordinates and leave y alone. The first line that cannot be read ends
 * the page with an error.
 */
#include "tools/make-pictures/Pages.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/Framesetter.h"
#include "tools/make-pictures/Svg.h"

namespace skemo::pictures {

namespace {

// The faces words are set in inside pictures; both come with the fonts the build installs.
constexpr const char* kFamily = "Liberation Sans";
// These names find the font for measuring, while kFamily goes into the SVG. They must mean the
// same typeface, or lines would be broken by widths other than the drawn ones.
constexpr const char* kRegularFace = "LiberationSans";
constexpr const char* kBoldFace = "LiberationSans-Bold";

// The look of one kind of text, used both for measuring and for writing it, so that the two agree.
struct TextStyle {
    float size;
    bool bold;
    float leading;  // line advance as a multiple of the size
    const char* svgClass;
};

// Without the font the width is estimated at 0.55 of the size per byte: five ASCII letters at size
// 15 give 41.25. Letters that take several bytes in UTF-8 count more than once.
float measure(const std::string& text, const TextStyle& style) {
    const auto font = text::Font::named(style.bold ? kBoldFace : kRegularFace, style.size);
    if (!font) return float(text.size()) * style.size * 0.55f;
    return text::measureText(text, *font, {0.0f, 0.0f}).width;
}

// Greedy word wrap: as many words on a line as fit the width; a word wider than the line stands alone.
std::vector<std::string> wrap(const std::string& text, float width, const TextStyle& style) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // The test for an empty line lets an overlong first word through; without it an empty line
        // would be pushed ahead of that word.
        if (!line.empty() && measure(candidate, style) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // The last line is still open when the words run out. Text without words gives no lines at
    // all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Takes y as the top of the block and leaves it at the top of what follows. Each line moves down
// by the size to its baseline, then by the rest of the leading: a title line starting at 32 has
// its baseline at 62 and ends at 68.
std::string textLines(const std::vector<std::string>& lines, float x, float& y, const TextStyle& style,
                      const char* anchor = "start") {
    std::string svg;
    for (const std::string& line : lines) {
        y += style.size;
        // Only the written baseline is rounded to a whole unit. y keeps its fraction, so that
        // advances such as 18.9 do not drift over many lines.
        svg += "  <text class=\"" + std::string(style.svgClass) + "\" font-family=\"" + kFamily + "\" font-size=\"" +
               svgNumber(style.size) + "\"" + (style.bold ? " font-weight=\"bold\"" : "") + " text-anchor=\"" + anchor +
               "\" x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(std::round(y)) + "\">" + svgEscape(line) + "</text>\n";
        y += style.size * (style.leading - 1.0f);
    }
    return svg;
}

// Size times leading gives line advances of 36, 24.7, 21, 18.9 and 20.25, in this order.
const TextStyle kTitle{30, true, 1.2f, "page-title"};
const TextStyle kHeading{19, true, 1.3f, "page-heading"};
const TextStyle kBody{15, false, 1.4f, "page-text"};
const TextStyle kNote{14, false, 1.35f, "note-text"};
const TextStyle kNoteTitle{15, true, 1.35f, "note-title"};

}  // namespace

std::optional<std::string> pageDrawing(const std::string& file, int width, int height, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot open the page " + file;
        return std::nullopt;
    }
    const float W = float(width);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\">\n";
    // Until a "column" directive changes it, text keeps a margin of 32 on both sides: a page 320
    // wide has a column of 256.
    float left = 32.0f;
    float column = W - 64.0f;
    float y = 32.0f;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        std::string directive;
        // Only a "#" that begins the line makes a comment, so one further on stays part of the
        // text.
        if (!(words >> directive) || directive.front() == '#') continue;
        std::string rest;
        // Keeps the spaces inside the argument text. A directive standing alone leaves `rest`
        // empty.
        std::getline(words >> std::ws, rest);
        std::istringstream args(rest);
        auto bad = [&] {
            error = file + ":" + std::to_string(number) + ": cannot read \"" + directive + "\"";
            return std::nullopt;
        };
        // The argument becomes the class of the rectangle, so the fill is left to the stylesheet.
        if (directive == "background") {
            svg += "  <rect class=\"" + rest + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                   std::to_string(height) + "\"/>\n";
        } else if (directive == "column") {
            if (!(args >> left >> column)) return bad();
        } else if (directive == "at") {
            // "at" sets y outright, while "gap" moves it from where it is, upwards when negative.
            if (!(args >> y)) return bad();
        } else if (directive == "gap") {
            float gap = 0;
            if (!(args >> gap)) return bad();
            y += gap;
        } else if (directive == "title" || directive == "h" || directive == "p") {
            const TextStyle& style = directive == "title" ? kTitle : directive == "h" ? kHeading : kBody;
            // The extra space above ties a heading to what follows it: after a paragraph it stands
            // 16 below the text but only 6 above the next block.
            if (directive == "h") y += 8.0f;
            svg += textLines(wrap(rest, column, style), left, y, style);
            y += directive == "p" ? 8.0f : 6.0f;
        } else if (directive == "center") {
            // With the anchor "middle", x is the centre of the column: left 32 and width 256 give
            // 160.
            svg += textLines(wrap(rest, column, kHeading), left + column / 2.0f, y, kHeading, "middle");
            y += 6.0f;
        } else if (directive == "li") {
            // Wrapped lines start at the indent too, so the column narrows by the same amount. The
            // bullet sits 0.65 of the size below the top, a little above the first baseline.
            const float indent = 22.0f;
            float top = y;
            svg += "  <circle class=\"accent\" cx=\"" + svgNumber(left + 8) + "\" cy=\"" +
                   svgNumber(std::round(top + kBody.size * 0.65f)) + "\" r=\"3.5\"/>\n";
            svg += textLines(wrap(rest, column - indent, kBody), left + indent, y, kBody);
            y += 4.0f;
        } else if (directive == "card") {
            // A rounded card behind what follows: x, y, width, height.
            float x = 0, cy = 0, w = 0, h = 0;
            if (!(args >> x >> cy >> w >> h)) return bad();
            svg += "  <rect class=\"card\" x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(cy) + "\" width=\"" +
                   svgNumber(w) + "\" height=\"" + svgNumber(h) + "\" rx=\"14\"/>\n";
        } else if (directive == "note") {
            // A callout at x, y, width: a bold first sentence up to "|", then the rest.
            float x = 0, ny = 0, w = 0;
            if (!(args >> x >> ny >> w)) return bad();
            std::string words;
            std::getline(args >> std::ws, words);
            std::string head = words;
            std::string body;
            // Without a bar the whole text is the bold head, and the empty body wraps to no lines.
            if (const auto bar = words.find('|'); bar != std::string::npos) {
                head = words.substr(0, bar);
                body = words.substr(bar + 1);
            }
            const auto headLines = wrap(head, w - 24.0f, kNoteTitle);
            const auto bodyLines = wrap(body, w - 24.0f, kNote);
            // The box has to be written before its text to lie beneath it, so its height is worked
            // out from the line counts first. It must use the same advance as textLines: one head
            // line and two body lines give 20 + 20.25 + 37.8, rounded to 78. The 24 taken from the
            // width is 12 of padding on each side.
            const float h = 20.0f + float(headLines.size()) * kNoteTitle.size * kNoteTitle.leading +
                            float(bodyLines.size()) * kNote.size * kNote.leading;
            svg += "  <rect class=\"note\" x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(ny) + "\" width=\"" +
                   svgNumber(w) + "\" height=\"" + svgNumber(std::round(h)) + "\" rx=\"10\"/>\n";
            // A separate running position, so that a note does not push the page's own text down.
            float ty = ny + 8.0f;
            svg += textLines(headLines, x + 12.0f, ty, kNoteTitle);
            svg += textLines(bodyLines, x + 12.0f, ty, kNote);
        } else if (directive == "arrow") {
            // A pointer from a callout to the control it explains: from x1, y1 to the tip at x2, y2.
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!(args >> x1 >> y1 >> x2 >> y2)) return bad();
            const float angle = std::atan2(y2 - y1, x2 - x1);
            const float a = 10.0f;
            // One end of the arrowhead: 10 units back from the tip, turned 0.5 radians off the
            // shaft. An arrow from 0, 0 to 100, 0 gets its wings at 91.224, -4.794 and 91.224,
            // 4.794.
            auto wing = [&](float turn) {
                return svgNumber(x2 - a * std::cos(angle + turn)) + " " + svgNumber(y2 - a * std::sin(angle + turn));
            };
            svg += "  <path class=\"pointer\" d=\"M " + svgNumber(x1) + " " + svgNumber(y1) + " L " + svgNumber(x2) +
                   " " + svgNumber(y2) + " M " + wing(0.5f) + " L " + svgNumber(x2) + " " + svgNumber(y2) + " L " +
                   wing(-0.5f) + "\"/>\n";
        } else if (directive == "svg") {
            // A small drawing in SVG, in page coordinates.
            svg += "  " + rest + "\n";
        } else {
            // An unknown directive is an error and not skipped, so a misspelt word cannot silently
            // drop a block.
            return bad();
        }
    }
    return svg + "</svg>\n";
}

}  // namespace skemo::pictures
