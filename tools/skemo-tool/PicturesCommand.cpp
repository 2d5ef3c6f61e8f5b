// skemo-tool pictures: one contact sheet of every picture of the manifest, in every state, with its name, so that
// the whole set can be looked at at once.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/text/Framesetter.h"
#include "tools/make-pictures/Manifest.h"
#include "tools/skemo-tool/Command.h"

namespace skemo::tool {

namespace {

// Builds the sheet in separate passes: the manifest's pictures are loaded into cells, the cells
// are placed in rows, and then everything is drawn. Placing comes before drawing because the
// height of the bitmap is known only once the last row is filled. Layout is in points and the
// bitmap has two pixels to a point. A picture that cannot be loaded is set aside, and reported
// with status 1 after the sheet has been written.
constexpr std::string_view kName = "pictures";

// Pictures larger than this are shown shrunk to fit it, so that full-screen pages do not swamp the sheet.
constexpr float kLargest = 240.0f;
// Room for a label's two lines of 9-point text, the name and the size.
constexpr float kLabelHeight = 26.0f;
constexpr float kGap = 14.0f;
constexpr float kSheetWidth = 1600.0f;

// width and height are the size drawn on the sheet, after any shrinking, while the size text keeps
// the manifest's numbers: a 480 by 320 picture is labelled "480x320" and drawn 240 by 160.
struct Cell {
    std::string name;
    std::string size;
    std::shared_ptr<gfx::Image> image;
    float width;
    float height;
};

void drawLabel(gfx::Context& context, const std::string& text, const geom::Rect& rect, const gfx::Color& color) {
    const auto font = text::Font::named("LiberationSans", 9.0f);
    text::TextAttributes attributes;
    attributes.font = font;
    attributes.color = color;
    const text::Framesetter setter(text::AttributedString(text, attributes));
    const text::TextFrame frame = setter.createFrame(rect);
    for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        const geom::Point origin = frame.lineOrigins()[i];
        // Line origins count upwards from the bottom of the frame and the sheet counts downwards,
        // so y is flipped: in a rect at y 100 with height 26, an origin of 17 lands at 109.
        context.setTextPosition({rect.origin.x + origin.x, rect.origin.y + rect.size.height - origin.y});
        frame.lines()[i].draw(context);
    }
}

// A light checkerboard under each picture shows where it is transparent.
void drawChecks(gfx::Context& context, const geom::Rect& rect) {
    context.setFillColor(gfx::Color::rgb(0.86f, 0.86f, 0.86f));
    context.fillRect(rect);
    context.setFillColor(gfx::Color::rgb(0.78f, 0.78f, 0.78f));
    const float step = 6.0f;
    for (float y = 0; y < rect.size.height; y += step) {
        // Odd rows start one step in, which makes the pattern alternate: the row at y 0 has
        // squares at 0, 12, 24 and the row at y 6 has them at 6, 18, 30.
        for (float x = float(int(y / step) % 2) * step; x < rect.size.width; x += 2 * step) {
            // Squares at the right and bottom edges are cut to the rect: with a width of 20, the
            // square at 18 is 2 wide.
            context.fillRect({rect.origin.x + x, rect.origin.y + y, std::min(step, rect.size.width - x),
                              std::min(step, rect.size.height - y)});
        }
    }
}

}  // namespace

extern const std::string_view picturesHelp;
const std::string_view picturesHelp =
    R"help(Draws one contact sheet of every picture of the application's resources: each picture of
resources/pictures/manifest in each of its states, at 2x, over a checkerboard that shows where it is
transparent, with its name and size in points under it. Pictures larger than 240 points are shown shrunk.

Output: the PNG file given with --out. Exits with 1, after writing the sheet, when a picture of the manifest
is missing from the resource folder (each is named on standard error).)help";

