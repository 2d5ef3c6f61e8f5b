#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/VirtualClock.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace gfx {
class Image;
}

namespace ui {

class ActionSheet;
class AlertView;
class Layer;
class MenuController;
class PopoverController;

// Runs the toolkit without a display, for tests: a screen of a chosen size and scale, the main run loop on a
// virtual clock, and input injected as finger reports or as whole gestures. Every injected event is one turn of
// the loop (so one undo group), followed by the display pass; time moves only when told, by a small step
// between the events of a gesture.
class HeadlessDriver {
public:
    struct Options {
        geom::Size screenSize{768.0f, 1024.0f};
        float scale = 1.0f;
        // Whether the global and serial queues run their blocks inline (deterministic) or on their threads, in
        // which case pump() also waits for what they send back to the main queue.
        bool inlineQueues = true;
    };

    // The time between two events of an injected gesture.
    static constexpr double kEventInterval = 1.0 / 60.0;

    HeadlessDriver();
    explicit HeadlessDriver(const Options& options);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    Application& application() { return *_app; }
    base::VirtualClock& clock() { return _clock; }
    Screen& screen() { return *_screen; }
    // The main window, the size of the screen, made key and visible on first use.
    const std::shared_ptr<Window>& window();
    // A second screen, as an external display that connects now.
    std::shared_ptr<Screen> connectScreen(geom::Size size, std::vector<ScreenMode> modes = {},
                                          std::optional<ScreenMode> preferred = std::nullopt);
    void disconnectScreen(const Screen& screen);

    // Time: runs what is ready, then lets the seconds pass with everything that falls due on the way.
    void pump();
    void advance(double seconds);

    // Raw finger reports, delivered as one event.
    void touch(long identifier, TouchPhase phase, geom::Point location);
    void touches(std::vector<TouchInput> inputs);
    // Whole gestures, in window coordinates.
    void tap(geom::Point p, int fingers = 1);
    void doubleTap(geom::Point p);
    void drag(const std::vector<geom::Point>& path, double duration = 0.25);
    void longPress(geom::Point p, double duration);
    void pinch(geom::Point center, float fromSpread, float toSpread, int steps = 8);
    void rotate(geom::Point center, float spread, float fromAngle, float toAngle, int steps = 8);
    void twoFingerPan(geom::Point from, geom::Point to, float spread = 80.0f, int steps = 8);

    // Keyboard: text typed into the first responder, an input method's composition (committed by type(),
    // dropped by an empty one), the delete keys, the caret keys and the edit commands ("copy:", "paste:").
    void type(std::string_view text);
    void compose(std::string_view markedText, std::size_t cursor);
    void backspace();
    void forwardDelete();
    void pressCaretKey(CaretMove move, bool shift = false);
    bool editCommand(std::string_view action);

    // Taps the middle of a view, wherever it is on screen.
    void tapView(const View& view);

    // Presentations on screen, and pressing their buttons as a finger would.
    AlertView* visibleAlert() const;
    bool pressAlertButton(int index);
    ActionSheet* visibleActionSheet() const;
    bool pressActionSheetButton(int index);
    std::vector<PopoverController*> visiblePopovers() const;
    MenuController& editMenu() const;
    bool pressEditMenuItem(std::size_t index);
    // The keys of the animations a layer runs now.
    std::vector<std::string> animationsOf(const Layer& layer) const;

    // Introspection.
    template <typename T>
    std::vector<T*> viewsOfClass(View* root = nullptr);
    View* viewWithTag(int tag);

    // Pictures of what is shown: a window (the main one by default), one layer with its subtree, or all the
    // windows of a screen composed in order.
    std::shared_ptr<gfx::Image> renderWindow(Window* window = nullptr);
    std::shared_ptr<gfx::Image> renderLayer(const Layer& layer);
    std::shared_ptr<gfx::Image> renderScreen(const Screen& screen);

    // Logs of the display pass: every area marked for drawing and every area drawn, with its layer.
    struct LayerArea {
        const Layer* layer;
        geom::Rect rect;
    };
    const std::vector<LayerArea>& invalidations() const { return _invalidations; }
    const std::vector<LayerArea>& draws() const { return _draws; }
    void clearLogs();

private:
    void step();
    template <typename T>
    static void collect(View* v, std::vector<T*>& out);

    base::VirtualClock _clock{1000.0};
    std::shared_ptr<Screen> _screen;
    std::unique_ptr<Application> _app;
    std::shared_ptr<Window> _window;
    bool _wasInline = false;
    std::vector<LayerArea> _invalidations;
    std::vector<LayerArea> _draws;
};

template <typename T>
void HeadlessDriver::collect(View* v, std::vector<T*>& out) {
    if (!v) return;
    if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
    for (auto& sub : v->subviews()) collect(sub.get(), out);
}

template <typename T>
std::vector<T*> HeadlessDriver::viewsOfClass(View* root) {
    std::vector<T*> out;
    if (root) {
        collect(root, out);
    } else {
        for (auto& w : _app->windows()) collect(w.get(), out);
    }
    return out;
}

}  // namespace ui
