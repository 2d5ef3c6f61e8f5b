/*
 * Shows the application's screens in SDL windows and turns SDL's input into touches, text and edit
 * commands. open() has to come first: it starts SDL video, makes the main output and hooks up the
 * presenter, the keyboard notifications, the pasteboard and a polling timer. Events then go from
 * pollSdl() through the run loop's queue to handle(), which passes pointer input on through
 * sendTouches() and keys through key(). Drawing goes the other way: present() renders a screen's
 * windows into a bitmap and copies that into a texture. Both directions share _outputs, whose
 * first entry is the main screen.
 */
#include "platform/ui/sdl/SdlBackend.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UniqueHandle.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// Identifiers of the fingers that the mouse and the wheel stand for; SDL's own fingers are offset past them.
constexpr long kMouseFinger = 1;
constexpr long kWheelFingerA = 2;
constexpr long kWheelFingerB = 3;
// SDL's finger 0 becomes 100 and finger 1 becomes 101, clear of the mouse's 1 and the wheel's 2
// and 3.
constexpr long kFingerBase = 100;
// How often SDL's queue is looked at while the loop waits.
constexpr double kPollInterval = 1.0 / 120.0;

// The bytes that the first `characters` characters of a UTF-8 text take.
std::size_t utf8Prefix(const char* text, int characters) {
    // Steps over one lead byte per character, then over its continuation bytes (10xxxxxx). For
    // "éa" and one character, i goes to 1, then past the second byte of "é" to 2, which is
    // returned. The terminating zero ends both loops, so a count past the end gives the whole
    // length.
    std::size_t i = 0;
    for (int n = 0; text[i] && n < characters; ++n) {
        ++i;
        while ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

}  // namespace

// What one display needs: the toolkit's screen, the SDL objects that show it, and the buffers that
// present() keeps from frame to frame. Window and renderer may be null; the screen is still drawn
// into the bitmap then, but not shown.
struct SdlBackend::Output {
    std::shared_ptr<Screen> screen;
    // SDL's index of the display the window is on; addDisplay() uses it to spot duplicates and
    // removeDisplay() to find the entry.
    int displayIndex = 0;
    // Members go in the reverse order: the texture before its renderer, the renderer before its window.
    base::UniqueHandle<SDL_Window, SDL_DestroyWindow> window;
    base::UniqueHandle<SDL_Renderer, SDL_DestroyRenderer> renderer;
    base::UniqueHandle<SDL_Texture, SDL_DestroyTexture> texture;
    // The pixel size the texture was made with; present() makes a new one when the screen's size
    // no longer matches.
    int textureWidth = 0, textureHeight = 0;
    std::unique_ptr<gfx::BitmapContext> bitmap;
    // The latest frame, kept for lastPresentedImage().
    std::shared_ptr<gfx::Image> last;
    bool mouseDown = false;
};

SdlBackend::SdlBackend(Application& application) : _app(application) {}

// Takes back each callback that captured this before the members go: the timer, the presenter, the
// delayed end of a wheel gesture and the observers. The pasteboard is shared by the whole process,
// so its observer would otherwise outlive this object.
SdlBackend::~SdlBackend() {
    if (_poller) _poller->invalidate();
    _app.setPresenter({});
    _app.runLoop().cancelPerformRequests(this);
    // The keyboard's notifications stop before SDL does.
    _keyboardShow.disconnect();
    _keyboardHide.disconnect();
    Pasteboard::general().setChangeObserver({});
    // Windows, renderers and textures have to be destroyed while SDL video still runs, so they go
    // before the subsystem is shut down.
    _outputs.clear();
    if (_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::open(geom::Size size, const std::string& title) {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        base::log("Error: could not start SDL video: %s", SDL_GetError());
        return false;
    }
    _open = true;
    // Long compositions arrive whole rather than cut at the plain event's size.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    auto out = std::make_unique<Output>();
    out->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       static_cast<int>(size.width), static_cast<int>(size.height),
                                       SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE));
    if (!out->window) {
        base::log("Error: could not make the SDL window: %s", SDL_GetError());
        return false;
    }
    out->renderer.reset(SDL_CreateRenderer(out->window.get(), -1, 0));
    // The first call leaves the choice of driver to SDL; the software renderer is the fallback.
    // Having neither is not a failure, since the screen can still be drawn and read back through
    // lastPresentedImage().
    if (!out->renderer) out->renderer.reset(SDL_CreateRenderer(out->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!out->renderer) base::log("Error: could not make an SDL renderer: %s; nothing is shown", SDL_GetError());
    // The display's scale: how many pixels the drawable has per point of the window.
    int pw = 0, ph = 0;
    if (out->renderer) SDL_GetRendererOutputSize(out->renderer.get(), &pw, &ph);
    // A window 768 points wide with 1536 pixels gives 2; a ratio of 1.25 is rounded to 1. Without
    // a renderer pw stays 0, and the lower bound makes the scale 1.
    const float scale = std::max(1.0f, std::round(static_cast<float>(pw) / size.width));
    out->screen = std::make_shared<Screen>(size, scale, true);
    out->displayIndex = SDL_GetWindowDisplayIndex(out->window.get());
    _app.addScreen(out->screen);
    _outputs.push_back(std::move(out));

    _app.setPresenter([this] { present(); });
    auto& center = base::NotificationCenter::defaultCenter();
    _keyboardShow =
        center.addObserver(kKeyboardWillShowNotification, [](const base::Notification&) { SDL_StartTextInput(); });
    _keyboardHide =
        center.addObserver(kKeyboardWillHideNotification, [](const base::Notification&) { SDL_StopTextInput(); });
    // SDL 2 can start with text input already on, so it is turned off here; from then on the
    // keyboard's show and hide notifications switch it.
    SDL_StopTextInput();
    Pasteboard::general().setChangeObserver([this](const Pasteboard& board) {
        // _lastClipboard holds the last text that passed in either direction. Text that just came
        // in from SDL's clipboard equals it and is not written back, which keeps the two from
        // echoing each other.
        if (auto text = board.string(); text && *text != _lastClipboard) {
            _lastClipboard = *text;
            SDL_SetClipboardText(text->c_str());
        }
    });
    // Displays beyond the first one that are there already.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        // The main window's display already has its output, so it gets no second one.
        if (i != _outputs.front()->displayIndex) addDisplay(i);
    }
    // The loop's own turns handle what the poller posts; the poller only looks at SDL's queue.
    _poller = _app.runLoop().scheduleTimer(kPollInterval, true, [this](base::Timer&) { pollSdl(); });
    return true;
}

