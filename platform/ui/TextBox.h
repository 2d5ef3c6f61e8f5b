#pragma once

#include <optional>
#include <string>

#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/TextAlignment.h"

namespace gfx {
class Context;
}

namespace ui {

// The text library's alignment for ours.
text::TextAlignment toTextAlignment(TextAlignment alignment);

// A piece of text set in a rectangle, as labels, button titles and text views show it: one font and colour,
// an alignment, a number of lines (0 for any), what to do with text that does not fit, an optional shrinking of
// the font down to a minimum size, and a shadow.
struct TextBox {
    std::string text;
    std::optional<text::Font> font;
    gfx::Color color = gfx::Color::black();
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 1;
    LineBreakMode lineBreakMode = LineBreakMode::TailTruncation;
    // When set, a single line too wide for the rectangle is set in a smaller size, down to this one.
    std::optional<float> minimumFontSize;
    gfx::Color shadowColor;
    geom::Size shadowOffset{0.0f, -1.0f};
    // Labels centre their text vertically; text views start it at the top.
    bool centeredVertically = true;

    // The size the text needs within a width (0: unlimited).
    geom::Size sizeThatFits(float width) const;
    // Draws the text in the rectangle.
    void draw(gfx::Context& context, const geom::Rect& rect) const;

    // The default font when none is set: "Helvetica" at 17 points.
    static text::Font defaultFont();

    // What is shown in a rectangle of the given width: the font after shrinking to fit, and the text after
    // truncation.
    text::Font fontForWidth(float width) const;
    std::string textForWidth(float width) const { return fitted(fontForWidth(width), width); }

private:
    std::string fitted(const text::Font& font, float width) const;
};

}  // namespace ui
