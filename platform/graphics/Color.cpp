/*
 * Packs the colour models into one array of four floats whose meaning depends on the model: alpha
 * sits in slot 1 for grey, slot 3 for RGB and slot 0 for a pattern. The factories write that
 * layout and the readers switch on the model to find it again, so a change to one must be made in
 * the others.
 */
#include "platform/graphics/Color.h"

#include <algorithm>

namespace gfx {

Color Color::grey(float white, float alpha) {
    Color c;
    c._model = Model::Grey;
    c._c = {white, alpha, 0.0f, 0.0f};
    return c;
}

Color Color::rgb(float red, float green, float blue, float alpha) {
    Color c;
    c._model = Model::RGB;
    c._c = {red, green, blue, alpha};
    return c;
}

Color Color::pattern(std::shared_ptr<const Image> image, float alpha) {
    Color c;
    // Without a picture the result stays of no model, so a pattern colour made here has a non-null
    // image.
    if (!image) return c;
    c._model = Model::Pattern;
    c._c = {alpha, 0.0f, 0.0f, 0.0f};
    c._image = std::move(image);
    return c;
}

Color Color::clear() { return grey(0.0f, 0.0f); }

// The span points into this colour's own array, so it must not outlive the colour.
std::span<const float> Color::components() const {
    switch (_model) {
        case Model::Grey:
            return {_c.data(), 2};
        case Model::RGB:
            return {_c.data(), 4};
        case Model::None:
        case Model::Pattern:
            break;
    }
    return {};
}

float Color::alpha() const {
    switch (_model) {
        case Model::Grey:
            return _c[1];
        case Model::RGB:
            return _c[3];
        case Model::Pattern:
            return _c[0];
        case Model::None:
            break;
    }
    return 0.0f;
}

Color Color::withAlpha(float alpha) const {
    Color c = *this;
    switch (_model) {
        case Model::Grey:
            c._c[1] = alpha;
            break;
        case Model::RGB:
            c._c[3] = alpha;
            break;
        case Model::Pattern:
            c._c[0] = alpha;
            break;
        case Model::None:
            break;
    }
    return c;
}

std::optional<std::array<float, 4>> Color::rgba() const {
    switch (_model) {
        case Model::Grey:
            return std::array<float, 4>{_c[0], _c[0], _c[0], _c[1]};
        case Model::RGB:
            return _c;
        case Model::None:
        case Model::Pattern:
            break;
    }
    return std::nullopt;
}

// Unused slots hold zero, so whole arrays can be compared whatever the model.
bool operator==(const Color& a, const Color& b) { return a._model == b._model && a._c == b._c && a._image == b._image; }

}  // namespace gfx
