/*
 * Builds a controller's root view on first request and runs modal presentation and rotation around
 * it. Calling view() loads the view, and setView() wires its back link to the controller.
 * Presenting loads both views and lays the new one over the presenter's, with the appearance
 * callbacks on either side of the tree change. Title and navigation item changes go on to the
 * navigation controller when there is one.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace ui {

ViewController::ViewController() = default;

// The view is shared and may outlive the controller, so its back link is cleared here.
ViewController::~ViewController() {
    if (_view) _view->setViewController(nullptr);
}

std::shared_ptr<View> ViewController::view() {
    if (!_view) {
        loadView();
        // A loadView() that sets nothing still ends with a plain view, so viewDidLoad() can call
        // view() without starting another load.
        if (!_view) setView(View::create(defaultViewFrame()));
        viewDidLoad();
    }
    return _view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (_view) _view->setViewController(nullptr);
    _view = std::move(view);
    if (_view) _view->setViewController(this);
}

geom::Rect ViewController::defaultViewFrame() {
    Application* app = Application::shared();
    Screen* screen = app ? app->mainScreen() : nullptr;
    return screen ? screen->bounds() : geom::Rect{0, 0, 768, 1024};
}

void ViewController::loadView() { setView(View::create(defaultViewFrame())); }

void ViewController::setTitle(std::string title) {
    _title = title;
    _navigationItem.title = std::move(title);
    if (_navigationController) _navigationController->navigationItemDidChange(this);
}

void ViewController::setContentSizeForViewInPopover(geom::Size size) {
    _popoverSize = size;
    if (_popover && size.width > 0.0f && size.height > 0.0f) _popover->setPopoverContentSize(size);
}

void ViewController::setNavigationItem(NavigationItem item) {
    _navigationItem = std::move(item);
    if (_navigationController) _navigationController->navigationItemDidChange(this);
}

Responder* ViewController::nextResponder() const { return _view ? _view->superview() : nullptr; }

void ViewController::presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller || _modal) return;
    auto host = view();
    _modal = controller;
    controller->_presenter = this;
    auto v = controller->view();
    v->setFrame(host->bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    controller->viewWillAppear(animated);
    host->addSubview(v);
    controller->viewDidAppear(animated);
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    // A presented controller asks its presenter to take it away.
    if (!_modal && _presenter) return _presenter->dismissModalViewControllerAnimated(animated);
    if (!_modal) return;
    // Moving the pointer out first makes modalViewController() null during the callbacks, while
    // the local keeps the controller alive to the end.
    auto modal = std::move(_modal);
    modal->viewWillDisappear(animated);
    if (modal->_view) modal->_view->removeFromSuperview();
    modal->viewDidDisappear(animated);
    modal->_presenter = nullptr;
}

// willRotate still sees the old interfaceOrientation(); the two later callbacks see the new one. A
// refused or unchanged orientation returns early, so the modal controller is not asked either.
void ViewController::rotateToInterfaceOrientation(InterfaceOrientation o, double duration) {
    if (o == _orientation || !shouldAutorotateToInterfaceOrientation(o)) return;
    const InterfaceOrientation from = _orientation;
    willRotateToInterfaceOrientation(o, duration);
    _orientation = o;
    willAnimateRotationToInterfaceOrientation(o, duration);
    didRotateFromInterfaceOrientation(from);
    if (_modal) _modal->rotateToInterfaceOrientation(o, duration);
}

}  // namespace ui
