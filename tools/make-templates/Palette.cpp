/*
 * Turns colour numbers and a few settings into the looks and styles that the template drawings
 * share. The two gradient functions differ only in the type they hand to a common helper, which
 * starts from a shadowed or a bare style and adds the fill. Every call makes a new style object,
 * but copies of a Look go on sharing the one they hold.
 */
#include "tools/make-templates/Palette.h"

#include <numbers>

#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"

namespace skemo::templates {

namespace {

std::shared_ptr<ZNShadow> softShadow(float offset, float blur, float opacity) {
    auto shadow = std::make_shared<ZNShadow>();
    shadow->setOffset({offset, offset});
    shadow->setBlur(blur);
    shadow->setColor(gfx::Color::rgb(0.0f, 0.0f, 0.0f, opacity));
    return shadow;
}

std::shared_ptr<ZNStyle> withGradient(std::uint32_t type, gfx::Color from, gfx::Color to, bool shadow) {
    // The shadow here takes the default offset, blur and opacity of shadowStyle; a gradient with
    // another shadow can't be asked for through this helper.
    auto style = shadow ? shadowStyle() : std::make_shared<ZNStyle>();
    auto gradient = std::make_shared<ZNGradient>();
    gradient->setType(type);
    gradient->setAngle(static_cast<float>(std::numbers::pi / 2));
    // Colours and locations are paired by position, so both lists must stay the same length.
    gradient->colors() = {from, to};
    gradient->locations() = {0.0f, 1.0f};
    gradient->updateGradient();
    style->setFillGradient(gradient);
    style->update();
    return style;
}

}  // namespace

gfx::Color hex(std::uint32_t rgb, float alpha) {
    // For 0x1E8449 the red channel is 0x1E, or 30 / 255 = 0.118. Bits above the lowest 24 are
    // masked off, so opacity comes only from alpha.
    const auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFFu) / 255.0f; };
    return gfx::Color::rgb(channel(16), channel(8), channel(0), alpha);
}

Look labelLook(gfx::Color text, float fontSize, bool bold) {
    Look look;
    look.text = text;
    look.fontSize = fontSize;
    if (bold) look.fontName = "Helvetica-Bold";
    return look;
}

std::shared_ptr<ZNStyle> shadowStyle(float offset, float blur, float opacity) {
    auto style = std::make_shared<ZNStyle>();
    style->setFillShadow(softShadow(offset, blur, opacity));
    style->update();
    return style;
}

std::shared_ptr<ZNStyle> gradientStyle(gfx::Color from, gfx::Color to, bool shadow) {
    return withGradient(1, from, to, shadow);
}

std::shared_ptr<ZNStyle> radialStyle(gfx::Color centre, gfx::Color rim, bool shadow) {
    return withGradient(2, centre, rim, shadow);
}

}  // namespace skemo::templates
