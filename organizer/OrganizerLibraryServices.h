#pragma once

#include <memory>
#include <string>

#include "editor/services/OrganizerServices.h"
#include "platform/foundation/UserDefaults.h"

namespace skemo {

class MainObject;
class OrganizerViewController;

// What the organizer library gives the editor: the organizer screen, the welcome screen and the deletions of a
// document's files. The state and the user defaults must outlive what is made here.
class OrganizerLibraryServices final : public editor::OrganizerServices {
public:
    OrganizerLibraryServices(MainObject& state, base::UserDefaults& defaults) : _state(state), _defaults(defaults) {}

    std::shared_ptr<editor::OrganizerViewController> makeOrganizer() override;
    std::shared_ptr<editor::ZNWelcomeView> makeWelcomeView(editor::ZNWelcomeViewDelegate& delegate) override;
    void deleteIconForID(const std::string& ID) override;
    void deleteBackgroundForID(const std::string& ID) override;
    bool deleteDocumentForID(const std::string& ID) override;

private:
    MainObject& _state;
    base::UserDefaults& _defaults;
    // The organizer made last, through which a deletion reaches the editor that may have the document open.
    std::weak_ptr<OrganizerViewController> _organizer;
};

}  // namespace skemo
