#include "platform/text/TextLine.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Context.h"
#include "platform/text/PangoEngine.h"
#include "platform/text/TextLineData.h"

namespace text {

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
    context.paint(
        [&] {
            cairo_t* cr = context.cairo();
            gfx::CairoSavedState saved(cr);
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
        },
        bounds);
}

}  // namespace text