// The first output is the one open() made, and removeDisplay() leaves it in place; null while
// there are no outputs.
Screen* SdlBackend::mainScreen() const { return _outputs.empty() ? nullptr : _outputs.front()->screen.get(); }

SdlBackend::Output* SdlBackend::outputFor(const Screen* screen) {
    for (auto& o : _outputs) {
        if (o->screen.get() == screen) return o.get();
    }
    return nullptr;
}

// An event whose window ID matches no output goes to the main one, so the result is null only when
// there are no outputs.
SdlBackend::Output* SdlBackend::outputForWindowID(std::uint32_t id) {
    for (auto& o : _outputs) {
        if (o->window && SDL_GetWindowID(o->window.get()) == id) return o.get();
    }
    return _outputs.empty() ? nullptr : _outputs.front().get();
}

// Empties SDL's queue without handling anything yet. Each block carries its own copy of the event,
// because e is overwritten by the next SDL_PollEvent().
void SdlBackend::pollSdl() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Each SDL event is a turn of its own, so that each is one undo group.
        _app.runLoop().post([this, e] { handle(&e); });
    }
}

// For callers that drive the loop themselves: the events are posted first, so that runUntilIdle()
// handles them before this returns. The result is false once SDL_QUIT was handled, or if open()
// has not succeeded in starting SDL.
bool SdlBackend::pumpEvents() {
    if (!_open) return false;
    pollSdl();
    _app.runLoop().runUntilIdle();
    return !_quit;
}

bool SdlBackend::run(double timeout) {
    if (!_open) return false;
    // No polling is needed here, as the timer from open() fires inside the loop; the condition
    // turns true when handle() sees SDL_QUIT.
    return _app.runLoop().runUntil([this] { return _quit; }, timeout);
}

