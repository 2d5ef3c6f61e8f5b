#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ui {
class ViewController;
}

namespace skemo::editor {

// What the editor and the application delegate need of the organizer screen. The editor makes it on first use,
// holds it, and pushes it over itself in the navigation controller.
class OrganizerViewController {
public:
    virtual ~OrganizerViewController() = default;

    // The screen's controller, for the navigation stack.
    virtual std::shared_ptr<ui::ViewController> viewController() = 0;
    // The organizer's mode; the editor and the application delegate pass 0, plain browsing, before showing it.
    virtual void setOrganizerState(int state) = 0;
    // Covers the organizer with its dimmed loading screen and brings it to the front.
    virtual void showLoadingScreen() = 0;
    // Hides the loading screen and stops the list-building work, if any; harmless when none is shown.
    virtual void removeLoadingScreen() = 0;
    // Adds a document's tile at its place by date.
    virtual void addNoteByDate(base::Date date, const std::string& ID, bool animated) = 0;
    // Opens the document into the editor (or only pops back when the editor shows it already) behind the loading
    // screen; no ID only removes the loading screen.
    virtual void loadDocumentWithID(const std::optional<std::string>& ID) = 0;
    // Refreshes that document's tile: its date and time labels and its picture.
    virtual void updateThumbIconForID(const std::string& ID) = 0;
};

}  // namespace skemo::editor
