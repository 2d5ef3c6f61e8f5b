#pragma once

#include "editor/services/HelpServices.h"
#include "editor/services/OrganizerServices.h"

namespace skemo {

// The services whose screens are not built yet. Each says so: a line in the log when one of its things is made,
// and on screen a plain page that says what is missing. What they make is inert (no buttons, nothing exported,
// nothing deleted) and answers every question with "no", so that the editor can be started and tested before
// them. The real screens replace them one by one in the wiring.
class NotYetAvailableOrganizer : public editor::OrganizerServices {
public:
    std::shared_ptr<editor::OrganizerViewController> makeOrganizer() override;
    std::shared_ptr<editor::ZNWelcomeView> makeWelcomeView(editor::ZNWelcomeViewDelegate& delegate) override;
    void deleteIconForID(const std::string& ID) override;
    void deleteBackgroundForID(const std::string& ID) override;
    bool deleteDocumentForID(const std::string& ID) override;
};

class NotYetAvailableHelp : public editor::HelpServices {
public:
    std::shared_ptr<editor::HelpScreen> makeHelpScreen(editor::HelpScreenDelegate& delegate) override;
};

}  // namespace skemo
