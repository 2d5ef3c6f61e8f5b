#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

namespace gfx {

class Image;

// A colour value that keeps the model it was made in: grey (white, alpha), RGB (red, green, blue, alpha), a
// pattern that tiles a picture (with an alpha of its own), or none. Components are 32-bit floats, normally in
// 0..1; they are stored as given, so writers that need bytes clamp them themselves. Two colours are equal when
// their models and components are; pattern colours compare their pictures by identity.
class Color {
public:
    enum class Model { None, Grey, RGB, Pattern };

    // No colour at all: nothing is painted with it.
    Color() = default;
    static Color grey(float white, float alpha = 1.0f);
    static Color rgb(float red, float green, float blue, float alpha = 1.0f);
    static Color pattern(std::shared_ptr<const Image> image, float alpha = 1.0f);
    // Grey with white 0 and alpha 0.
    static Color clear();
    static Color black() { return grey(0.0f); }
    static Color white() { return grey(1.0f); }

    Model model() const { return _model; }
    bool isNone() const { return _model == Model::None; }
    // The components in the model's order, alpha last: two for grey, four for RGB, none for the other models.
    std::span<const float> components() const;
    float alpha() const;
    // The same colour with another alpha; a colour of no model stays none.
    Color withAlpha(float alpha) const;
    // Red, green, blue and alpha, a grey's white standing for all three; nothing for pattern and none.
    std::optional<std::array<float, 4>> rgba() const;
    // The picture of a pattern colour; null for the other models.
    const std::shared_ptr<const Image>& patternImage() const { return _image; }

    friend bool operator==(const Color& a, const Color& b);

private:
    Model _model = Model::None;
    std::array<float, 4> _c{};
    std::shared_ptr<const Image> _image;
};

}  // namespace gfx