int runPictures(const Invocation& invocation) {
    static constexpr OptionSpec kOptions[] = {{"--out", true}};
    Arguments arguments;
    if (const auto problem = parseArguments(invocation.args, kOptions, arguments)) {
        return reportUsageError(invocation, kName, *problem);
    }
    if (!arguments.operands.empty()) return reportUsageError(invocation, kName, "unexpected " + arguments.operands[0]);
    const std::string out = arguments.value("--out").value_or("");
    if (out.empty()) return reportUsageError(invocation, kName, "no --out FILE.png");

    const std::string manifestPath = base::resourcePath("pictures/manifest");
    std::vector<std::string> errors;
    // With no path the manifest is not read and errors stays empty, so the message below must test
    // the path before it takes errors.front().
    const auto manifest = manifestPath.empty() ? std::nullopt : pictures::readManifest(manifestPath, errors, false);
    if (!manifest) {
        reportError(invocation, kName,
                    manifestPath.empty() ? "no pictures/manifest among the resources" : errors.front());
        return 1;
    }

    std::vector<Cell> cells;
    std::vector<std::string> missing;
    for (const pictures::PictureEntry& entry : manifest->pictures) {
        // The plain name comes first, then one name per state suffix: "star" with the state "-on"
        // gives "star" and "star-on".
        std::vector<std::string> variants{entry.name};
        for (const std::string& suffix : entry.states) variants.push_back(entry.name + suffix);
        for (const std::string& variant : variants) {
            auto image = gfx::Image::named(variant + ".png", 2.0f);
            if (!image) {
                missing.push_back(variant);
                continue;
            }
            // The longer side decides and 1 is the ceiling, so small pictures are not enlarged:
            // 600 by 300 gives 0.4 and is drawn 240 by 120. All states use the size of their
            // manifest entry, not that of the loaded image.
            const float k = std::min(1.0f, kLargest / std::max(float(entry.width), float(entry.height)));
            cells.push_back({variant, std::to_string(entry.width) + "x" + std::to_string(entry.height), image,
                             std::round(float(entry.width) * k), std::round(float(entry.height) * k)});
        }
    }

    // Rows fill left to right; each cell is as wide as its picture or its label, whichever is wider.
    struct Placed {
        // Points into the cells vector, which must not grow once placing has begun, or these
        // pointers would dangle.
        const Cell* cell;
        geom::Rect box;
    };
    std::vector<Placed> placed;
    float x = kGap, y = kGap, rowHeight = 0;
    for (const Cell& cell : cells) {
        // A narrow picture still gets 96 points, so that its label has room.
        const float w = std::max(cell.width, 96.0f);
        // The gap at the right edge counts too: cells of 240 points fit six to a row, as a seventh
        // would need 1792 points. The test on x keeps a row from being closed while it is empty.
        if (x + w + kGap > kSheetWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&cell, {x, y, w, cell.height}});
        x += w + kGap;
        rowHeight = std::max(rowHeight, cell.height);
    }
    // Closes the last row, which the loop leaves open. With no cells the sheet is still 54 points
    // high.
    const float height = y + rowHeight + kLabelHeight + kGap;

    auto sheet = gfx::BitmapContext::create(int(kSheetWidth * 2), int(height * 2), gfx::BitmapFormat::RGB, 2.0f);
    if (!sheet) {
        reportError(invocation, kName, "the sheet is too large to draw");
        return 1;
    }
    sheet->setFillColor(gfx::Color::rgb(0.97f, 0.97f, 0.96f));
    sheet->fillRect({0, 0, kSheetWidth, height});
    for (const Placed& p : placed) {
        // The picture is centred across its box, so one 32 points wide in a box of 96 starts 32
        // points in.
        const geom::Rect picture{p.box.origin.x + (p.box.size.width - p.cell->width) / 2, p.box.origin.y, p.cell->width,
                                 p.cell->height};
        drawChecks(*sheet, picture);
        sheet->drawImage(*p.cell->image, picture);
        // The label hangs from its own picture's height, not the row's. It reaches 4 points past
        // the box on both sides, which leaves 6 of the 14-point gap between neighbouring labels.
        drawLabel(*sheet, p.cell->name + "\n" + p.cell->size,
                  {p.box.origin.x - 4, p.box.origin.y + p.box.size.height + 2, p.box.size.width + 8, kLabelHeight},
                  gfx::Color::rgb(0.2f, 0.2f, 0.2f));
    }
    const auto png = sheet->makeImage()->pngData();
    if (!png || !base::Files::writeAtomically(out, *png)) {
        reportError(invocation, kName, "cannot write " + out);
        return 1;
    }
    invocation.out << cells.size() << " pictures on " << out << '\n';
    if (!missing.empty()) {
        for (const std::string& name : missing) reportError(invocation, kName, "missing picture " + name);
        return 1;
    }
    return 0;
}

}  // namespace skemo::tool
