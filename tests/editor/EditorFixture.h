#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "model/MainObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/editor/FakeServices.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ItemsFixture.h"

// The editor controller as the program shows it: the root of a navigation controller in the headless driver's
// window, over a documents folder of its own, with recording fakes of its services and user defaults in memory.
// Set-up pushes the organizer; the fixture pops back to the editor, as opening a document does.
class EditorTest : public DocumentsFolder {
protected:
    explicit EditorTest(ui::HeadlessDriver::Options options = {}) : driver(options) {}

    void SetUp() override {
        DocumentsFolder::SetUp();
        state().resetToDefaults();
        state().setDisplayScale(driver.screen().scale());
        editor = std::make_shared<skemo::VistalVC>(state(), services.bundle(),
                                                   base::NotificationCenter::defaultCenter(), defaults);
        navigation = ui::NavigationController::create(editor);
        navigation->setNavigationBarHidden(true);
        driver.window()->setRootViewController(navigation);
        driver.pump();
        navigation->popToRootViewControllerAnimated(false);
        driver.pump();
    }
    void TearDown() override {
        editor->setDocument(nullptr);
        driver.window()->setRootViewController(nullptr);
        navigation.reset();
        editor.reset();
        skemo::SMDocument::setCurrentDocument(nullptr);
        state().resetToDefaults();
        state().setDisplayScale(1.0f);
        DocumentsFolder::TearDown();
    }

    static skemo::MainObject& state() { return skemo::MainObject::sharedMainObject(); }

    // A square of the given side centred on the point, made in the open document.
    static skemo::ZNShapeModelObjectPtr square(geom::Point centre, float side, std::uint32_t ID) {
        const float h = side / 2;
        auto item = skemo::ZNShapePolygonModel::createWithObject(
            base::DictionarySource(shapeSource(centre, {{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true)));
        item->setStrokeColor(gfx::Color::black());
        item->setFillColor(gfx::Color::rgb(0.2f, 0.5f, 0.9f));
        item->setID(ID);
        item->setSeqn(ID);
        return item;
    }

    // A document written straight to disk with squares at the points (IDs 1, 2, …), the canvas settings and the
    // user info given; then closed, so that the editor opens it as a stored document.
    static void writeDocument(const std::string& ID, const std::vector<geom::Point>& squares,
                              const base::Dictionary& userInfo, geom::Size canvas = {1024, 1024}, float scale = 1.0f,
                              geom::Point position = {0, 0}) {
        auto document = skemo::SMDocument::documentWithID(ID);
        ASSERT_TRUE(document);
        skemo::SMDocument::setCurrentDocument(document);
        std::uint32_t next = 1;
        for (const geom::Point at : squares) square(at, 60, next++);
        auto properties = document->properties();
        properties->setCanvasSizeAsString(geom::stringFromSize(canvas));
        properties->setCanvasScale(scale);
        properties->setCanvasPosition(position);
        properties->setCanvasAutosizeOn(true);
        properties->setUserInfo(userInfo);
        ASSERT_TRUE(document->commit());
        skemo::SMDocument::setCurrentDocument(nullptr);
    }
    static base::Dictionary version(const char* text) { return {{"version", base::Value(text)}}; }

    // Opens the document into the editor as the organizer does (here on the main thread).
    bool open(const std::string& ID) {
        auto document = skemo::SMDocument::documentWithID(ID);
        if (!document) return false;
        const bool loaded = editor->loadDocument(document);
        driver.pump();
        return loaded;
    }

    ui::HeadlessDriver driver;
    fakes::Services services;
    base::UserDefaults defaults;
    std::shared_ptr<skemo::VistalVC> editor;
    std::shared_ptr<ui::NavigationController> navigation;
};
