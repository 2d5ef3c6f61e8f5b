/*
 * Keeps a stack of view controllers and shows the top one's view under a bar. Push and pop change
 * _stack first and then call show, which swaps the views, rebuilds the bar from the new top and
 * sends the appearance callbacks. The container view reports layout and window changes back, and
 * through it the top controller also hears when the whole stack comes on or goes off screen. The
 * bar and the container exist only after loadView, so layoutContent, updateBar and show return
 * early until then.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/text/Framesetter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace ui {

// The stack's root view: it lays the top controller out under the bar and notices when it enters a window.
class NavigationContainerView : public View {
public:
    NavigationContainerView(NavigationController* owner) : _owner(owner) {}
    std::string className() const override { return "NavigationContainerView"; }
    // The view is shared and may outlive its controller; without this call its plain pointer would
    // be left dangling.
    void detach() { _owner = nullptr; }
    void layoutSubviews() override {
        if (_owner) _owner->layoutContent();
    }
    void didMoveToWindow() override {
        if (_owner) _owner->containerDidMoveToWindow(window() != nullptr);
    }

private:
    NavigationController* _owner;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        root->setNavigationController(this);
        _stack.push_back(std::move(root));
    }
}

NavigationController::~NavigationController() {
    for (auto& c : _stack) c->setNavigationController(nullptr);
    // Asked first, so that no view gets loaded merely to be detached.
    if (isViewLoaded()) {
        if (auto* container = dynamic_cast<NavigationContainerView*>(view().get())) container->detach();
    }
}

void NavigationController::loadView() {
    auto container = std::make_shared<NavigationContainerView>(this);
    container->setFrame(defaultViewFrame());
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    container->setClipsToBounds(true);
    _bar = View::create();
    _bar->setBackgroundColor(gfx::Color::rgb(0.35f, 0.42f, 0.52f));
    _barTitle = Label::create();
    _barTitle->setTextColor(gfx::Color::white());
    _barTitle->setTextAlignment(TextAlignment::Center);
    _barTitle->setFont(text::Font::named("Helvetica-Bold", 20.0f));
    _bar->addSubview(_barTitle);
    _bar->setHidden(_barHidden);
    // Must come before layoutContent, which does nothing until the view is set. The bar is added
    // after the top controller's view and so lies above it, an order that show keeps by inserting
    // below the bar.
    setView(container);
    if (ViewController* top = topViewController()) container->addSubview(top->view());
    container->addSubview(_bar);
    layoutContent();
    updateBar();
}

geom::Rect NavigationController::contentFrame() const {
    geom::Rect b = const_cast<NavigationController*>(this)->view()->bounds();
    if (!_barHidden) {
        b.origin.y += kBarHeight;
        b.size.height = std::max(0.0f, b.size.height - kBarHeight);
    }
    return b;
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    const geom::Rect b = view()->bounds();
    _bar->setFrame({b.minX(), b.minY(), b.width(), kBarHeight});
    _bar->setHidden(_barHidden);
    // 60 is left free at each end for the buttons: a 320 wide bar gives the title 200.
    _barTitle->setFrame({60, 0, std::max(0.0f, b.width() - 120), kBarHeight});
    if (ViewController* top = topViewController()) top->view()->setFrame(contentFrame());
    // The bar's buttons keep their places at the ends (their autoresizing does that); they are made anew only
    // when the item changes, never during layout, so that a button being pressed stays the same button.
}

void NavigationController::navigationItemDidChange(const ViewController* controller) {
    // The controller just below the top counts as well, because its item supplies the back button.
    if (controller == topViewController() || (_stack.size() > 1 && controller == _stack[_stack.size() - 2].get())) {
        updateBar();
    }
}

void NavigationController::updateBar() {
    if (!_bar) return;
    if (_left) _left->removeFromSuperview();
    if (_right) _right->removeFromSuperview();
    _left.reset();
    _right.reset();
    ViewController* top = topViewController();
    if (!top) return;
    const NavigationItem& item = top->navigationItem();
    // The item's own title wins; an empty one falls back to the controller's.
    _barTitle->setText(item.title.empty() ? top->title() : item.title);
    auto makeButton = [this](const BarButtonItem& b, bool leftSide) {
        auto button = Button::create();
        button->setTitle(b.title);
        button->setTitleFont(
            text::Font::named(b.style == BarButtonItemStyle::Done ? "Helvetica-Bold" : "Helvetica", 14.0f));
        if (b.style != BarButtonItemStyle::Plain) {
            button->setBackgroundColor(b.style == BarButtonItemStyle::Done ? gfx::Color::rgb(0.2f, 0.45f, 0.9f)
                                                                           : gfx::Color::grey(1.0f, 0.2f));
            button->layer().setCornerRadius(5.0f);
        }
        // Text 20 wide gives 40 and is raised to 50; text 60 wide gives 80. In a 320 wide bar a
        // right button of 50 starts at 264, and its flexible left margin keeps it 6 from the end
        // when the bar's width changes.
        const float w = std::max(50.0f, text::measureText(b.title, button->titleFont(), {0, 0}).width + 20.0f);
        const float barWidth = _bar->bounds().width();
        button->setFrame({leftSide ? 6.0f : barWidth - 6.0f - w, 7, w, kBarHeight - 14});
        button->setAutoresizingMask(leftSide ? AutoresizingFlexibleRightMargin : AutoresizingFlexibleLeftMargin);
        // Copied because b may be the local back item, which is gone by the time the button is
        // tapped.
        auto action = b.action;
        button->addTarget(
            this,
            [action](Control&, const Event*) {
                if (action) action();
            },
            ControlEventTouchUpInside);
        _bar->addSubview(button);
        return button;
    };
    if (item.leftBarButtonItem) {
        _left = makeButton(*item.leftBarButtonItem, true);
    } else if (_stack.size() > 1 && !item.hidesBackButton) {
        // The back button is the item of the controller below, titled "Back" unless it says otherwise.
        BarButtonItem back =
            _stack[_stack.size() - 2]->navigationItem().backBarButtonItem.value_or(BarButtonItem("Back"));
        // Replaces any action the item carried, so that the button pops the stack in every case.
        back.action = [this] { popViewControllerAnimated(true); };
        _left = makeButton(back, true);
    }
    if (item.rightBarButtonItem) _right = makeButton(*item.rightBarButtonItem, false);
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (!top) return nullptr;
    while (top->modalViewController()) top = top->modalViewController();
    return top;
}

bool NavigationController::contains(const ViewController* controller) const {
    return std::any_of(_stack.begin(), _stack.end(), [&](auto& c) { return c.get() == controller; });
}

// Puts incoming's view in place of outgoing's; the caller has already changed _stack. Callbacks go
// out only while the container is in a window; otherwise containerDidMoveToWindow tells the top
// controller once it enters one. forward picks the side the new view slides in from.
void NavigationController::show(ViewController* incoming, ViewController* outgoing, bool animated, bool forward) {
    if (!isViewLoaded()) return;
    auto container = view();
    if (incoming) incoming->view();  // loaded before it hears that it will appear
    const bool onScreen = container->window() != nullptr;
    if (onScreen) {
        if (outgoing) outgoing->viewWillDisappear(animated);
        if (incoming) incoming->viewWillAppear(animated);
    }
    // The old view goes at once, so only the new one is seen moving.
    if (outgoing && outgoing->isViewLoaded()) outgoing->view()->removeFromSuperview();
    if (incoming) {
        auto v = incoming->view();
        v->setFrame(contentFrame());
        v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        container->insertSubviewBelow(v, _bar.get());
    }
    updateBar();
    if (!onScreen) return;
    // Weak, so a running slide keeps neither controller alive; one released before the end just
    // misses its callback.
    std::weak_ptr<ViewController> in = incoming ? incoming->sharedAs<ViewController>() : nullptr;
    std::weak_ptr<ViewController> out = outgoing ? outgoing->sharedAs<ViewController>() : nullptr;
    auto finish = [in, out, animated] {
        if (auto o = out.lock()) o->viewDidDisappear(animated);
        if (auto i = in.lock()) i->viewDidAppear(animated);
    };
    if (!animated || !incoming) return finish();
    auto slide = Animation::transition(
        TransitionType::Push, forward ? TransitionSubtype::FromRight : TransitionSubtype::FromLeft, kSlideDuration);
    slide->setTimingFunction(TimingFunction::EaseInEaseOut);
    // The flag is ignored, so the callbacks go out whatever the completion reports.
    slide->setCompletion([finish](bool) { finish(); });
    incoming->view()->layer().addAnimation(slide, "navigation");
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    // A controller can be on the stack only once; pushing it again does nothing.
    if (!controller || contains(controller.get())) return;
    // Read before the push, which makes the new controller the top.
    ViewController* outgoing = topViewController();
    controller->setNavigationController(this);
    _stack.push_back(controller);
    show(controller.get(), outgoing, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (_stack.size() < 2) return nullptr;
    auto popped = _stack.back();
    _stack.pop_back();
    show(topViewController(), popped.get(), animated, false);
    // Cleared after show, so the controller can still reach this one in viewWillDisappear. With a
    // slide, viewDidDisappear comes later, when the link is already gone.
    popped->setNavigationController(nullptr);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    std::vector<std::shared_ptr<ViewController>> popped;
    if (_stack.size() < 2) return popped;
    popped.assign(_stack.begin() + 1, _stack.end());
    _stack.resize(1);
    // Of a stack A, B, C only C was showing, so it alone is told to disappear; B leaves without
    // callbacks.
    show(topViewController(), popped.back().get(), animated, false);
    for (auto& c : popped) c->setNavigationController(nullptr);
    return popped;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    _barHidden = hidden;
    // Before the view is loaded only the flag changes, and loadView reads it.
    layoutContent();
}

void NavigationController::containerDidMoveToWindow(bool inWindow) {
    // _appeared keeps the callbacks in pairs: hearing of the same state twice sends nothing.
    if (inWindow && !_appeared) {
        _appeared = true;
        viewWillAppear(false);
        viewDidAppear(false);
    } else if (!inWindow && _appeared) {
        _appeared = false;
        viewWillDisappear(false);
        viewDidDisappear(false);
    }
}

void NavigationController::viewWillAppear(bool animated) {
    if (ViewController* top = topViewController()) top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated) {
    if (ViewController* top = topViewController()) top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (ViewController* top = topViewController()) top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    if (ViewController* top = topViewController()) top->viewDidDisappear(animated);
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    ViewController* top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(o) : true;
}

void NavigationController::rotateToInterfaceOrientation(InterfaceOrientation o, double duration) {
    // The top controller answers for the whole stack: if it refuses, nothing is turned.
    if (o == interfaceOrientation() || !shouldAutorotateToInterfaceOrientation(o)) return;
    layoutContent();
    ViewController::rotateToInterfaceOrientation(o, duration);
    // Every controller of the stack turns, so that one popped to later is laid out for the new orientation;
    // the callbacks go to the top one only, which is the one on screen.
    if (ViewController* top = topViewController()) top->rotateToInterfaceOrientation(o, duration);
}

}  // namespace ui
