#pragma once

#include <memory>

namespace ui {
class View;
}

namespace skemo::editor {

// What the editor needs of its bottom toolbar with the quick switches. Taps go to the ToolbarDelegate it was made
// with; its hidden state is its view's own flag.
class ToolbarBottom {
public:
    virtual ~ToolbarBottom() = default;

    // The bar's view, which the editor adds to its own.
    virtual std::shared_ptr<ui::View> view() = 0;
    // Marks the first button of that type as selected; nothing when the bar has none.
    virtual void setToggle(int type) = 0;
    // Re-reads the quick switches (snap, recognition, grid, audio notes) from the application state and marks the
    // button of the current mode.
    virtual void update() = 0;
    // As the top toolbar's: opacity to 1 or 0 over 0.3 seconds.
    virtual void fadeIn(bool in) = 0;
};

}  // namespace skemo::editor
