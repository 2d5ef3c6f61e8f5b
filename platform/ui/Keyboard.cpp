/*
 * Tracks whether the keyboard is up and announces its movements through the notification centre;
 * nothing is drawn here. show() and hide() flip the flag and let announce() post the
 * will-notifications at once and the did-notifications from the application's run loop after the
 * slide. A screen turn follows the same pattern under a key of its own, so that cancelling a
 * slide's pending notice leaves the turn's in place, and the reverse.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace ui {

Keyboard::~Keyboard() {
    // The delayed blocks hold copies and would still post after the keyboard is gone, so both keys
    // are cancelled. The application must therefore outlive the keyboard.
    _app.runLoop().cancelPerformRequests(this);
    _app.runLoop().cancelPerformRequests(&_turnToken);
}

geom::Rect Keyboard::shownFrame() const {
    const Screen* screen = _app.mainScreen();
    if (!screen) return geom::Rect::null();
    const geom::Rect b = screen->bounds();
    const float h = isLandscape(_app.orientation()) ? kLandscapeHeight : kPortraitHeight;
    // On a portrait screen of 768 x 1024 the top edge is at 1024 - 264 = 760.
    return {0, b.height() - h, b.width(), h};
}

geom::Rect Keyboard::hiddenFrame() const {
    geom::Rect f = shownFrame();
    if (f.isNull()) return f;
    // Moves the frame down by its own height, from 760 to 1024 in that example, just below the
    // screen's edge.
    f.origin.y += f.size.height;
    return f;
}

geom::Rect Keyboard::frame() const { return _visible ? shownFrame() : geom::Rect::null(); }

void Keyboard::show() {
    if (_visible) return;
    // Set before announcing, so that a listener asking for frame() gets the new answer and a
    // nested show() returns at once.
    _visible = true;
    announce(kKeyboardWillShowNotification, kKeyboardDidShowNotification, hiddenFrame(), shownFrame());
}

void Keyboard::hide() {
    if (!_visible) return;
    _visible = false;
    announce(kKeyboardWillHideNotification, kKeyboardDidHideNotification, shownFrame(), hiddenFrame());
}

void Keyboard::announce(const char* will, const char* did, const geom::Rect& begin, const geom::Rect& end) {
    base::Dictionary info;
    info[kKeyboardFrameBeginUserInfoKey] = geom::stringFromRect(begin);
    info[kKeyboardFrameEndUserInfoKey] = geom::stringFromRect(end);
    info[kKeyboardAnimationDurationUserInfoKey] = kAnimationDuration;
    // As on the tablet, the frame change is announced before the showing or hiding it belongs to, so that the
    // did-show and did-hide notifications come last.
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(kKeyboardWillChangeFrameNotification, {}, info);
    center.post(will, {}, info);
    // A slide that is overtaken by the opposite one is not announced as done.
    _app.runLoop().cancelPerformRequests(this);
    // The block runs later, so it takes its own copy of the name rather than the bare pointer.
    const std::string didName = did;
    _app.runLoop().performAfterDelay(this, kAnimationDuration, [didName, info] {
        auto& c = base::NotificationCenter::defaultCenter();
        c.post(kKeyboardDidChangeFrameNotification, {}, info);
        c.post(didName, {}, info);
    });
}

void Keyboard::screenDidRotate(const geom::Rect& oldFrame, double duration) {
    if (!_visible) return;
    base::Dictionary info;
    // The old frame has to come from the caller, since shownFrame() computes from the current
    // screen and orientation.
    info[kKeyboardFrameBeginUserInfoKey] = geom::stringFromRect(oldFrame);
    info[kKeyboardFrameEndUserInfoKey] = geom::stringFromRect(shownFrame());
    info[kKeyboardAnimationDurationUserInfoKey] = duration;
    base::NotificationCenter::defaultCenter().post(kKeyboardWillChangeFrameNotification, {}, info);
    // A second turn before the first is over replaces its pending did-change notification.
    _app.runLoop().cancelPerformRequests(&_turnToken);
    _app.runLoop().performAfterDelay(&_turnToken, duration, [info] {
        base::NotificationCenter::defaultCenter().post(kKeyboardDidChangeFrameNotification, {}, info);
    });
}

geom::Rect Keyboard::frameFromUserInfo(const base::Dictionary& userInfo, const char* key) {
    auto it = userInfo.find(key);
    // A value that is not text is treated like a missing key.
    if (it == userInfo.end() || !it->second.isString()) return geom::Rect::null();
    return geom::rectFromString(*it->second.asString());
}

}  // namespace ui
