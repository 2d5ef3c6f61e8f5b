/*
 * Stands in for the toolbars, settings panel, organizer, exporter, media and help that the editor
 * gets from its services, without doing their work. Services owns the log and passes it by
 * reference to four factories; these pass the same reference to the fakes they create, and a call
 * adds its line there. Controls and OrganizerServices also keep the object they made last, which
 * gives a test a way to it. Plain getters answer from fields and leave no line. Since the fakes
 * hold references, a Services has to outlive the editor that uses it.
 */
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/services/ControlsServices.h"
#include "editor/services/EditorServices.h"
#include "editor/services/ExportServices.h"
#include "editor/services/Exporter.h"
#include "editor/services/HelpScreen.h"
#include "editor/services/HelpServices.h"
#include "editor/services/OrganizerServices.h"
#include "editor/services/OrganizerViewController.h"
#include "editor/services/SettingsController.h"
#include "editor/services/ToolbarBottom.h"
#include "editor/services/ToolbarTop.h"
#include "editor/services/VistalVCMedia.h"
#include "editor/services/ZNWelcomeView.h"
#include "model/ZNBackground.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// Recording fakes of every service the editor reaches above its layer. Each call lands in one shared log as a line
// ("top.shouldZoomIn 1", "organizer.updateThumbIconForID Plan"), in the order the editor made them, so that a test
// reads what the editor asked for without caring which object it asked.
namespace fakes {

using Log = std::vector<std::string>;

class ToolbarTop : public skemo::editor::ToolbarTop {
public:
    // Flags are logged through std::to_string, which turns a bool into an int, so the lines end in
    // 1 or 0 and not in true or false.
    explicit ToolbarTop(Log& log) : _log(log) {}
    std::shared_ptr<ui::View> view() override { return _view; }
    void shouldZoomIn(bool zoomIn) override {
        // Keeps the latest value beside the log, so a test can ask for the current state without
        // searching the lines for the last one.
        zoomInShown = zoomIn;
        _log.push_back("top.shouldZoomIn " + std::to_string(zoomIn));
    }
    // There are no buttons here: whatever type is asked for, the caller gets null.
    skemo::ZNCustomButton* buttonForType(int) override { return nullptr; }
    bool hidden() const override { return false; }
    void fadeIn(bool in) override { _log.push_back("top.fadeIn " + std::to_string(in)); }

    // Empty until the first shouldZoomIn, which tells "not asked yet" apart from "asked with
    // false".
    std::optional<bool> zoomInShown;

private:
    Log& _log;
    std::shared_ptr<ui::View> _view = ui::View::create({0, 0, 768, 44});
};

class ToolbarBottom : public skemo::editor::ToolbarBottom {
public:
    explicit ToolbarBottom(Log& log) : _log(log) {}
    std::shared_ptr<ui::View> view() override { return _view; }
    void setToggle(int type) override { _log.push_back("bottom.setToggle " + std::to_string(type)); }
    void update() override { _log.push_back("bottom.update"); }
    void fadeIn(bool in) override { _log.push_back("bottom.fadeIn " + std::to_string(in)); }

private:
    Log& _log;
    // Read as origin and size, the frame ends at y 1004 (960 + 44), the same lower edge as the
    // settings panel's 686 + 318.
    std::shared_ptr<ui::View> _view = ui::View::create({0, 960, 768, 44});
};

// The one control here with state that its calls change: show, hide, hideSettingsAnimated and
// setHidden all write the flag that hidden() reports, so the editor sees the effect of its own
// request.
class SettingsController : public skemo::editor::SettingsController {
public:
    explicit SettingsController(Log& log) : _log(log) {}
    std::shared_ptr<ui::View> view() override { return _view; }
    bool hidden() const override { return _hidden; }
    // Changes the flag without a log line, unlike show and hide; a test checks this one through
    // hidden().
    void setHidden(bool hidden) override { _hidden = hidden; }
    bool locked() const override { return lockedBar; }
    void show() override {
        _hidden = false;
        _log.push_back("settings.show");
    }
    void hide() override {
        _hidden = true;
        _log.push_back("settings.hide");
    }
    // The panel counts as hidden at once, with or without animation; the argument reaches the log
    // and nothing else.
    void hideSettingsAnimated(bool animated) override {
        _hidden = true;
        _log.push_back("settings.hideSettingsAnimated " + std::to_string(animated));
    }
    void fadeIn(bool in) override { _log.push_back("settings.fadeIn " + std::to_string(in)); }
    void setHideOnSwipe(bool on) override { _log.push_back("settings.setHideOnSwipe " + std::to_string(on)); }
    void update() override { _log.push_back("settings.update"); }
    void reload() override { _log.push_back("settings.reload"); }
    // The orientation is left out of the line, so a test can tell whether the update was animated
    // but not which way the screen turned.
    void updateOrientation(ui::InterfaceOrientation, bool animated) override {
        _log.push_back("settings.updateOrientation " + std::to_string(animated));
    }
    // Both arguments are dropped and the logged name is shorter than the method's: a test has to
    // look for "settings.willRotate".
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) override {
        _log.push_back("settings.willRotate");
    }