// Searches from the back of the list, because present() draws it front to back and the last window
// therefore lies on top. A point that hits no visible window goes to the last one in the list;
// null means the screen has no windows.
Window* SdlBackend::windowAt(Output& output, geom::Point p) {
    const auto windows = _app.windowsOnScreen(output.screen.get());
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!(*it)->isHidden() && (*it)->frame().contains(p)) return *it;
    }
    return windows.empty() ? nullptr : windows.back();
}

// Takes locations in screen coordinates. The first one picks the window for the whole batch, so
// that the two fingers of a wheel gesture reach the same window.
void SdlBackend::sendTouches(Output& output, std::vector<TouchInput> inputs) {
    if (inputs.empty()) return;
    Window* window = windowAt(output, inputs.front().location);
    if (!window) return;
    const geom::Point origin = window->frame().origin;
    // The window expects its own coordinates: a touch at (120, 90) on a window with origin (100,
    // 50) becomes (20, 40).
    for (auto& in : inputs) in.location = in.location - origin;
    _app.handleTouches(*window, inputs, _app.now());
}

void SdlBackend::handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_QUIT:
            _app.terminate();
            _quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also report their fingers as a mouse; those come in as fingers below.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Output* out = outputForWindowID(e.button.windowID);
            if (!out) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a press while already pressed and a release without a press, so Began and
            // Ended strictly alternate for the mouse finger of an output.
            if (down == out->mouseDown) break;
            out->mouseDown = down;
            const geom::Point p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            sendTouches(*out, {{kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, p}});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Output* out = outputForWindowID(e.motion.windowID);
            // Motion without the button held is no touch, as a finger has no hover.
            if (!out || !out->mouseDown) break;
            const geom::Point p{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            sendTouches(*out, {{kMouseFinger, TouchPhase::Moved, p}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Output* out = outputForWindowID(e.tfinger.windowID);
            if (!out) break;
            // SDL gives finger positions as fractions of the window, so they are scaled by the
            // screen's size: 0.5 on a screen 768 points wide is 384.
            const geom::Size s = out->screen->bounds().size;
            const geom::Point p{e.tfinger.x * s.width, e.tfinger.y * s.height};
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            sendTouches(*out, {{kFingerBase + static_cast<long>(e.tfinger.fingerId), phase, p}});
            break;
        }
        case SDL_MOUSEWHEEL: {
            Output* out = outputForWindowID(e.wheel.windowID);
            if (!out) break;
            int x = 0, y = 0;
            // The position is needed only where a gesture begins; wheel() ignores it for the
            // notches that continue one.
            SDL_GetMouseState(&x, &y);
            wheel(*out, e.wheel.preciseX, e.wheel.preciseY, SDL_GetModState(),
                  {static_cast<float>(x), static_cast<float>(y)});
            break;
        }
        case SDL_KEYDOWN:
            key(e.key.keysym.sym, e.key.keysym.mod);
            break;
        case SDL_TEXTINPUT:
            _app.insertText(e.text.text);
            placeTextInput();
            break;
        case SDL_TEXTEDITING:
            // The input method's composition; SDL counts the cursor in characters.
            _app.setMarkedText(e.edit.text, utf8Prefix(e.edit.text, e.edit.start));
            placeTextInput();
            break;
        case SDL_TEXTEDITING_EXT:
            // A composition too long for the plain event comes in a buffer of its own, freed here.
            if (e.editExt.text) {
                _app.setMarkedText(e.editExt.text, utf8Prefix(e.editExt.text, e.editExt.start));
                SDL_free(e.editExt.text);
            }
            placeTextInput();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && SDL_HasClipboardText()) {
                // Text copied in another program arrives on the pasteboard.
                if (char* text = SDL_GetClipboardText()) {
                    if (_lastClipboard != text && *text) {
                        // Set before the pasteboard changes, so that the observer from open()
                        // finds the same text and leaves SDL's clipboard alone. Empty text is
                        // skipped and does not replace what the pasteboard holds.
                        _lastClipboard = text;
                        Pasteboard::general().setString(text);
                    }
                    SDL_free(text);
                }
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                present();
            }
            break;
        case SDL_DISPLAYEVENT:
            if (e.display.event == SDL_DISPLAYEVENT_CONNECTED)
                addDisplay(static_cast<int>(e.display.display));
            else if (e.display.event == SDL_DISPLAYEVENT_DISCONNECTED)
                removeDisplay(static_cast<int>(e.display.display));
            break;
        default:
            break;
    }
}

