#pragma once

#include <memory>
#include <vector>

#include "platform/geometry/Rect.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Button;
class Label;
class View;

// A stack of controllers of which the top one is shown, under a navigation bar that may be hidden. Pushing and
// popping run the appearance callbacks of the controllers that come and go: the will-callbacks at once, the
// did-callbacks when the slide is over (at once without animation). The stack's own appearance (its view being
// put into a window or taken out) is passed on to the top controller.
class NavigationController : public ViewController {
public:
    static constexpr float kBarHeight = 44.0f;
    static constexpr double kSlideDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root) {
        return std::make_shared<NavigationController>(std::move(root));
    }
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return _stack; }
    ViewController* topViewController() const { return _stack.empty() ? nullptr : _stack.back().get(); }
    // The controller shown now: the top one, or what it presents modally.
    ViewController* visibleViewController() const;
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    bool contains(const ViewController* controller) const;

    // The bar is laid out anew when the item of the controller on top changes.
    void navigationItemDidChange(const ViewController* controller);
    // The bar's buttons while shown: the left one (or the back button), the right one; null when absent.
    Button* leftBarButton() const { return _left.get(); }
    Button* rightBarButton() const { return _right.get(); }

    bool isNavigationBarHidden() const { return _barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    View* navigationBar() const { return _bar.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    void rotateToInterfaceOrientation(InterfaceOrientation o, double duration) override;

private:
    friend class NavigationContainerView;
    void show(ViewController* incoming, ViewController* outgoing, bool animated, bool forward);
    void layoutContent();
    void updateBar();
    geom::Rect contentFrame() const;
    void containerDidMoveToWindow(bool inWindow);

    std::vector<std::shared_ptr<ViewController>> _stack;
    std::shared_ptr<View> _bar;
    std::shared_ptr<Label> _barTitle;
    std::shared_ptr<Button> _left;
    std::shared_ptr<Button> _right;
    bool _barHidden = false;
    bool _appeared = false;
};

}  // namespace ui