    // Set by the test; locked() passes it on, and no call from the editor changes it.
    bool lockedBar = false;

private:
    Log& _log;
    bool _hidden = false;
    std::shared_ptr<ui::View> _view = ui::View::create({0, 686, 332, 318});
};

class Controls : public skemo::editor::ControlsServices {
public:
    explicit Controls(Log& log) : _log(log) {}
    // The assignment's value is what is returned, so the editor and the test share one toolbar.
    // Asking again replaces the handle in top, while the earlier toolbar lives on as long as
    // someone holds it. The delegate is ignored: the fake toolbar does not call back.
    std::shared_ptr<skemo::editor::ToolbarTop> makeToolbarTop(skemo::editor::ToolbarDelegate&) override {
        return top = std::make_shared<ToolbarTop>(_log);
    }
    std::shared_ptr<skemo::editor::ToolbarBottom> makeToolbarBottom(skemo::editor::ToolbarDelegate&) override {
        return bottom = std::make_shared<ToolbarBottom>(_log);
    }
    std::shared_ptr<skemo::editor::SettingsController> makeSettingsController(
        const geom::Rect&, skemo::editor::SettingsControllerDelegate&) override {
        return settings = std::make_shared<SettingsController>(_log);
    }

    // These three handles are null until the editor has asked for the control in question.
    std::shared_ptr<ToolbarTop> top;
    std::shared_ptr<ToolbarBottom> bottom;
    std::shared_ptr<SettingsController> settings;

private:
    Log& _log;
};

class Organizer : public skemo::editor::OrganizerViewController {
public:
    explicit Organizer(Log& log) : _log(log) {}
    std::shared_ptr<ui::ViewController> viewController() override { return screen; }
    void setOrganizerState(int state) override {
        _log.push_back("organizer.setOrganizerState " + std::to_string(state));
    }
    void showLoadingScreen() override { _log.push_back("organizer.showLoadingScreen"); }
    void removeLoadingScreen() override { _log.push_back("organizer.removeLoadingScreen"); }
    // The date is left out of the line, so a test that compares whole lines does not depend on it.
    // Adding "Plan" with animation gives "organizer.addNoteByDate Plan 1".
    void addNoteByDate(base::Date, const std::string& ID, bool animated) override {
        _log.push_back("organizer.addNoteByDate " + ID + " " + std::to_string(animated));
    }
    void loadDocumentWithID(const std::optional<std::string>& ID) override {
        // A missing ID logs the same as an empty one: the method's name with a trailing space.
        _log.push_back("organizer.loadDocumentWithID " + ID.value_or(""));
    }
    void updateThumbIconForID(const std::string& ID) override {
        _log.push_back("organizer.updateThumbIconForID " + ID);
    }

    // Made together with the fake, so viewController() returns the same controller at each call.
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();

private:
    Log& _log;
};

// Its own lines carry the prefix "organizer." too, as do those of the Organizer it makes; a test
// cannot tell the two objects apart by prefix.
class OrganizerServices : public skemo::editor::OrganizerServices {
public:
    explicit OrganizerServices(Log& log) : _log(log) {}
    std::shared_ptr<skemo::editor::OrganizerViewController> makeOrganizer() override {
        return organizer = std::make_shared<Organizer>(_log);
    }
    // Gives the editor no welcome view, and leaves no trace in the log.
    std::shared_ptr<skemo::editor::ZNWelcomeView> makeWelcomeView(skemo::editor::ZNWelcomeViewDelegate&) override {
        return nullptr;
    }
    void deleteIconForID(const std::string& ID) override { _log.push_back("organizer.deleteIconForID " + ID); }
    void deleteBackgroundForID(const std::string& ID) override {
        _log.push_back("organizer.deleteBackgroundForID " + ID);
    }
    bool deleteDocumentForID(const std::string& ID) override {
        _log.push_back("organizer.deleteDocumentForID " + ID);
        // Reports success whatever the ID is; nothing is removed, and no failure can be played
        // through this fake.
        return true;
    }

