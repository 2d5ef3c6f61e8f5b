#pragma once

#include <memory>

#include "editor/VistalVC.h"
#include "model/MainObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/editor/FakeServices.h"

// The editor controller as the program shows it: the root of a navigation controller in the headless driver's
// window, with recording fakes of its services and user defaults in memory. Set-up pushes the organizer; start()
// pops back to the editor, as opening a document does. Tests and benchmarks start it once the documents folder is
// in place.
struct EditorHarness {
    explicit EditorHarness(ui::HeadlessDriver::Options options = {}) : driver(options) {}

    void start() { start(services.bundle()); }
    // The same with other services, for tests that bring a real one in place of a fake.
    void start(skemo::editor::EditorServices bundle) {
        skemo::MainObject& state = skemo::MainObject::sharedMainObject();
        state.resetToDefaults();
        state.setDisplayScale(driver.screen().scale());
        editor = std::make_shared<skemo::VistalVC>(state, bundle, base::NotificationCenter::defaultCenter(), defaults);
        navigation = ui::NavigationController::create(editor);
        navigation->setNavigationBarHidden(true);
        driver.window()->setRootViewController(navigation);
        driver.pump();
        navigation->popToRootViewControllerAnimated(false);
        driver.pump();
    }
    void stop() {
        if (!editor) return;
        editor->setDocument(nullptr);
        driver.window()->setRootViewController(nullptr);
        navigation.reset();
        editor.reset();
        skemo::SMDocument::setCurrentDocument(nullptr);
        skemo::MainObject::sharedMainObject().resetToDefaults();
        skemo::MainObject::sharedMainObject().setDisplayScale(1.0f);
    }

    ui::HeadlessDriver driver;
    fakes::Services services;
    base::UserDefaults defaults;
    std::shared_ptr<skemo::VistalVC> editor;
    std::shared_ptr<ui::NavigationController> navigation;
};
