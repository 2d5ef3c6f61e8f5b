#pragma once

#include <memory>

namespace skemo::editor {

class HelpScreen;
class HelpScreenDelegate;

// Where the editor gets its help screen from. The tooltip centre and its quick tips stand below the editor
// (help/tooltips) and are used directly.
class HelpServices {
public:
    virtual ~HelpServices() = default;
    // The delegate is the editor and must outlive the screen.
    virtual std::shared_ptr<HelpScreen> makeHelpScreen(HelpScreenDelegate& delegate) = 0;
};

}  // namespace skemo::editor