void SdlBackend::key(int sym, unsigned modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    // Control and the GUI key (Command on a Mac) count alike, so the shortcuts work with either.
    const bool command = (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (sym) {
        case kRotateKey:
            rotate();
            return;
        case SDLK_BACKSPACE:
            _app.deleteBackward();
            break;
        case SDLK_DELETE:
            _app.deleteForward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // SDL sends no text event for Return, so the line break is inserted from the key
            // itself.
            _app.insertText("\n");
            break;
        case SDLK_LEFT:
            _app.moveCaret(CaretMove::Left, shift);
            break;
        case SDLK_RIGHT:
            _app.moveCaret(CaretMove::Right, shift);
            break;
        case SDLK_UP:
            _app.moveCaret(CaretMove::Up, shift);
            break;
        case SDLK_DOWN:
            _app.moveCaret(CaretMove::Down, shift);
            break;
        case SDLK_HOME:
            _app.moveCaret(command ? CaretMove::TextStart : CaretMove::LineStart, shift);
            break;
        case SDLK_END:
            _app.moveCaret(command ? CaretMove::TextEnd : CaretMove::LineEnd, shift);
            break;
        default:
            // The edit menu's commands on their usual keys.
            if (!command) return;
            if (sym == SDLK_a) _app.sendAction("selectAll:");
            if (sym == SDLK_c) _app.sendAction("copy:");
            if (sym == SDLK_x) _app.sendAction("cut:");
            if (sym == SDLK_v) _app.sendAction("paste:");
            break;
    }
    // Deleting, moving the caret or pasting may have moved the caret, so the input method's
    // rectangle follows.
    placeTextInput();
}

void SdlBackend::placeTextInput() {
    // The input method shows its candidates next to the caret, in the coordinates of the SDL window.
    const geom::Rect caret = _app.caretRectInWindow();
    Window* window = _app.keyWindow();
    if (caret.isNull() || !window || !SDL_IsTextInputActive()) return;
    const geom::Rect r = caret.offsetBy(window->frame().minX(), window->frame().minY());
    // The conversion to int cuts fractions, so a caret half a point wide would get width 0; at
    // least 1 is kept in both directions.
    SDL_Rect rect{static_cast<int>(r.minX()), static_cast<int>(r.minY()), std::max(1, static_cast<int>(r.width())),
                  std::max(1, static_cast<int>(r.height()))};
    SDL_SetTextInputRect(&rect);
}

// Plays a wheel as two fingers that stay down between notches: the first notch sends Began, each
// notch sends Moved, and a pause sends Ended through endWheelGesture(). Control makes it a pinch,
// Shift a rotation, and neither a pan; Control wins when both are held.
void SdlBackend::wheel(Output& output, float dx, float dy, unsigned modifiers, geom::Point at) {
    using Kind = WheelGesture::Kind;
    const Kind kind = (modifiers & KMOD_CTRL) ? Kind::Pinch : (modifiers & KMOD_SHIFT) ? Kind::Rotate : Kind::Pan;
    // Another modifier or another window in mid-gesture lifts the old fingers first, so one
    // gesture keeps one kind and one output.
    if (_wheel.active && (_wheel.kind != kind || _wheelOutput != &output)) endWheelGesture();
    // Puts the fingers at opposite ends of a line through the centre. With centre (100, 100),
    // spread 80 and angle 0 they are at (60, 100) and (140, 100). It reads _wheel at each call, so
    // Began gives the starting places and Moved the changed ones.
    auto fingers = [this](TouchPhase phase) {
        const float rx = std::cos(_wheel.angle) * _wheel.spread / 2, ry = std::sin(_wheel.angle) * _wheel.spread / 2;
        const geom::Point c = _wheel.center + _wheel.offset;
        return std::vector<TouchInput>{{kWheelFingerA, phase, {c.x - rx, c.y - ry}},
                                       {kWheelFingerB, phase, {c.x + rx, c.y + ry}}};
    };
    if (!_wheel.active) {
        // Drops the spread, angle and offset left by the previous gesture.
        _wheel = WheelGesture{};
        _wheel.kind = kind;
        _wheel.active = true;
        _wheel.center = at;
        _wheelOutput = &output;
        sendTouches(output, fingers(TouchPhase::Began));
    }
    // One notch: a tenth more or less spread, a tenth of a radian, or 20 points of travel.
    switch (kind) {
        case Kind::Pinch:
            // From a spread of 100, one notch up gives 110 and one down about 90.9. The lower
            // limit keeps the fingers from meeting, the upper one from drifting apart without end.
            _wheel.spread = std::clamp(_wheel.spread * std::pow(1.1f, dy), 20.0f, 2000.0f);
            break;
        case Kind::Rotate:
            // Some platforms report a wheel turned with Shift held as horizontal, so dx stands in
            // when dy is zero.
            _wheel.angle += 0.1f * (dy != 0.0f ? dy : dx);
            break;
        case Kind::Pan:
            _wheel.offset = _wheel.offset + geom::Point{20.0f * dx, 20.0f * dy};
            break;
    }
    sendTouches(output, fingers(TouchPhase::Moved));
    // Each notch replaces the pending end with a new one, so the fingers lift only after
    // kWheelGestureEnd seconds without a notch. This also drops the request left over from a
    // gesture that was ended early above.
    _app.runLoop().cancelPerformRequests(this);
    _app.runLoop().performAfterDelay(this, kWheelGestureEnd, [this] { endWheelGesture(); });
}

void SdlBackend::endWheelGesture() {
    if (!_wheel.active || !_wheelOutput) return;
    const float rx = std::cos(_wheel.angle) * _wheel.spread / 2, ry = std::sin(_wheel.angle) * _wheel.spread / 2;
    const geom::Point c = _wheel.center + _wheel.offset;
    // Cleared before the touches go out, so that a call arriving during their delivery stops at
    // the check above and Ended is not sent twice. The positions are those of the last Moved.
    _wheel.active = false;
    sendTouches(*_wheelOutput, {{kWheelFingerA, TouchPhase::Ended, {c.x - rx, c.y - ry}},
                                {kWheelFingerB, TouchPhase::Ended, {c.x + rx, c.y + ry}}});
}

void SdlBackend::rotate() {
    const bool landscape = isLandscape(_app.orientation());
    // Either landscape orientation turns to portrait, anything else to landscape left. The
    // screen's bounds are read only after this, so that the SDL window takes the size the rotation
    // left.
    _app.rotateTo(landscape ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeLeft);
    if (Output* out = outputFor(_app.mainScreen()); out && out->window) {
        const geom::Size s = out->screen->bounds().size;
        SDL_SetWindowSize(out->window.get(), static_cast<int>(s.width), static_cast<int>(s.height));
    }
}

void SdlBackend::addDisplay(int index) {
    for (auto& o : _outputs) {
        // A display may be announced as connected although open() has already added it.
        if (o->displayIndex == index) return;
    }
    SDL_Rect r;
    if (SDL_GetDisplayBounds(index, &r) != 0) return;
    auto out = std::make_unique<Output>();
    out->displayIndex = index;
    out->screen = std::make_shared<Screen>(geom::Size(static_cast<float>(r.w), static_cast<float>(r.h)), 1.0f, false);
    std::vector<ScreenMode> modes;
    for (int m = 0; m < SDL_GetNumDisplayModes(index); ++m) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(index, m, &mode) == 0) {
            const ScreenMode sm{{static_cast<float>(mode.w), static_cast<float>(mode.h)}};
            // SDL lists a size once for each refresh rate and pixel format; a screen mode is built
            // from the size alone, so 1920 by 1080 at 50 and at 60 Hz gives one entry.
            if (std::find(modes.begin(), modes.end(), sm) == modes.end()) modes.push_back(sm);
        }
    }
    out->screen->setAvailableModes(modes);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(index, &desktop) == 0) {
        out->screen->setPreferredMode(ScreenMode{{static_cast<float>(desktop.w), static_cast<float>(desktop.h)}});
    }
    // The bounds are in SDL's desktop coordinates, so the borderless window lands on this display
    // and covers it.
    out->window.reset(SDL_CreateWindow("Skemo", r.x, r.y, r.w, r.h, SDL_WINDOW_BORDERLESS));
    if (out->window) out->renderer.reset(SDL_CreateRenderer(out->window.get(), -1, 0));
    // Kept because out is empty after the move. The output is listed before the application hears
    // of the screen, so a lookup made in response finds it.
    auto screen = out->screen;
    _outputs.push_back(std::move(out));
    _app.addScreen(screen);
}

