#pragma once

#include <memory>
#include <string>

namespace skemo::editor {

class OrganizerViewController;
class ZNWelcomeView;
class ZNWelcomeViewDelegate;

// Where the editor and the application delegate get the organizer and the welcome screen from, and the
// organizer's operations on documents that need no organizer screen.
class OrganizerServices {
public:
    virtual ~OrganizerServices() = default;

    virtual std::shared_ptr<OrganizerViewController> makeOrganizer() = 0;
    // The delegate is the application delegate and must outlive the screen.
    virtual std::shared_ptr<ZNWelcomeView> makeWelcomeView(ZNWelcomeViewDelegate& delegate) = 0;

    // Delete the older layout's thumbnail ("icons/thumb_<ID>.png") or background picture
    // ("backgrounds/bg_<ID>.jpg") of the documents folder when it exists.
    virtual void deleteIconForID(const std::string& ID) = 0;
    virtual void deleteBackgroundForID(const std::string& ID) = 0;
    // Closes the editor's document when it has this ID, then deletes the document's package; false when the
    // deletion failed.
    virtual bool deleteDocumentForID(const std::string& ID) = 0;
};

}  // namespace skemo::editor
