#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/geometry/Point.h"
#include "platform/ui/Window.h"

namespace gfx {
class BitmapContext;
class Image;
}  // namespace gfx

namespace ui {

class Application;
class Screen;

// Shows the application's screens in SDL windows and feeds SDL input into it. Each screen gets one window of its
// size in points, drawn at the display's scale: the windows of a screen are rendered into one Cairo picture after
// every display pass and presented through a streaming texture. Mouse buttons and touch-screen fingers become
// touches; the wheel stands in for two fingers: with Ctrl it pinches, with Shift it rotates, alone it pans.
// F5 turns the device between portrait and landscape. Typed text, the input method's compositions (SDL's text
// editing events, with the candidate list put beside the caret), Backspace, Delete, Return, the caret keys (with
// Shift to select) and Ctrl with A, C, X and V go to the first responder; the pasteboard's text is shared with
// the system clipboard; displays that connect and disconnect become screens.
// It runs under SDL's dummy video driver too, which is how the tests drive it.
class SdlBackend {
public:
    // The key that turns the device.
    static constexpr int kRotateKey = 0x4000003E;  // SDLK_F5
    // The quiet time after which a wheel gesture counts as over.
    static constexpr double kWheelGestureEnd = 0.25;

    explicit SdlBackend(Application& application);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Starts SDL video and makes the main screen (portrait, `size` points) with a window for it. False, with
    // one log line, when SDL cannot start or the window cannot be made.
    bool open(geom::Size size, const std::string& title);
    bool isOpen() const { return _open; }
    Screen* mainScreen() const;

    // Handles every SDL event waiting now, each as one turn of the run loop; false once the user asked to quit.
    bool pumpEvents();
    // Runs the loop until the user quits (or the seconds have passed); false when it stopped for the time.
    bool run(double timeout = 1.0e12);

    // What was last presented for a screen.
    std::shared_ptr<gfx::Image> lastPresentedImage(const Screen& screen) const;

private:
    struct Output;
    struct WheelGesture {
        enum class Kind { Pan, Pinch, Rotate } kind = Kind::Pan;
        bool active = false;
        geom::Point center;
        float spread = 120.0f;
        float angle = 0.0f;
        geom::Point offset;
    };

    void pollSdl();
    void handle(const void* event);
    void key(int sym, unsigned modifiers);
    void placeTextInput();
    void present();
    Output* outputFor(const Screen* screen);
    Output* outputForWindowID(std::uint32_t id);
    Window* windowAt(Output& output, geom::Point p);
    void sendTouches(Output& output, std::vector<TouchInput> inputs);
    void wheel(Output& output, float dx, float dy, unsigned modifiers, geom::Point at);
    void endWheelGesture();
    void addDisplay(int index);
    void removeDisplay(int index);
    void rotate();

    Application& _app;
    bool _open = false;
    bool _quit = false;
    std::vector<std::unique_ptr<Output>> _outputs;
    WheelGesture _wheel;
    Output* _wheelOutput = nullptr;
    std::shared_ptr<base::Timer> _poller;
    base::Connection _keyboardShow, _keyboardHide;
    std::string _lastClipboard;
};

}  // namespace ui
