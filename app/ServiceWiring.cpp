#include "app/ServiceWiring.h"

#include "app/NotYetAvailable.h"
#include "controls/ControlsServices.h"
#include "export/ExportLibraryServices.h"
#include "organizer/OrganizerLibraryServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"

namespace skemo {

// Help is not built yet; its line changes to the real library's services when it arrives. The toolbars and the
// settings bar are the real ones; the organizer library gives the organizer and welcome screens over the standard
// user defaults; export gives the media half; audio records from the default device.
ServiceWiring::ServiceWiring(MainObject& state, base::NotificationCenter& center)
    : _audioSession(std::make_unique<media::AudioSession>()),
      _controls(std::make_unique<ControlsServices>(state, center)),
      _organizer(std::make_unique<OrganizerLibraryServices>(state, base::UserDefaults::standardUserDefaults())),
      _exports(std::make_unique<ExportLibraryServices>(*_audioSession, base::NotificationCenter::defaultCenter())),
      _help(std::make_unique<NotYetAvailableHelp>()) {}

ServiceWiring::~ServiceWiring() = default;

editor::EditorServices ServiceWiring::services() const { return {*_controls, *_organizer, *_exports, *_help}; }

}  // namespace skemo
