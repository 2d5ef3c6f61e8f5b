#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace skemo::editor {

// The help screen, which the editor pushes on its navigation stack.
class HelpScreen {
public:
    virtual ~HelpScreen() = default;
    virtual std::shared_ptr<ui::ViewController> viewController() = 0;
};

}  // namespace skemo::editor
