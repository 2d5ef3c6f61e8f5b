#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

namespace text {

// What a run of text is drawn with. A run without a font uses Helvetica 12; without a colour, black.
struct TextAttributes {
    std::optional<Font> font;
    gfx::Color color = gfx::Color::black();
};

// UTF-8 text in runs, each with its own font and colour, and one paragraph style for the whole text.
class AttributedString {
public:
    struct Run {
        std::size_t start = 0;   // byte offset into text()
        std::size_t length = 0;  // in bytes
        TextAttributes attributes;
    };

    AttributedString() = default;
    AttributedString(std::string_view text, TextAttributes attributes, ParagraphStyle paragraph = {});

    // Appends text in a run of its own.
    void append(std::string_view text, TextAttributes attributes);
    void setParagraphStyle(const ParagraphStyle& style) { _paragraph = style; }

    const std::string& text() const { return _text; }
    const std::vector<Run>& runs() const { return _runs; }
    const ParagraphStyle& paragraphStyle() const { return _paragraph; }
    bool isEmpty() const { return _text.empty(); }

private:
    std::string _text;
    std::vector<Run> _runs;
    ParagraphStyle _paragraph;
};

}  // namespace text
