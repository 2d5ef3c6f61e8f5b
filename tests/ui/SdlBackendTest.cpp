/*
 * Drives the real SDL backend by pushing SDL events into its queue and checking what arrives at
 * the views. Both tests follow the same order: an Application, a backend on top of it, open(), and
 * then a window sized to the main screen and made visible. Pushed events wait in the queue until
 * pumpEvents() hands them on, so checks come after that call. The first test covers mouse, picture
 * and quitting, the second text input, shortcuts and the pasteboard.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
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
    // The lambda counts into a local variable, so a press and release that arrived as two taps
    // would show up as well.
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; }));

    const std::uint32_t id = 1;  // the one window the backend made
    // Both events share the point 80, 60, inside the view's 40 to 140 by 30 to 110, and there is
    // no movement between them that could spoil the tap.
    auto push = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = 80;
        e.button.y = 60;
        // SDL copies the event into its queue, so the local one may go out of scope before it is
        // pumped.
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    EXPECT_TRUE(backend.pumpEvents());
    EXPECT_EQ(taps, 1);

    auto picture = backend.lastPresentedImage(*screen);
    ASSERT_TRUE(picture);
    // The picture is in pixels and the frames are in points, hence the factor. Point 50, 40 lies
    // inside the red view, 10, 10 outside it on the white window.
    const float s = screen->scale();
    EXPECT_EQ(picture->pixel(static_cast<int>(50 * s), static_cast<int>(40 * s)), (gfx::PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(picture->pixel(static_cast<int>(10 * s), static_cast<int>(10 * s)), (gfx::PixelRGBA{255, 255, 255, 255}));

    // The loop runs until the user closes the window; the watchdog is the timeout.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit event is already waiting, so run() returns true well before its ten seconds are up.
    EXPECT_TRUE(backend.run(10.0));
    EXPECT_FALSE(backend.pumpEvents());
}

// Text reaches the first responder as SDL delivers it: committed text, an input method's composition and keys.
TEST(SdlBackendTest, TextInputEditingEventsAndKeysReachTheTextViewWithTheFocus) {
    // The general pasteboard is reached through static functions and shared within the program, so
    // it is set up here before the shortcuts copy to it.
    ui::Pasteboard::configureGeneral(std::nullopt);
    ui::Application app(base::RunLoop::main());
    ui::SdlBackend backend(app);
    ASSERT_TRUE(backend.open({320, 240}, "Skemo test"));
    auto window = ui::Window::create(backend.mainScreen()->bounds());
    auto view = ui::TextView::create({10, 10, 300, 100});
    window->addSubview(view);
    window->makeKeyAndVisible();
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());  // the keyboard's appearance starts SDL's text input

    auto text = [](const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = 1;
        // The event holds the text in a fixed array; SDL_strlcpy() cuts longer text to fit and
        // always terminates it.
        SDL_strlcpy(e.text.text, typed, sizeof(e.text.text));
        SDL_PushEvent(&e);
    };
    auto compose = [](const char* marked, int cursor) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = 1;
        SDL_strlcpy(e.edit.text, marked, sizeof(e.edit.text));
        // The cursor counts characters here, 1 after the first and 2 after both, not the three
        // bytes each takes in UTF-8.
        e.edit.start = cursor;
        SDL_PushEvent(&e);
    };
    auto key = [](SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = 1;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };

    text("Größe ");
    compose("图", 1);
    ASSERT_TRUE(backend.pumpEvents());
    EXPECT_EQ(view->text(), "Größe 图");
    EXPECT_TRUE(view->markedRange());
    compose("图表", 2);
    // The composition is emptied first and the text committed afterwards. The result must hold the
    // two characters once, not twice.
    compose("", 0);
    text("图表");
    text(" שלום!");
    key(SDLK_BACKSPACE);
    // The backspace has removed the exclamation mark. From the end of the text these two presses
    // select backwards over the last two Hebrew letters, which Ctrl+C then copies.
    key(SDLK_LEFT, KMOD_LSHIFT);
    key(SDLK_LEFT, KMOD_LSHIFT);
    key(SDLK_c, KMOD_LCTRL);
    ASSERT_TRUE(backend.pumpEvents());
    EXPECT_EQ(view->text(), "Größe 图表 שלום");
    EXPECT_FALSE(view->markedRange());
    EXPECT_EQ(ui::Pasteboard::general().string(), "ום");
    key(SDLK_a, KMOD_LCTRL);
    key(SDLK_x, KMOD_LCTRL);
    ASSERT_TRUE(backend.pumpEvents());
    EXPECT_EQ(view->text(), "");
    EXPECT_EQ(ui::Pasteboard::general().string(), "Größe 图表 שלום");

    view->resignFirstResponder();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