    std::shared_ptr<Organizer> organizer;

private:
    Log& _log;
};

class Exporter : public skemo::editor::Exporter {
public:
    // Takes the number of items and not the items themselves; that number is all the PDF line
    // tells about them.
    Exporter(Log& log, std::size_t items) : _log(log), _items(items) {}
    std::optional<base::Data> exportPDFWithSize(geom::Size size, const skemo::ZNBackground&,
                                                const base::Dictionary& parameters) override {
        const auto title = parameters.find("title");
        // For three items, a size of 768.5 by 1024 and the title "Plan" the line reads
        // "exporter.exportPDFWithSize 768x1024 3 items Plan": the casts cut off fractions. Without
        // a title it ends in the space after "items".
        _log.push_back("exporter.exportPDFWithSize " + std::to_string(static_cast<int>(size.width)) + "x" +
                       std::to_string(static_cast<int>(size.height)) + " " + std::to_string(_items) + " items " +
                       (title != parameters.end() ? title->second.stringValue() : std::string()));
        // Four bytes are enough for a result that is neither missing nor empty; they are no
        // readable document.
        return base::Data{'%', 'P', 'D', 'F'};
    }

private:
    Log& _log;
    std::size_t _items;
};

class Media : public skemo::editor::VistalVCMedia {
public:
    explicit Media(Log& log) : _log(log) {}
    void startRecording() override { _log.push_back("media.startRecording"); }
    void stopRecording() override { _log.push_back("media.stopRecording"); }
    void playAudio(const std::string& path) override { _log.push_back("media.playAudio " + path); }
    void stopPlaying() override { _log.push_back("media.stopPlaying"); }
    // Answered from notes, which the test fills, and not logged. With notes holding 1, ID 1 gives
    // true and ID 2 gives false.
    bool exsistAudioFileWithID(std::uint32_t ID) override { return notes.count(ID) > 0; }
    void clearAudioFiles() override { _log.push_back("media.clearAudioFiles"); }
    void clearAllAudioFiles() override { _log.push_back("media.clearAllAudioFiles"); }
    void handleiOSInterrupt() override { _log.push_back("media.handleiOSInterrupt"); }
    void showItemOnScreen(const base::Notification&) override { _log.push_back("media.showItemOnScreen"); }
    void showFeedbackMenu() override { _log.push_back("media.showFeedbackMenu"); }
    void exportToItunes() override { _log.push_back("media.exportToItunes"); }
    void uploadToDropbox() override { _log.push_back("media.uploadToDropbox"); }

    // The items that have a note.
    std::set<std::uint32_t> notes;

private:
    Log& _log;
};

class Exports : public skemo::editor::ExportServices {
public:
    explicit Exports(Log& log) : _log(log) {}
    std::unique_ptr<skemo::editor::Exporter> makeExporter(
        std::vector<std::shared_ptr<skemo::ZNShapeModelObject>> shapes) override {
        return std::make_unique<Exporter>(_log, shapes.size());
    }
    // Ownership goes to the caller and no handle is kept here, so a test that wants to fill notes
    // has to reach the object through the editor.
    std::unique_ptr<skemo::editor::VistalVCMedia> makeMedia(skemo::MainObject&, skemo::VistalVC&) override {
        return std::make_unique<Media>(_log);
    }

private:
    Log& _log;
};

// Takes no log, since handing out its controller is all it does; the request for it is logged by
// Help.
class HelpScreen : public skemo::editor::HelpScreen {
public:
    std::shared_ptr<ui::ViewController> viewController() override { return screen; }
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
};

class Help : public skemo::editor::HelpServices {
public:
    explicit Help(Log& log) : _log(log) {}
    std::shared_ptr<skemo::editor::HelpScreen> makeHelpScreen(skemo::editor::HelpScreenDelegate&) override {
        _log.push_back("help.makeHelpScreen");
        return std::make_shared<HelpScreen>();
    }

private:
    Log& _log;
};

// The four services over one log.
struct Services {
    // Declared before the fakes that refer to it: members are built in this order and destroyed in
    // reverse, so the log is there for as long as they are.
    Log log;
    Controls controls{log};
    OrganizerServices organizer{log};
    Exports exports{log};
    Help help{log};

    // The order of the four has to match what EditorServices is initialised with.
    skemo::editor::EditorServices bundle() { return {controls, organizer, exports, help}; }
    // Whether the log holds the line.
    bool called(const std::string& line) const {
        for (const auto& entry : log) {
            if (entry == line) return true;
        }
        return false;
    }
};

}  // namespace fakes
