/*
 * Builds text from runs that follow one another without gap or overlap; empty text adds no run.
 */
#include "platform/text/AttributedString.h"

namespace text {

AttributedString::AttributedString(std::string_view text, TextAttributes attributes, ParagraphStyle paragraph)
    : _paragraph(paragraph) {
    append(text, std::move(attributes));
}

void AttributedString::append(std::string_view text, TextAttributes attributes) {
    if (text.empty()) return;
    // Must precede the append below, since the old size is the run's start.
    _runs.push_back({_text.size(), text.size(), std::move(attributes)});
    _text.append(text);
}

}  // namespace text
