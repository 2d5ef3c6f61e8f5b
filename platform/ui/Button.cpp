/*
 * Draws a button from looks stored per control state. The setters change a table or a layout value
 * and ask for a redraw; drawRect then resolves each look for the current state through one shared
 * fallback search. It paints from back to front: background, image, title and touch glow. Image
 * and title are placed independently within the same content area, so they can overlap, and
 * sizeThatFits measures them accordingly.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Image.h"

namespace ui {

Button::Button(const geom::Rect& frame) : Control(frame) { setContentMode(ContentMode::Redraw); }

template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& table, unsigned state) {
    // The exact state first; a highlighted selected button then looks for the highlighted look, then the
    // selected one; everything ends at the normal state.
    const unsigned tries[] = {state, state & ~ControlStateSelected, state & ~ControlStateHighlighted,
                              ControlStateNormal};
    // Bits other than selected and highlighted stay set in the first three tries. A look stored
    // for highlighted alone is thus not found for a state with a further bit, which falls through
    // to normal. With no normal entry either, the caller supplies its own default.
    for (unsigned s : tries) {
        auto it = table.find(s);
        if (it != table.end()) return it->second;
    }
    return std::nullopt;
}

void Button::setImage(const StretchableImage& image, unsigned state) {
    // An empty image removes the entry, so the state falls back to another look; a stored empty
    // image would be found first and hide that fallback.
    if (image)
        _images[state] = image;
    else
        _images.erase(state);
    setNeedsDisplay();
}

void Button::setBackgroundImage(const StretchableImage& image, unsigned state) {
    if (image)
        _backgrounds[state] = image;
    else
        _backgrounds.erase(state);
    setNeedsDisplay();
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    // Only a missing title removes the entry. An empty string is stored and found like any other,
    // so it shows no title in that state instead of the normal one.
    if (title)
        _titles[state] = std::move(*title);
    else
        _titles.erase(state);
    setNeedsDisplay();
}

void Button::setTitleColor(const gfx::Color& color, unsigned state) {
    _titleColors[state] = color;
    setNeedsDisplay();
}

StretchableImage Button::imageForState(unsigned state) const {
    return lookup(_images, state).value_or(StretchableImage{});
}

StretchableImage Button::backgroundImageForState(unsigned state) const {
    return lookup(_backgrounds, state).value_or(StretchableImage{});
}

std::string Button::titleForState(unsigned state) const { return lookup(_titles, state).value_or(std::string{}); }

// White stands in when neither the state nor its fallbacks have a colour.
gfx::Color Button::titleColorForState(unsigned state) const {
    return lookup(_titleColors, state).value_or(gfx::Color::white());
}

void Button::setTitleFont(std::optional<text::Font> font) {
    _titleFont = std::move(font);
    setNeedsDisplay();
}

void Button::setTitleAlignment(TextAlignment alignment) {
    _titleAlignment = alignment;
    setNeedsDisplay();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    _titleInsets = insets;
    setNeedsDisplay();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    _imageInsets = insets;
    setNeedsDisplay();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    _contentInsets = insets;
    setNeedsDisplay();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    _adjustsImage = adjusts;
    setNeedsDisplay();
}

// Ignores the size offered and measures the normal look only, so the button keeps its size when
// its state changes. The largest width and height win, then the content insets are added: a 100x30
// background, a 40x44 image and a 120x20 title give 120x44, or 140x44 with insets of 10 left and
// right. The title and image insets are not counted.
geom::Size Button::sizeThatFits(geom::Size) const {
    geom::Size s;
    if (auto bg = backgroundImageForState(ControlStateNormal)) s = bg.image->size();
    if (auto img = imageForState(ControlStateNormal)) {
        s.width = std::max(s.width, img.image->size().width);
        s.height = std::max(s.height, img.image->size().height);
    }
    TextBox title;
    title.text = titleForState(ControlStateNormal);
    title.font = titleFont();
    const geom::Size t = title.sizeThatFits(0);
    s.width = std::max(s.width, t.width);
    s.height = std::max(s.height, t.height);
    return {s.width + _contentInsets.left + _contentInsets.right,
            s.height + _contentInsets.top + _contentInsets.bottom};
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    _contentAlignment = alignment;
    setNeedsDisplay();
}

void Button::setTitleShadowColor(const gfx::Color& color, unsigned state) {
    _titleShadowColors[state] = color;
    setNeedsDisplay();
}

gfx::Color Button::titleShadowColorForState(unsigned state) const {
    return lookup(_titleShadowColors, state).value_or(gfx::Color());
}

void Button::setTitleShadowOffset(geom::Size offset) {
    _titleShadowOffset = offset;
    setNeedsDisplay();
}

void Button::setTitleMinimumFontSize(std::optional<float> size) {
    _titleMinimumFontSize = size;
    setNeedsDisplay();
}

void Button::drawRect(const geom::Rect&, gfx::Context& ctx) {
    const unsigned st = state();
    const geom::Rect b = bounds();
    if (auto bg = backgroundImageForState(st)) bg.draw(ctx, b);
    const geom::Rect content = _contentInsets.inset(b);
    if (auto img = imageForState(st)) {
        const geom::Rect area = _imageInsets.inset(content);
        // A stretchable image fills the area, while a plain one keeps its size and is centred
        // vertically. In an area from 0 to 100, an image 40 wide starts at 30 when centred, at 0
        // on the left and at 60 on the right.
        const geom::Size s = img.isStretchable() ? area.size : img.image->size();
        float x = area.midX() - s.width / 2.0f;
        if (_contentAlignment == ContentHorizontalAlignment::Left) x = area.minX();
        if (_contentAlignment == ContentHorizontalAlignment::Right) x = area.maxX() - s.width;
        const geom::Rect at{x, area.midY() - s.height / 2.0f, s.width, s.height};
        // Looks up the exact state without the fallbacks, so a picture borrowed from another state
        // does not count as the state's own.
        const bool ownHighlight = _images.count(st) != 0;
        if (isHighlighted() && _adjustsImage && !ownHighlight) {
            // A picture without a highlighted look of its own darkens while pressed.
            ctx.beginTransparencyLayer();
            img.draw(ctx, at);
            ctx.setFillColor(gfx::Color::grey(0.0f, 0.3f));
            ctx.fillRect(at);
            ctx.endTransparencyLayer();
        } else {
            img.draw(ctx, at);
        }
    }
    const std::string title = titleForState(st);
    if (!title.empty()) {
        TextBox box;
        box.text = title;
        box.font = titleFont();
        box.color = titleColorForState(st);
        box.alignment = _titleAlignment;
        box.shadowColor = titleShadowColorForState(st);
        box.shadowOffset = _titleShadowOffset;
        box.minimumFontSize = _titleMinimumFontSize;
        // The title gets the whole content area less its own insets; an image takes no room from
        // it, so keeping the two apart is up to the insets.
        box.draw(ctx, _titleInsets.inset(content));
    }
    if (_showsTouch && isHighlighted()) {
        const geom::Point c{b.midX(), b.midY()};
        const gfx::Color colors[] = {gfx::Color::grey(1.0f, 0.8f), gfx::Color::grey(1.0f, 0.0f)};
        const gfx::Gradient glow(colors);
        // The glow fades to fully transparent white, so it has no visible rim. Its radius is half
        // the shorter side plus 6, at most 20: a 100x44 button gets 20, a 100x20 one gets 16,
        // which reaches 6 beyond its top and bottom edges.
        ctx.drawRadialGradient(glow, c, 0.0f, c, std::min(20.0f, std::min(b.width(), b.height()) / 2.0f + 6.0f));
    }
}

}  // namespace ui
