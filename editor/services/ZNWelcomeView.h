#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace skemo::editor {

// The first-start welcome screen, which the application delegate makes the root of a navigation controller of its
// own. It calls its ZNWelcomeViewDelegate's continueToStage when the user leaves it.
class ZNWelcomeView {
public:
    virtual ~ZNWelcomeView() = default;
    virtual std::shared_ptr<ui::ViewController> viewController() = 0;
};

}  // namespace skemo::editor
