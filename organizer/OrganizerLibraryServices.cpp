/*
 * Makes the organizer and welcome screens from the shared state and defaults, and deletes what
 * belongs to a document. The organizer made last is remembered, so that deleting a document can
 * first close it in that organizer's editor.
 */
#include "organizer/OrganizerLibraryServices.h"

#include <filesystem>
#include <system_error>

#include "editor/VistalVC.h"
#include "model/document/SMDocument.h"
#include "organizer/OrganizerViewController.h"
#include "organizer/ZNWelcomeView.h"

namespace skemo {

namespace {

// Removes a file of the older layout's side folders when it is there; nothing else.
void removeLegacyFile(const char* folder, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(SMDocument::documentsDirectory()) / folder / name;
    std::error_code error;
    // The error_code forms do not throw, so a file that is missing or cannot be removed is passed
    // over silently.
    if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
}

}  // namespace

std::shared_ptr<editor::OrganizerViewController> OrganizerLibraryServices::makeOrganizer() {
    auto organizer = std::make_shared<OrganizerViewController>(_state, _defaults);
    // The weak reference does not keep the organizer alive; once its owners drop it, deletions go
    // ahead without an editor to ask.
    _organizer = organizer;
    return organizer;
}

std::shared_ptr<editor::ZNWelcomeView> OrganizerLibraryServices::makeWelcomeView(
    editor::ZNWelcomeViewDelegate& delegate) {
    auto welcome = std::make_shared<ZNWelcomeView>(_state, _defaults);
    welcome->setDelegate(&delegate);
    return welcome;
}

void OrganizerLibraryServices::deleteIconForID(const std::string& ID) {
    // The ID becomes part of a file name, so an invalid one is ignored before a path is built.
    if (SMDocument::isValidID(ID)) removeLegacyFile("icons", "thumb_" + ID + ".png");
}

void OrganizerLibraryServices::deleteBackgroundForID(const std::string& ID) {
    if (SMDocument::isValidID(ID)) removeLegacyFile("backgrounds", "bg_" + ID + ".jpg");
}

bool OrganizerLibraryServices::deleteDocumentForID(const std::string& ID) {
    if (auto organizer = _organizer.lock()) {
        VistalVC* editor = organizer->editor();
        // Closing comes before the deletion, so the editor does not go on holding a document whose
        // files are gone. An editor showing another document is left alone.
        if (editor != nullptr && editor->document() && editor->document()->ID() == ID) editor->closeDocument();
    }
    return SMDocument::deleteDocumentWithID(ID);
}

}  // namespace skemo
