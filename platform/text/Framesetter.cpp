/*
 * Breaks an attributed string into lines with Pango, either to measure it or to make a frame of
 * positioned lines. Both paths build a layout, take the Pango lock, and let walk turn the layout
 * into plain line records in Pango's top-down coordinates. suggestFrameSize reduces the records to
 * a size; createFrame turns them into TextLine objects with baseline origins measured up from the
 * bottom of the rectangle.
 */
#include "platform/text/Framesetter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/text/PangoEngine.h"
#include "platform/text/TextLineData.h"

namespace text {

namespace {

// Slack for rounding when deciding whether a line fits a height.
constexpr double kFitSlack = 0.01;

struct LaidOutLine {
    // Borrowed from the layout and valid only while that layout lives.
    PangoLayoutLine* line;
    double left;      // the line's left edge as Pango aligned it
    double top;       // from the layout's top
    double baseline;  // from the layout's top
    double height;
    double width;
};

std::vector<LaidOutLine> walk(PangoLayout* layout) {
    std::vector<LaidOutLine> lines;
    const base::UniqueHandle<PangoLayoutIter, pango_layout_iter_free> iter(pango_layout_get_iter(layout));
    // A new iterator already stands on the first line, so the line is read before advancing.
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        lines.push_back({pango_layout_iter_get_line_readonly(iter.get()), fromPango(logical.x), fromPango(logical.y),
                         fromPango(pango_layout_iter_get_baseline(iter.get())), fromPango(logical.height),
                         fromPango(logical.width)});
    } while (pango_layout_iter_next_line(iter.get()));
    return lines;
}

}  // namespace

geom::Size Framesetter::suggestFrameSize(geom::Size constraints) const {
    if (_string.isEmpty()) return {};
    const LayoutHandle layout = makeLayout(_string, constraints.width, false);
    std::lock_guard guard(pangoLock());
    // A height of 0 or less means no limit here, whereas createFrame takes the rectangle's height
    // as it is.
    const bool limited = constraints.height > 0.0f;
    double width = 0.0, height = 0.0;
    for (const LaidOutLine& l : walk(layout.get())) {
        const double bottom = l.top + l.height;
        if (limited && bottom > double(constraints.height) + kFitSlack) break;
        width = std::max(width, l.width);
        height = bottom;
    }
    return {float(width), float(height)};
}

TextFrame Framesetter::createFrame(const geom::Rect& rect) const {
    TextFrame frame;
    frame._rect = rect.isNull() ? geom::Rect::zero() : rect.standardized();
    const double w = frame._rect.width();
    const double h = frame._rect.height();
    if (_string.isEmpty()) return frame;
    auto layout = std::make_shared<TextLine::Data>();
    layout->layout = makeLayout(_string, w, false);
    const bool wrapped = pango_layout_get_width(layout->layout.get()) > 0;
    std::lock_guard guard(pangoLock());
    const std::vector<LaidOutLine> lines = walk(layout->layout.get());
    const std::string& text = _string.text();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LaidOutLine& l = lines[i];
        if (l.top + l.height > h + kFitSlack) break;
        double left = l.left;
        if (!wrapped) {
            // Without a wrapping width Pango aligns lines to the widest one; align them to the rectangle instead.
            switch (_string.paragraphStyle().alignment) {
                case TextAlignment::Right:
                    left = w - l.width;
                    break;
                case TextAlignment::Center:
                    left = (w - l.width) / 2.0;
                    break;
                case TextAlignment::Left:
                case TextAlignment::Justified:
                case TextAlignment::Natural:
                    left = 0.0;
                    break;
            }
        }
        const auto start = static_cast<std::size_t>(l.line->start_index);
        // Clamps the byte length to the end of the text; a start beyond the end gives 0 instead of
        // wrapping around.
        const auto length =
            std::min(static_cast<std::size_t>(l.line->length), text.size() - std::min(start, text.size()));
        // Each line shares the layout, which keeps every line alive.
        auto data = std::make_shared<TextLine::Data>();
        // The added reference belongs to this line's handle, so the borrowed line pointer outlives
        // the frame if a TextLine is kept.
        data->layout.reset(static_cast<PangoLayout*>(g_object_ref(layout->layout.get())));
        data->line = l.line;
        frame._lines.push_back(
            TextLine(data, l.width, l.baseline - l.top, l.top + l.height - l.baseline, start, length));
        // Flips the baseline to run upwards: in a height of 100, a baseline 11 below the top gets
        // y 89. Origins are pushed in step with lines, so equal indexes belong together.
        frame._origins.push_back({float(left), float(h - l.baseline)});
    }
    return frame;
}

// Alignment doesn't affect the result, which comes from line widths and bottoms alone.
geom::Size measureText(std::string_view text, const Font& font, geom::Size constraints) {
    const ParagraphStyle wrapping{TextAlignment::Left, true};
    return Framesetter(AttributedString(text, TextAttributes{font, gfx::Color::black()}, wrapping))
        .suggestFrameSize(constraints);
}

}  // namespace text
