/*
 * Stores colours in keyed archives as short lists of numbers and reads them back, checking each
 * list's length and model number before a colour is built from it. The object's own coders go
 * through the same two static functions under the key "color".
 */
#include <algorithm>

#include "model/ColorObject.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

namespace {

// These numbers are written into archives, so changing one makes lists already saved fail to
// decode.
constexpr std::int64_t kGreyModel = 1;
constexpr std::int64_t kRGBModel = 2;

}  // namespace

void ColorObject::encodeColor(base::KeyedArchiver& coder, const gfx::Color& color, std::string_view key) {
    const auto components = color.components();
    if (components.empty()) {
        coder.encodeValue(base::Value(), key);
        return;
    }
    base::Array form;
    // Every colour with components that is not grey is written as RGB.
    form.emplace_back(color.model() == gfx::Color::Model::Grey ? kGreyModel : kRGBModel);
    for (const float component : components) form.emplace_back(component);
    coder.encodeValue(base::Value(std::move(form)), key);
}

gfx::Color ColorObject::decodeColor(base::KeyedUnarchiver& coder, std::string_view key) {
    const auto form = coder.decodeArray(key, {});
    if (!form) return {};
    auto component = [&form](std::size_t i) { return form->at(i).floatValue(); };
    const bool numbers = std::all_of(form->begin(), form->end(), [](const base::Value& v) { return v.isNumber(); });
    // Three entries are the model number and two components, which therefore start at index 1;
    // testing numbers first keeps other values out of the conversions.
    if (numbers && form->size() == 3 && form->at(0).integerValue() == kGreyModel) {
        return gfx::Color::grey(component(1), component(2));
    }
    if (numbers && form->size() == 5 && form->at(0).integerValue() == kRGBModel) {
        return gfx::Color::rgb(component(1), component(2), component(3), component(4));
    }
    coder.fail("the colour under \"" + std::string(key) + "\" is not a colour");
    return {};
}

void ColorObject::encodeWithCoder(base::KeyedArchiver& coder) const { encodeColor(coder, _color, "color"); }

std::shared_ptr<ColorObject> ColorObject::createWithCoder(base::KeyedUnarchiver& coder) {
    return std::make_shared<ColorObject>(decodeColor(coder, "color"));
}

}  // namespace skemo
