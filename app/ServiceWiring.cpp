#include "app/ServiceWiring.h"

#include "app/NotYetAvailable.h"

namespace skemo {

// The toolbars and settings bar (controls), the organizer, export and media, and help are not built yet; each
// line changes to the real library's services as it arrives.
ServiceWiring::ServiceWiring()
    : _controls(std::make_unique<NotYetAvailableControls>()),
      _organizer(std::make_unique<NotYetAvailableOrganizer>()),
      _exports(std::make_unique<NotYetAvailableExports>()),
      _help(std::make_unique<NotYetAvailableHelp>()) {}

ServiceWiring::~ServiceWiring() = default;

editor::EditorServices ServiceWiring::services() const { return {*_controls, *_organizer, *_exports, *_help}; }

}  // namespace skemo
