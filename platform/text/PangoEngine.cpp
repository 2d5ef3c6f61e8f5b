#include "platform/text/PangoEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace text {

namespace {

PangoContext* sharedContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(map);
        g_object_unref(map);
        // Unhinted metrics keep widths linear in the size and the same on every machine and at every zoom.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

// Pango refuses text that is not UTF-8; each byte that does not belong to a valid sequence becomes "?", which
// keeps the byte offsets of the runs valid.
std::string validUTF8(const std::string& text) {
    std::string out = text;
    const char* begin = out.data();
    const char* end = begin + out.size();
    const char* at = begin;
    while (at < end) {
        const char* bad = nullptr;
        if (g_utf8_validate(at, end - at, &bad)) break;
        out[static_cast<std::size_t>(bad - begin)] = '?';
        at = bad + 1;
    }
    return out;
}

std::uint16_t channel(float v) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 65535.0f));
}

PangoAlignment toPango(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextAlignment::Left:
        case TextAlignment::Justified:
        case TextAlignment::Natural:
            break;
    }
    return PANGO_ALIGN_LEFT;
}

const Font& defaultFont() {
    static const Font font = *Font::named("Helvetica", 12.0f);
    return font;
}

}  // namespace

std::recursive_mutex& pangoLock() {
    static std::recursive_mutex lock;
    return lock;
}

void releaseLayout(PangoLayout* layout) {
    std::lock_guard guard(pangoLock());
    g_object_unref(layout);
}

LayoutHandle makeLayout(const AttributedString& string, double width, bool singleLine) {
    std::lock_guard guard(pangoLock());
    LayoutHandle layout(pango_layout_new(sharedContext()));
    std::string text = validUTF8(string.text());
    // On one line a line break is a blank: Pango would otherwise draw a visible mark for it.
    if (singleLine)
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));

    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& run : string.runs()) {
        const auto start = static_cast<guint>(run.start);
        const auto end = static_cast<guint>(run.start + run.length);
        const Font& font = run.attributes.font ? *run.attributes.font : defaultFont();
        auto add = [&](PangoAttribute* a) {
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(attributes, a);
        };
        add(pango_attr_font_desc_new(font.description()));
        const auto rgba = run.attributes.color.rgba().value_or(std::array<float, 4>{0, 0, 0, 1});
        add(pango_attr_foreground_new(channel(rgba[0]), channel(rgba[1]), channel(rgba[2])));
        add(pango_attr_foreground_alpha_new(std::max<std::uint16_t>(channel(rgba[3]), 1)));
    }
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    // Text without runs still gets the default font, so that an empty string measures like an empty line of it.
    pango_layout_set_font_description(layout.get(), defaultFont().description());

    const ParagraphStyle& style = string.paragraphStyle();
    const bool natural = style.alignment == TextAlignment::Natural || style.alignment == TextAlignment::Justified;
    pango_layout_set_auto_dir(layout.get(), natural);
    pango_layout_set_alignment(layout.get(), toPango(style.alignment));
    pango_layout_set_justify(layout.get(), style.alignment == TextAlignment::Justified);
    pango_layout_set_single_paragraph_mode(layout.get(), singleLine);
    if (width > 0.0 && std::isfinite(width) && style.wordWrap && !singleLine) {
        const double units = std::min(width * PANGO_SCALE, double(std::numeric_limits<int>::max() / 2));
        pango_layout_set_width(layout.get(), int(std::floor(units)));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

}  // namespace text
