#pragma once

#include <memory>

#include "editor/services/EditorServices.h"
#include "model/MainObject.h"
#include "platform/foundation/NotificationCenter.h"

namespace media {
class AudioSession;
}

namespace skemo {

// The one place that decides which implementation stands behind each service the editor calls above its own
// layer. It owns them for the life of the program; the editor gets the bundle from services(). What it makes works
// on the given application state and hears the given centre: the shared state and the default centre in the
// program, where MainObject and the application post their notifications.
class ServiceWiring {
public:
    explicit ServiceWiring(MainObject& state = MainObject::sharedMainObject(),
                           base::NotificationCenter& center = base::NotificationCenter::defaultCenter());
    ~ServiceWiring();
    ServiceWiring(const ServiceWiring&) = delete;
    ServiceWiring& operator=(const ServiceWiring&) = delete;

    editor::EditorServices services() const;

private:
    // Before the services, which use it, and so gone after them.
    std::unique_ptr<media::AudioSession> _audioSession;
    std::unique_ptr<editor::ControlsServices> _controls;
    std::unique_ptr<editor::OrganizerServices> _organizer;
    std::unique_ptr<editor::ExportServices> _exports;
    std::unique_ptr<editor::HelpServices> _help;
};

}  // namespace skemo
