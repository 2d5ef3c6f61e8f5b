#include "model/LabelMeasure.h"

#include <algorithm>
#include <string>

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/Framesetter.h"

namespace skemo {

geom::Size measureLabel(std::string_view label, std::string_view fontName, float fontSize, float width, float height) {
    const auto font = text::Font::named(fontName, fontSize);
    if (!font) return {};
    const geom::Size constraints(width, height);
    const geom::Size plain = text::measureText(label, *font, constraints);
    const text::Framesetter framesetter(text::AttributedString(label, text::TextAttributes{*font}));
    const geom::Size framed = framesetter.suggestFrameSize(constraints);
    return {std::max(plain.width, framed.width), std::max(plain.height, framed.height)};
}

}  // namespace skemo
