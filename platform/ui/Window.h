#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/GestureArena.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class Screen;
class ViewController;

// One finger's report from the input device: which finger, what it did, where in the window.
struct TouchInput {
    long identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    geom::Point location;
};

// The root of a tree of views shown on a screen. The window turns finger reports into touches, finds the view
// under each new touch, hands the touches to the gesture recognisers of that view and its superviews and then
// to the view itself.
class Window : public View {
public:
    explicit Window(const geom::Rect& frame);
    ~Window() override;

    static std::shared_ptr<Window> create(const geom::Rect& frame) { return std::make_shared<Window>(frame); }
    std::string className() const override { return "Window"; }

    Window* window() const override { return const_cast<Window*>(this); }
    Screen* screen() const { return _screen; }
    void setScreen(Screen* screen) { _screen = screen; }

    // Shows the window and makes it the one that receives keyboard input.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();

    ViewController* rootViewController() const { return _rootViewController.get(); }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    // Delivers one event made of the given finger reports, all at one moment. Reports for fingers that are not
    // down (a move without a landing) are ignored.
    void handleTouches(const std::vector<TouchInput>& inputs, double timestamp);
    // Cancels every touch in progress (the application started ignoring interaction, or the window went away).
    void cancelAllTouches(double timestamp);
    // Lets recognisers that wait for time see the clock; the application calls this at their deadlines.
    void timeDidPass(double now);
    std::optional<double> nextGestureDeadline() const { return _arena.nextDeadline(); }
    const GestureArena& gestureArena() const { return _arena; }
    std::size_t activeTouchCount() const { return _touches.size(); }

private:
    void deliver(const TouchList& touches, const Event& event, TouchPhase phase);

    Screen* _screen = nullptr;
    std::shared_ptr<ViewController> _rootViewController;
    GestureArena _arena;
    std::map<long, std::shared_ptr<Touch>> _touches;
    // For counting taps: where and when the last touch lifted, and its tap count.
    geom::Point _lastTapLocation;
    double _lastTapTime = -1.0e9;
    int _lastTapCount = 0;
};

}  // namespace ui
