#pragma once

#include <cstdint>

namespace text {

// Paragraph alignment. The numbers are those that stored items and the settings panels use.
enum class TextAlignment : std::int32_t {
    Left = 0,
    Right = 1,
    Center = 2,
    // Every line but a paragraph's last is stretched to the full width.
    Justified = 3,
    // Left for left-to-right text, right for right-to-left text.
    Natural = 4,
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    // Lines break between words to fit the width (inside a word only when the word alone is too wide); without
    // wrapping a paragraph is one line however wide it is.
    bool wordWrap = true;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

}  // namespace text
