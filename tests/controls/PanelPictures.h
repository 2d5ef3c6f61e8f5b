#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "model/ColorStrings.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/headless/HeadlessDriver.h"

namespace skemo::fakes {

// Whether the pixel at the point (in points of a 2x picture) has the RGB hex colour, within a few steps.
inline ::testing::AssertionResult hasColor(const gfx::Image& picture, geom::Point at, std::uint32_t rgb) {
    const gfx::PixelRGBA p = picture.pixel(int(at.x * 2), int(at.y * 2));
    const int want[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
    const int got[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(want[i] - got[i]) > 6 || p.a != 255) {
            char text[96];
            std::snprintf(text, sizeof text, "at (%g, %g): %02X%02X%02X alpha %d, not %06X", double(at.x), double(at.y),
                          p.r, p.g, p.b, p.a, rgb);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// With SKEMO_PICTURE_DUMP set to a folder the picture is written there as NAME.png, to be looked at.
inline void dumpPicture(const std::shared_ptr<gfx::Image>& picture, const std::string& name) {
    if (const char* folder = std::getenv("SKEMO_PICTURE_DUMP"); picture && folder) {
        auto png = picture->pngData();
        std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
}

// The view drawn at twice its size on the settings bar's paper colour, as it stands in the window, and dumped
// under the name.
inline std::shared_ptr<gfx::Image> renderOnBar(ui::HeadlessDriver& driver, ui::View& view, const std::string& name) {
    auto bar = ui::View::create({0, 0, 332, 318});
    bar->setBackgroundColor(colorWithRGBHex(0xF3EBDC));
    driver.window()->addSubview(bar);
    bar->addSubview(std::static_pointer_cast<ui::View>(view.shared_from_this()));
    driver.advance(1.0);
    auto picture = driver.renderLayer(view.layer());
    bar->removeFromSuperview();
    dumpPicture(picture, name);
    return picture;
}

}  // namespace skemo::fakes
