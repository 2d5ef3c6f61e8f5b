#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "tests/support/TemporaryFolder.h"

// Pictures of given names and sizes in a resource folder of their own, which the test uses in place of the
// application's: a control's layout depends on its pictures' sizes, not on what they show. Each is filled with
// one colour so that a rendered control can be checked at a few pixels.
class PlaceholderPictures {
public:
    PlaceholderPictures() {
        if (const char* old = std::getenv("SKEMO_RESOURCES")) _previous = old;
        ::setenv("SKEMO_RESOURCES", _folder.path().c_str(), 1);
    }
    ~PlaceholderPictures() {
        if (_previous) {
            ::setenv("SKEMO_RESOURCES", _previous->c_str(), 1);
        } else {
            ::unsetenv("SKEMO_RESOURCES");
        }
    }
    PlaceholderPictures(const PlaceholderPictures&) = delete;
    PlaceholderPictures& operator=(const PlaceholderPictures&) = delete;

    void add(const std::string& name, int width, int height, const gfx::Color& color = gfx::Color::rgb(0, 0, 1)) {
        auto bitmap = gfx::BitmapContext::create(width, height);
        ASSERT_TRUE(bitmap);
        bitmap->setFillColor(color);
        bitmap->fillRect({0, 0, float(width), float(height)});
        auto png = bitmap->makeImage()->pngData();
        ASSERT_TRUE(png);
        std::ofstream(_folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    // A button's two pictures, "NAME.png" and "NAME_high.png".
    void addButton(const std::string& name, int width, int height, const gfx::Color& normal = gfx::Color::rgb(0, 0, 1),
                   const gfx::Color& high = gfx::Color::rgb(1, 0, 0)) {
        add(name + ".png", width, height, normal);
        add(name + "_high.png", width, height, high);
    }

    // The resource folder itself, for the property lists a test puts beside the pictures.
    const std::string& folder() const { return _folder.path(); }

private:
    TemporaryFolder _folder;
    std::optional<std::string> _previous;
};
