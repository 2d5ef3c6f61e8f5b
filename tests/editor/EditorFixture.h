#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "editor/ZeroEdgeTextView.h"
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
#include "tests/editor/EditorHarness.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ItemsFixture.h"

// The editor controller over a documents folder of its own (EditorHarness.h).
class EditorTest : public DocumentsFolder, public EditorHarness {
protected:
    explicit EditorTest(ui::HeadlessDriver::Options options = {}) : EditorHarness(options) {}

    void SetUp() override {
        DocumentsFolder::SetUp();
        start();
    }
    void TearDown() override {
        stop();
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
                              geom::Point position = {0, 0}, bool autoSize = true) {
        auto document = skemo::SMDocument::documentWithID(ID);
        ASSERT_TRUE(document);
        skemo::SMDocument::setCurrentDocument(document);
        std::uint32_t next = 1;
        for (const geom::Point at : squares) square(at, 60, next++);
        auto properties = document->properties();
        properties->setCanvasSizeAsString(geom::stringFromSize(canvas));
        properties->setCanvasScale(scale);
        properties->setCanvasPosition(position);
        properties->setCanvasAutosizeOn(autoSize);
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
};
