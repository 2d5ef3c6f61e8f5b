#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/sdl/SdlBackend.h"

namespace {

// Runs under SDL's dummy video driver (ctest sets SDL_VIDEODRIVER=dummy): no display is needed.
TEST(SdlBackendTest, AMousePressAndReleaseReachAViewAsATapAndThePictureShowsTheView) {
    ui::Application app(base::RunLoop::main());
    ui::SdlBackend backend(app);
    ASSERT_TRUE(backend.open({320, 240}, "Skemo test"));
    ui::Screen* screen = backend.mainScreen();
    ASSERT_NE(screen, nullptr);

    auto window = ui::Window::create(screen->bounds());
    window->setBackgroundColor(gfx::Color::white());
    auto view = ui::View::create({40, 30, 100, 80});
    view->setBackgroundColor(gfx::Color::rgb(1, 0, 0));
    window->addSubview(view);
    window->makeKeyAndVisible();
    int taps = 0;
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; }));

    const std::uint32_t id = 1;  // the one window the backend made
    auto push = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = 80;
        e.button.y = 60;
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    EXPECT_TRUE(backend.pumpEvents());
    EXPECT_EQ(taps, 1);

    auto picture = backend.lastPresentedImage(*screen);
    ASSERT_TRUE(picture);
    const float s = screen->scale();
    EXPECT_EQ(picture->pixel(static_cast<int>(50 * s), static_cast<int>(40 * s)), (gfx::PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(picture->pixel(static_cast<int>(10 * s), static_cast<int>(10 * s)), (gfx::PixelRGBA{255, 255, 255, 255}));

    // The loop runs until the user closes the window; the watchdog is the timeout.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(backend.run(10.0));
    EXPECT_FALSE(backend.pumpEvents());
}

}  // namespace
