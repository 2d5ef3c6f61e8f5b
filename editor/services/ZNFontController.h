#pragma once

#include <memory>

namespace ui {
class View;
}

namespace skemo::editor {

// The settings bar's font chooser as the editor sees it: a table that the editor places over the bar and takes
// away again.
class ZNFontController {
public:
    virtual ~ZNFontController() = default;
    virtual std::shared_ptr<ui::View> view() = 0;
};

}  // namespace skemo::editor