void SdlBackend::removeDisplay(int index) {
    for (auto it = _outputs.begin(); it != _outputs.end(); ++it) {
        // The first output belongs to the main screen and stays even if its display goes.
        if ((*it)->displayIndex == index && it != _outputs.begin()) {
            // This reference keeps the screen alive after its output is erased, until the
            // application has let go of it. The erase invalidates the iterator, hence the return
            // right after.
            auto screen = (*it)->screen;
            _outputs.erase(it);
            _app.removeScreen(screen.get());
            return;
        }
    }
}

// Draws every output anew: windows into the bitmap, bitmap into the texture, texture onto the SDL
// window. An output that fails at one stage is skipped for this frame and the others still get
// theirs.
void SdlBackend::present() {
    for (auto& out : _outputs) {
        Screen& screen = *out->screen;
        const float s = screen.scale();
        // Rounded up so that a fraction of a pixel at the edge still has room: 100.5 points at
        // scale 1 take 101 pixels.
        const int pw = static_cast<int>(std::ceil(screen.bounds().width() * s));
        const int ph = static_cast<int>(std::ceil(screen.bounds().height() * s));
        if (!out->bitmap || out->bitmap->pixelWidth() != pw || out->bitmap->pixelHeight() != ph) {
            out->bitmap = gfx::BitmapContext::create(pw, ph, gfx::BitmapFormat::RGB, s);
            if (!out->bitmap) continue;
        }
        gfx::Context& ctx = *out->bitmap;
        ctx.clearRect(screen.bounds());
        for (Window* w : _app.windowsOnScreen(&screen)) {
            if (!w->isHidden()) w->layer().renderAsSublayer(ctx);
        }
        // Taken before the renderer is checked, so lastPresentedImage() has a picture even where
        // nothing can be shown.
        out->last = out->bitmap->makeImage();
        if (!out->renderer || !out->last) continue;
        if (!out->texture || out->textureWidth != pw || out->textureHeight != ph) {
            // Frees the old texture before the new one is made, so the two do not take up memory
            // together.
            out->texture.reset();
            out->texture.reset(
                SDL_CreateTexture(out->renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph));
            out->textureWidth = pw;
            out->textureHeight = ph;
            if (!out->texture) continue;
        }
        // Cairo's RGB24 pixels are 32-bit words with the blue byte lowest, which is SDL's ARGB8888 layout.
        void* pixels = nullptr;
        int pitch = 0;
        cairo_surface_t* surface = out->last->cairoSurface();
        // Cairo requires a flush before its pixels are read directly, so that pending drawing has
        // reached them.
        cairo_surface_flush(surface);
        const unsigned char* src = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        if (src && SDL_LockTexture(out->texture.get(), nullptr, &pixels, &pitch) == 0) {
            // Cairo and SDL may pad rows differently, so rows are copied one by one, each from its
            // own offset. With a stride of 404 bytes and a pitch of 512, 404 are copied; the
            // smaller value keeps within both buffers.
            const auto rowBytes = static_cast<std::size_t>(std::min(pitch, stride));
            for (int y = 0; y < ph; ++y) {
                std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                            src + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
            }
            SDL_UnlockTexture(out->texture.get());
        }
        SDL_RenderClear(out->renderer.get());
        // Without rectangles the whole texture is stretched over the whole window, even if their
        // pixel sizes differ.
        SDL_RenderCopy(out->renderer.get(), out->texture.get(), nullptr, nullptr);
        SDL_RenderPresent(out->renderer.get());
    }
}

// Null for a screen that has no output here, and for one that has not been presented yet.
std::shared_ptr<gfx::Image> SdlBackend::lastPresentedImage(const Screen& screen) const {
    for (auto& o : _outputs) {
        if (o->screen.get() == &screen) return o->last;
    }
    return nullptr;
}

}  // namespace ui
