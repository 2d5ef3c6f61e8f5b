#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace ui {

class ApplicationDelegate;
class Screen;

inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";
inline constexpr const char* kScreenDidConnectNotification = "ScreenDidConnectNotification";
inline constexpr const char* kScreenDidDisconnectNotification = "ScreenDidDisconnectNotification";

// The running application: its screens and windows, the event loop that delivers touches, gesture deadlines,
// notifications, timers and main-queue blocks (the foundation's main run loop), and after every turn one layout
// and display pass and one animation tick. A backend (SDL or the headless driver) makes one, adds the screens
// and feeds input into it.
class Application : public Responder {
public:
    explicit Application(base::RunLoop& loop = base::RunLoop::main());
    ~Application() override;
    std::string className() const override { return "Application"; }

    // The application made last that still exists; null when there is none.
    static Application* shared();
    // The pixel scale of the shared application's main screen; 1.0 when there is no application, no screen, or
    // the screen reports none. The program hands it to the model once its screens are up.
    static float displayScale();

    base::RunLoop& runLoop() const { return _loop; }
    double now() const { return _loop.clock().now(); }
    ApplicationDelegate* delegate() const { return _delegate; }
    void setDelegate(ApplicationDelegate* delegate) { _delegate = delegate; }

    // Screens. The first screen added is the main one; later ones are external displays, announced with
    // kScreenDidConnectNotification (object: nothing) once the application has launched.
    void addScreen(const std::shared_ptr<Screen>& screen);
    void removeScreen(const Screen* screen);
    const std::vector<std::shared_ptr<Screen>>& screens() const { return _screens; }
    Screen* mainScreen() const { return _screens.empty() ? nullptr : _screens.front().get(); }

    // Windows register themselves when they are shown; they are held until removed.
    void addWindow(const std::shared_ptr<Window>& window);
    void removeWindow(const Window* window);
    const std::vector<std::shared_ptr<Window>>& windows() const { return _windows; }
    Window* keyWindow() const;
    std::vector<Window*> windowsOnScreen(const Screen* screen) const;

    // Input. Touches are delivered at once to the window (the backend calls this inside a turn of the loop);
    // postTouches() queues them as an event of their own, so that each event is one turn and one undo group.
    void handleTouches(Window& window, const std::vector<TouchInput>& inputs, double timestamp);
    void postTouches(const std::shared_ptr<Window>& window, std::vector<TouchInput> inputs);
    // Typed text, the input method's composition, deletion and caret keys go to the first responder when it
    // takes text; an edit action ("copy:") goes up the responder chain from it to the first that performs it.
    void insertText(std::string_view text);
    void setMarkedText(std::string_view text, std::size_t cursor);
    void deleteBackward();
    void deleteForward();
    void moveCaret(CaretMove move, bool extend);
    bool sendAction(std::string_view action);
    // The first responder's caret in its window, null when it shows none.
    geom::Rect caretRectInWindow() const;

    // While the count is above zero, touches are not delivered (touches in progress are cancelled).
    void beginIgnoringInteractionEvents();
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return _ignoring > 0; }

    // Life cycle, each announced to the delegate and by notification.
    bool launch(const base::Dictionary& options = {});
    bool hasLaunched() const { return _launched; }
    void enterBackground();
    void enterForeground();
    void terminate();
    bool openURL(const std::string& url);
    // Opens a web address in the user's browser (xdg-open); false for anything but an http or https address, or
    // when the browser could not be started. The opener can be replaced, as the tests do.
    using WebAddressOpener = std::function<bool(const std::string& url)>;
    static bool openWebAddress(const std::string& url);
    static void setWebAddressOpener(WebAddressOpener opener);

    // The device turned: the main screen and its windows take the new size and the root controllers run their
    // rotation callbacks.
    InterfaceOrientation orientation() const { return _orientation; }
    void rotateTo(InterfaceOrientation orientation, double duration = 0.3);
    // The status bar of the main screen, 20 points high across the top unless hidden.
    geom::Rect statusBarFrame() const;

    Keyboard& keyboard() { return _keyboard; }

    // Lays out and draws every window; then ticks the animations. Runs at the end of every turn.
    void displayPass();
    // Called after each display pass, for the backend to present the windows.
    void setPresenter(std::function<void()> presenter) { _presenter = std::move(presenter); }

    Responder* nextResponder() const override { return nullptr; }

private:
    void scheduleEndOfTurn();
    void scheduleGestureTimer();
    void updateFrameTimer();

    base::RunLoop& _loop;
    ApplicationDelegate* _delegate = nullptr;
    std::vector<std::shared_ptr<Screen>> _screens;
    std::vector<std::shared_ptr<Window>> _windows;
    int _ignoring = 0;
    bool _launched = false;
    InterfaceOrientation _orientation = InterfaceOrientation::Portrait;
    Keyboard _keyboard;
    std::shared_ptr<base::Timer> _gestureTimer;
    std::shared_ptr<base::Timer> _frameTimer;
    std::function<void()> _presenter;
    Application* _previous = nullptr;
};

}  // namespace ui
