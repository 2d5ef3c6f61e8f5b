#pragma once

#include "platform/foundation/Value.h"
#include "platform/geometry/Rect.h"

namespace ui {

class Application;

inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "KeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "KeyboardDidChangeFrameNotification";
// User-info keys of the keyboard notifications: the frames (in screen coordinates, as rectangle text
// "{{x, y}, {w, h}}") and the duration of the slide in seconds.
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDurationUserInfoKey";

// The on-screen keyboard. It slides up from the bottom of the main screen when a text view takes the focus and
// down again when it lets go, announcing both: the will-notifications at once, the did-notifications when the
// slide is over. On the desktop the keys of the real keyboard do the typing; this is the room it takes.
class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr float kPortraitHeight = 264.0f;
    static constexpr float kLandscapeHeight = 352.0f;

    explicit Keyboard(Application& application) : _app(application) {}
    ~Keyboard();

    bool isVisible() const { return _visible; }
    // Where the keyboard is on the main screen; null while it is hidden.
    geom::Rect frame() const;
    void show();
    void hide();
    // The screen turned while the keyboard was up: it takes the new screen's width and height at once, announced
    // by the frame-change notifications (from `oldFrame`, over the turn's duration).
    void screenDidRotate(const geom::Rect& oldFrame, double duration);

    // A frame from a keyboard notification's user info; null when the key is missing.
    static geom::Rect frameFromUserInfo(const base::Dictionary& userInfo, const char* key);

private:
    geom::Rect shownFrame() const;
    geom::Rect hiddenFrame() const;
    void announce(const char* will, const char* did, const geom::Rect& begin, const geom::Rect& end);

    Application& _app;
    bool _visible = false;
    // The key of the delayed did-change notification of a turn, apart from the slide's own.
    char _turnToken = 0;
};

}  // namespace ui
