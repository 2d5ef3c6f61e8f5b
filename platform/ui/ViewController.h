#pragma once

#include <memory>
#include <string>

#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"

namespace ui {

class NavigationController;
class PopoverController;
class View;

// The controller of one screenful of views. The view is made on first use (loadView, then viewDidLoad); the
// container that shows it calls the appearance callbacks around showing and hiding it, and the rotation
// callbacks when the device turns.
class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;
    std::string className() const override { return "ViewController"; }

    // The root view, made by loadView() and set up by viewDidLoad() on the first call.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return _view != nullptr; }
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Rotation: asked before turning, told before, during (with the turn's duration) and after it.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
        return o == InterfaceOrientation::Portrait;
    }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation, double /*duration*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation) {}
    InterfaceOrientation interfaceOrientation() const { return _orientation; }

    // The navigation controller whose stack holds this controller, if any.
    NavigationController* navigationController() const { return _navigationController; }
    const std::string& title() const { return _title; }
    void setTitle(std::string title);
    // What the navigation bar shows for this controller; a change reaches a bar that shows it at once.
    const NavigationItem& navigationItem() const { return _navigationItem; }
    void setNavigationItem(NavigationItem item);
    // The size this controller's view wants inside a popover; zero leaves it to the popover.
    geom::Size contentSizeForViewInPopover() const { return _popoverSize; }
    // Setting it while the controller is shown in a popover resizes the popover.
    void setContentSizeForViewInPopover(geom::Size size);

    // Modal presentation over this controller's view.
    void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);
    ViewController* modalViewController() const { return _modal.get(); }
    ViewController* parentViewController() const { return _presenter; }

    Responder* nextResponder() const override;
    // The frame a view made by loadView() starts with: the main screen's bounds.
    static geom::Rect defaultViewFrame();

    // Runs the rotation callbacks on this controller and on whatever it shows (the application calls it when
    // the device turns).
    virtual void rotateToInterfaceOrientation(InterfaceOrientation o, double duration);

protected:
    friend class NavigationController;
    void setNavigationController(NavigationController* n) { _navigationController = n; }
    friend class PopoverController;

private:
    // The popover showing this controller, while one does.
    PopoverController* _popover = nullptr;
    std::shared_ptr<View> _view;
    NavigationController* _navigationController = nullptr;
    ViewController* _presenter = nullptr;
    std::shared_ptr<ViewController> _modal;
    std::string _title;
    NavigationItem _navigationItem;
    geom::Size _popoverSize;
    InterfaceOrientation _orientation = InterfaceOrientation::Portrait;
};

}  // namespace ui
