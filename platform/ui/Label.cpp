/*
 * Joins a text box to a view that redraws itself. Setters store a value in the box, or in the
 * shrink settings kept beside it, and then mark the view through changed(). Measuring and drawing
 * both read that one box, so they work from the same settings.
 */
#include "platform/ui/Label.h"

namespace ui {

Label::Label(const geom::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setContentMode(ContentMode::Redraw);
}

void Label::changed() { setNeedsDisplay(); }

void Label::setText(std::string text) {
    // Equal text ends here without a redraw; the other setters mark one even when the value is
    // unchanged.
    if (text == _box.text) return;
    _box.text = std::move(text);
    changed();
}

void Label::setFont(std::optional<text::Font> font) {
    _box.font = std::move(font);
    changed();
}

void Label::setTextColor(const gfx::Color& color) {
    _box.color = color;
    changed();
}

void Label::setTextAlignment(TextAlignment alignment) {
    _box.alignment = alignment;
    changed();
}

void Label::setNumberOfLines(int lines) {
    _box.numberOfLines = lines < 0 ? 0 : lines;
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    _box.lineBreakMode = mode;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    _adjusts = adjusts;
    // The box holds a minimum while shrinking is on; the wanted size stays in _minimumFontSize for
    // the next switch-on.
    _box.minimumFontSize = adjusts ? std::optional<float>(_minimumFontSize) : std::nullopt;
    changed();
}

void Label::setMinimumFontSize(float size) {
    _minimumFontSize = size;
    if (_adjusts) _box.minimumFontSize = size;
    changed();
}

void Label::setShadowColor(const gfx::Color& color) {
    _box.shadowColor = color;
    changed();
}

void Label::setShadowOffset(geom::Size offset) {
    _box.shadowOffset = offset;
    changed();
}

geom::Size Label::sizeThatFits(geom::Size size) const { return _box.sizeThatFits(size.width); }

void Label::drawRect(const geom::Rect&, gfx::Context& context) { _box.draw(context, bounds()); }

}  // namespace ui
