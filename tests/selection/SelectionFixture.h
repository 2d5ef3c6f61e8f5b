#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/base/ZNCustomButton.h"
#include "editor/ZNShapeSelection.h"
#include "editor/ZNShapeSelectionDelegate.h"
#include "model/ZNShapeConnectionModel.h"
#include "tests/renderer/RendererFixture.h"
#include "tests/support/PlaceholderPictures.h"

// The overlay in a stage view of the visible area, over the renderer fixture's item layer, with a stand-in for
// the editor controller that records every command and answers a visible area the test can change.
class SelectionTest : public RendererTest, public skemo::ZNShapeSelectionDelegate {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        for (const char* name : {"btn_delete_shape", "btn_properties_shape", "btn_duplicate_shape",
                                 "btn_FlipConnection", "btn_stylepicker"}) {
            pictures.addButton(name, 44, 44);
        }
        pictures.addButton("btn_record", 48, 64);
        stage->layer().addSublayer(layer);
        layer->setFrame(stage->bounds());
        state().setCanvasScale(1.0f);
        state().setCanvasPosition({0, 0});
        renderer = std::make_unique<skemo::ZNShapeRenderer>(this, state());
        renderer->setItems(list);
        selection = skemo::ZNShapeSelection::create(state(), center);
        selection->setDelegate(this);
        stage->addSubview(selection);
        selectionNotices = 0;
        selectionObserver =
            center.addObserver(skemo::ZNSelectionChangedNotification, [this](const base::Notification& n) {
                ++selectionNotices;
                lastNotice = n.object;
            });
    }
    void TearDown() override {
        selectionObserver.disconnect();
        selection->removeFromSuperview();
        selection.reset();
        renderer.reset();
        RendererTest::TearDown();
    }

    // ZNShapeSelectionDelegate.
    geom::Rect visibleArea() override { return visible; }
    ui::Layer* shapesCALayer() override { return layer.get(); }
    void selectionButtonPressed(skemo::ZNCustomButton& button) override { pressed.push_back(button.type()); }

    // A square with an ID, added to the list the renderer draws.
    skemo::ZNShapeModelObjectPtr item(geom::Point centre, float side, std::uint32_t ID = 0) {
        auto made = square(centre, side);
        made->setID(ID);
        list->addItem(made);
        return made;
    }
    // A connection attached to both ends and routed, as the editor attaches one.
    std::shared_ptr<skemo::ZNShapeConnectionModel> connect(const skemo::ZNShapeModelObjectPtr& a,
                                                           const skemo::ZNShapeModelObjectPtr& b) {
        auto connection = skemo::ZNShapeConnectionModel::createWithObj1(a, b);
        a->addConnection(connection, nullptr);
        b->addConnection(connection, nullptr);
        connection->update();
        list->addItem(connection);
        return connection;
    }

    PlaceholderPictures pictures;
    std::shared_ptr<ui::View> stage = ui::View::create({0, 0, 768, 1004});
    geom::Rect visible{0, 0, 768, 1004};
    std::unique_ptr<skemo::ZNShapeRenderer> renderer;
    std::shared_ptr<skemo::ZNShapeSelection> selection;
    std::vector<std::uint32_t> pressed;
    int selectionNotices = 0;
    base::Value lastNotice;
    base::Connection selectionObserver;
};
