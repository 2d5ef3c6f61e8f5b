/*
 * Measures and draws a text in one font within a rectangle. Drawing first picks the font size,
 * then cuts the text with that font, and then lays the result out as a frame whose lines are
 * placed one by one. The order matters: shrinking is tried before truncation, so an ellipsis
 * appears when even the smallest permitted size is too wide. Measuring for layout takes a separate
 * path that neither shrinks nor truncates.
 */
#include "platform/ui/TextBox.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Framesetter.h"
#include "platform/text/TextLine.h"

namespace ui {

namespace {

constexpr const char* kEllipsis = "\u2026";

float lineWidth(std::string_view s, const text::Font& font) { return text::measureText(s, font, {0, 0}).width; }

// The byte offsets at which UTF-8 characters start, so that cutting never splits one.
std::vector<std::size_t> characterStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character. The two bytes C3 A9 thus give one
        // start, at C3.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    return starts;
}

}  // namespace

text::TextAlignment toTextAlignment(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return text::TextAlignment::Left;
        case TextAlignment::Center:
            return text::TextAlignment::Center;
        case TextAlignment::Right:
            return text::TextAlignment::Right;
        case TextAlignment::Justified:
            return text::TextAlignment::Justified;
    }
    return text::TextAlignment::Left;
}

text::Font TextBox::defaultFont() {
    // The font is looked up once, on the first call, and copied from there afterwards.
    static const std::optional<text::Font> font = text::Font::named("Helvetica", 17.0f);
    return *font;
}

text::Font TextBox::fontForWidth(float width) const {
    text::Font f = font ? *font : defaultFont();
    if (!minimumFontSize || numberOfLines != 1 || width <= 0.0f) return f;
    // Shrink by half points until the line fits or the minimum is reached.
    while (f.size() > *minimumFontSize && lineWidth(text, f) > width) {
        // The maximum stops the last step at the minimum itself: from 17 with a minimum of 16.2
        // the sizes are 17, 16.5, 16.2. If a size cannot be made, the last good font is kept.
        auto smaller = f.withSize(std::max(*minimumFontSize, f.size() - 0.5f));
        if (!smaller) break;
        f = *smaller;
    }
    return f;
}

std::string TextBox::fitted(const text::Font& f, float width) const {
    const bool truncating = lineBreakMode == LineBreakMode::HeadTruncation ||
                            lineBreakMode == LineBreakMode::TailTruncation ||
                            lineBreakMode == LineBreakMode::MiddleTruncation;
    // Text that may take several lines, or whose mode is not a truncating one, is returned whole,
    // as is a line that already fits. A width of zero or less counts as no limit.
    if (numberOfLines != 1 || !truncating || width <= 0.0f || lineWidth(text, f) <= width) return text;
    const auto starts = characterStarts(text);
    const std::size_t n = starts.size();
    auto piece = [&](std::size_t from, std::size_t to) {  // characters [from, to)
        const std::size_t a = from < n ? starts[from] : text.size();
        const std::size_t b = to < n ? starts[to] : text.size();
        return text.substr(a, b - a);
    };
    auto candidate = [&](std::size_t keep) {
        switch (lineBreakMode) {
            case LineBreakMode::HeadTruncation:
                return kEllipsis + piece(n - keep, n);
            case LineBreakMode::TailTruncation:
                return piece(0, keep) + kEllipsis;
            default: {
                // The head gets the odd character: keeping 5 leaves 3 before the ellipsis and 2
                // after it.
                const std::size_t head = (keep + 1) / 2, tail = keep - head;
                return piece(0, head) + kEllipsis + piece(n - tail, n);
            }
        }
    };
    // The most characters that fit with the ellipsis, found by halving: the width grows with what is kept.
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        // Rounding up is what ends the loop. With lo 3 and hi 4 it tries 4; rounding down would
        // try 3 again and again when 3 fits.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (lineWidth(candidate(mid), f) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If no character fits, lo is 0 and the ellipsis alone is returned, even where it is wider
    // than the width.
    return candidate(lo);
}

geom::Size TextBox::sizeThatFits(float width) const {
    // The unshrunk font is used, so the result is the size wanted before any fitting to a minimum
    // font size.
    const text::Font f = font ? *font : defaultFont();
    if (text.empty()) return {0, 0};
    const float wrap = numberOfLines == 1 ? 0.0f : width;
    geom::Size s = text::measureText(text, f, {wrap, 0});
    if (numberOfLines > 1) {
        // Only as many lines as allowed.
        const geom::Size one = text::measureText("X", f, {0, 0});
        s.height = std::min(s.height, one.height * static_cast<float>(numberOfLines));
    }
    if (width > 0.0f) s.width = std::min(s.width, width);
    return s;
}

void TextBox::draw(gfx::Context& ctx, const geom::Rect& rect) const {
    if (text.empty() || rect.isEmpty()) return;
    const text::Font f = fontForWidth(rect.width());
    const std::string shown = fitted(f, rect.width());
    text::ParagraphStyle paragraph;
    paragraph.alignment = toTextAlignment(alignment);
    paragraph.wordWrap = numberOfLines != 1 &&
                         (lineBreakMode == LineBreakMode::WordWrap || lineBreakMode == LineBreakMode::CharacterWrap);
    const text::AttributedString string(shown, {f, color}, paragraph);
    const text::Framesetter setter(string);
    geom::Size need = setter.suggestFrameSize({paragraph.wordWrap ? rect.width() : 0.0f, 0});
    if (numberOfLines > 1) {
        const geom::Size one = text::measureText("X", f, {0, 0});
        need.height = std::min(need.height, one.height * static_cast<float>(numberOfLines));
    }
    // Without this cap, centring a text taller than the rectangle would put its first line above
    // the top edge; with it, such a text starts at the top.
    need.height = std::min(need.height, rect.height());
    // Centred vertically, the width of the rectangle so that the alignment works within it.
    const float top = centeredVertically ? rect.midY() - need.height / 2.0f : rect.minY();
    const geom::Rect box{rect.minX(), top, rect.width(), std::ceil(need.height) + 1.0f};
    // An unwrapped line can be wider than the box, so the frame is widened to hold it; the clip
    // below cuts what sticks out.
    const text::TextFrame frame = setter.createFrame(
        paragraph.wordWrap ? box
                           : geom::Rect{box.minX(), box.minY(), std::max(box.width(), need.width + 1), box.height()});
    const gfx::SavedState saved(ctx);
    if (!shadowColor.isNone() && shadowColor.alpha() > 0.0f) ctx.setShadow(shadowOffset, 0.0f, shadowColor);
    ctx.clipToRect(rect);
    const auto& lines = frame.lines();
    const auto& origins = frame.lineOrigins();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x = box.minX() + origins[i].x;
        if (!paragraph.wordWrap) {
            // A line that is not wrapped is placed by the alignment here, as it may be wider than the box.
            const auto w = static_cast<float>(lines[i].typographicWidth());
            if (alignment == TextAlignment::Center)
                x = box.midX() - w / 2.0f;
            else if (alignment == TextAlignment::Right)
                x = box.maxX() - w;
            else
                x = box.minX();
        }
        // Line origins count upwards from the bottom of the frame, while the drawing position
        // counts downwards. With the box at 10, a frame 22 high and an origin of 5, the line is
        // set at 27.
        ctx.setTextPosition({x, box.minY() + frame.rect().height() - origins[i].y});
        lines[i].draw(ctx);
    }
}

}  // namespace ui
