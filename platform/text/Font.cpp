/*
 * Builds a font value from a name and a size. Font::named asks FontTable which installed face
 * draws the name, then writes that face's family, weight, slant and width into a Pango description
 * beside the catalogue name. The result is held as const shared data, which the accessors read
 * without another lookup; withSize starts again from the stored name.
 */
#include "platform/text/Font.h"

#include <pango/pango.h>

#include <cmath>

#include "platform/foundation/UniqueHandle.h"
#include "platform/text/FontTable.h"

namespace text {

struct Font::Data {
    std::string name;
    std::string family;
    float size = 0.0f;
    ResolvedFace face;
    base::UniqueHandle<PangoFontDescription, pango_font_description_free> description;
};

namespace {

// Each limit lies about midway between two neighbouring fontconfig widths, so an in-between value
// takes the nearer step: 75 gives CONDENSED, while 90 gives SEMI_CONDENSED because it is over 81
// but within 93.
PangoStretch stretchFor(int width) {
    // Fontconfig widths are percentages of normal; Pango names the same steps.
    if (width <= 56) return PANGO_STRETCH_ULTRA_CONDENSED;
    if (width <= 68) return PANGO_STRETCH_EXTRA_CONDENSED;
    if (width <= 81) return PANGO_STRETCH_CONDENSED;
    if (width <= 93) return PANGO_STRETCH_SEMI_CONDENSED;
    if (width <= 106) return PANGO_STRETCH_NORMAL;
    if (width <= 118) return PANGO_STRETCH_SEMI_EXPANDED;
    if (width <= 137) return PANGO_STRETCH_EXPANDED;
    if (width <= 175) return PANGO_STRETCH_EXTRA_EXPANDED;
    return PANGO_STRETCH_ULTRA_EXPANDED;
}

}  // namespace

std::optional<Font> Font::named(std::string_view name, float size) {
    // The negated test also turns away NaN, for which every comparison is false; isfinite then
    // stops infinity.
    if (!(size > 0.0f) || !std::isfinite(size)) return std::nullopt;
    auto face = FontTable::shared().resolveForDrawing(name);
    if (!face) return std::nullopt;
    auto data = std::make_shared<Data>();
    // The table's name is kept instead of the argument, so a family name or another letter case
    // ends up as the same stored name, and operator== can compare names exactly.
    data->name = face->face.name;
    data->family = face->face.family;
    data->size = size;
    data->description.reset(pango_font_description_new());
    pango_font_description_set_family(data->description.get(), face->renderFamily.c_str());
    pango_font_description_set_weight(data->description.get(), static_cast<PangoWeight>(face->renderWeight));
    pango_font_description_set_style(data->description.get(),
                                     face->renderItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(data->description.get(), stretchFor(face->renderWidth));
    // Absolute size: one point of the font is one unit of user space, whatever resolution Pango assumes.
    pango_font_description_set_absolute_size(data->description.get(), double(size) * PANGO_SCALE);
    // Moving the face out comes last because the lines above still read its strings.
    data->face = std::move(*face);
    return Font(std::move(data));
}

const std::string& Font::fontName() const { return _data->name; }
const std::string& Font::familyName() const { return _data->family; }
float Font::size() const { return _data->size; }
const PangoFontDescription* Font::description() const { return _data->description.get(); }

std::optional<Font> Font::withSize(float size) const { return named(_data->name, size); }

bool operator==(const Font& a, const Font& b) {
    return a._data == b._data || (a._data->name == b._data->name && a._data->size == b._data->size);
}

}  // namespace text
