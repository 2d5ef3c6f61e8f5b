#pragma once

namespace ui {

class GestureRecognizer;
class Touch;

// The questions a recogniser asks the object that configures it. All answers have defaults, so a delegate
// overrides only what it decides.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the recogniser is about to leave the possible state; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // Asked when a new touch lands on the recogniser's view or one of its subviews; false keeps it out.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    // Asked when one of two recognisers begins while the other is active or still possible. They may both
    // recognise when either delegate answers true; otherwise the one that begins first wins and the other fails.
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

}  // namespace ui
