#pragma once

#include "editor/services/HelpServices.h"

namespace skemo {

// The services whose screens are not built yet. Each says so: a line in the log when one of its things is made,
// and on screen a plain page that says what is missing. What they make is inert (no buttons, nothing exported,
// nothing deleted) and answers every question with "no", so that the editor can be started and tested before
// them. The real screens replace them one by one in the wiring.
class NotYetAvailableHelp : public editor::HelpServices {
public:
    std::shared_ptr<editor::HelpScreen> makeHelpScreen(editor::HelpScreenDelegate& delegate) override;
};

}  // namespace skemo
