#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/ZNArrayController.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeRendererDelegate.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Layer.h"
#include "tests/support/ItemsFixture.h"

// A stand-in for the editor: it hands the renderer its list and a layer of the visible area, and the fixture
// keeps every area the renderer marks in that layer.
class RendererTest : public ItemsTest, public skemo::ZNShapeRendererDelegate {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        state().setCanvasSize({1024, 768});
        layer->setBounds({0, 0, 768, 1004});
        ui::Layer::setDisplayObserver({[this](const ui::Layer& marked, const geom::Rect& rect) {
                                           if (&marked == layer.get()) marks.push_back(rect);
                                       },
                                       {}});
        // Starts every test with no wider line seen than the default.
        skemo::ZNShapeRenderer::beginTransaction();
        skemo::ZNShapeRenderer::commitTransaction();
    }
    void TearDown() override {
        ui::Layer::setDisplayObserver({});
        ItemsTest::TearDown();
    }

    skemo::ZNArrayController* itemsForRenderer(skemo::ZNShapeRenderer&) override { return list.get(); }
    ui::Layer* layerForRenderer(skemo::ZNShapeRenderer&) override { return layer.get(); }

    static skemo::MainObject& state() { return skemo::MainObject::sharedMainObject(); }

    // Items made from a source without colours have none; these get a black stroke and a white fill.
    static skemo::ZNShapeModelObjectPtr painted(skemo::ZNShapeModelObjectPtr item) {
        item->setStrokeColor(gfx::Color::black());
        item->setFillColor(gfx::Color::white());
        return item;
    }
    // A closed square of the given side, centred on the point.
    static skemo::ZNShapeModelObjectPtr square(geom::Point centre, float side) {
        const float h = side / 2;
        return painted(skemo::ZNShapePolygonModel::createWithObject(
            base::DictionarySource(shapeSource(centre, {{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true))));
    }
    // A horizontal line between two x positions at a height.
    static skemo::ZNShapeModelObjectPtr line(float x1, float x2, float y) {
        const float h = (x2 - x1) / 2;
        return painted(skemo::ZNShapeLineModel::createWithObject(
            base::DictionarySource(shapeSource({x1 + h, y}, {{-h, 0}, {h, 0}}, false))));
    }

    // The renderer's drawing of the stage layer, as the display pass would ask for it.
    std::unique_ptr<gfx::BitmapContext> drawStage(skemo::ZNShapeRenderer& renderer, int width = 300, int height = 300) {
        auto bitmap = gfx::BitmapContext::create(width, height);
        renderer.drawLayer(*layer, *bitmap);
        return bitmap;
    }

    std::shared_ptr<skemo::ZNArrayController> list = std::make_shared<skemo::ZNArrayController>();
    std::shared_ptr<ui::Layer> layer = ui::Layer::create();
    std::vector<geom::Rect> marks;
};
