#include "platform/text/Framesetter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/text/PangoEngine.h"

namespace text {

struct TextLine::Data {
    LayoutHandle layout;
    PangoLayoutLine* line = nullptr;  // owned by the layout
};

namespace {

// Slack for rounding when deciding whether a line fits a height.
constexpr double kFitSlack = 0.01;

struct LaidOutLine {
    PangoLayoutLine* line;
    double left;      // the line's left edge as Pango aligned it
    double top;       // from the layout's top
    double baseline;  // from the layout's top
    double height;
    double width;
};

std::vector<LaidOutLine> walk(PangoLayout* layout) {
    std::vector<LaidOutLine> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        lines.push_back({pango_layout_iter_get_line_readonly(iter), fromPango(logical.x), fromPango(logical.y),
                         fromPango(pango_layout_iter_get_baseline(iter)), fromPango(logical.height),
                         fromPango(logical.width)});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

}  // namespace

TextLine TextLine::create(const AttributedString& string) {
    auto data = std::make_shared<Data>();
    data->layout = makeLayout(string, 0.0, true);
    std::lock_guard guard(pangoLock());
    data->line = pango_layout_get_line_readonly(data->layout.get(), 0);
    PangoRectangle logical;
    pango_layout_line_get_extents(data->line, nullptr, &logical);
    const double baseline = fromPango(pango_layout_get_baseline(data->layout.get()));
    return TextLine(data, fromPango(logical.width), baseline, fromPango(logical.height) - baseline, 0,
                    string.text().size());
}

void TextLine::draw(gfx::Context& context) const {
    if (!_data || !_data->line) return;
    const geom::Point at = context.textPosition();
    const geom::AffineTransform& m = context.textMatrix();
    // Cairo fails the whole context on a transform it cannot invert; such a line is simply not drawn.
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(det) || det == 0.0 || !std::isfinite(m.tx) ||
        !std::isfinite(m.ty)) {
        return;
    }
    // The glyphs' box: the logical line, widened by an em's share for slanted and overhanging glyphs, placed by
    // the text matrix at the text position.
    const double slack = _ascent * 0.5;
    const geom::Rect glyphs{float(-slack), float(-_ascent - slack), float(_width + 2 * slack),
                            float(_ascent + _descent + 2 * slack)};
    const geom::Rect bounds = glyphs.applying(m).offsetBy(at.x, at.y);
    context.paint([&] {
        cairo_t* cr = context.cairo();
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
        cairo_transform(cr, &matrix);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        {
            std::lock_guard guard(pangoLock());
            pango_cairo_show_layout_line(cr, _data->line);
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }, bounds);
}

geom::Size Framesetter::suggestFrameSize(geom::Size constraints) const {
    if (_string.isEmpty()) return {};
    const LayoutHandle layout = makeLayout(_string, constraints.width, false);
    std::lock_guard guard(pangoLock());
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
        const auto length = std::min(static_cast<std::size_t>(l.line->length), text.size() - std::min(start, text.size()));
        // Each line shares the layout, which keeps every line alive.
        auto data = std::make_shared<TextLine::Data>();
        data->layout.reset(static_cast<PangoLayout*>(g_object_ref(layout->layout.get())));
        data->line = l.line;
        frame._lines.push_back(TextLine(data, l.width, l.baseline - l.top, l.top + l.height - l.baseline, start, length));
        frame._origins.push_back({float(left), float(h - l.baseline)});
    }
    return frame;
}

geom::Size measureText(std::string_view text, const Font& font, geom::Size constraints) {
    const ParagraphStyle wrapping{TextAlignment::Left, true};
    return Framesetter(AttributedString(text, TextAttributes{font, gfx::Color::black()}, wrapping))
        .suggestFrameSize(constraints);
}

}  // namespace text
