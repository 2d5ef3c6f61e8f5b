#pragma once

namespace skemo::editor {

class ControlsServices;
class ExportServices;
class HelpServices;
class OrganizerServices;

// Everything the editor reaches above its own layer, handed to it by whoever makes it: the program's wiring in
// app, or a test's fakes. The services outlive the editor.
struct EditorServices {
    ControlsServices& controls;
    OrganizerServices& organizer;
    ExportServices& exports;
    HelpServices& help;
};

}  // namespace skemo::editor
