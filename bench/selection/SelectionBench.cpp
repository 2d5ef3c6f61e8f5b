// Dragging a selection: one step of the selection overlay's move, with every connection of the moved items
// re-routed, the changed area gathered by the renderer and the overlay's box and buttons laid out again. The
// cost should follow the selection, not the drawing around it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/ZNArrayController.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeRendererDelegate.h"
#include "editor/ZNShapeSelection.h"
#include "editor/ZNShapeSelectionDelegate.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapePolygonModel.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "tests/support/MemoryDocument.h"

namespace {

using skemo::ZNShapeModelObjectPtr;

// The editor's side: the item list and layer for the renderer, the stage view and visible area for the overlay.
class Editor : public skemo::ZNShapeRendererDelegate, public skemo::ZNShapeSelectionDelegate {
public:
    Editor() {
        stage->layer().addSublayer(layer);
        layer->setFrame(stage->bounds());
    }
    skemo::ZNArrayController* itemsForRenderer(skemo::ZNShapeRenderer&) override { return list.get(); }
    ui::Layer* layerForRenderer(skemo::ZNShapeRenderer&) override { return layer.get(); }
    geom::Rect visibleArea() override { return stage->bounds(); }
    ui::Layer* shapesCALayer() override { return layer.get(); }
    void selectionButtonPressed(skemo::ZNCustomButton&) override {}

    std::shared_ptr<ui::View> stage = ui::View::create({0, 0, 1024, 768});
    std::shared_ptr<skemo::ZNArrayController> list = std::make_shared<skemo::ZNArrayController>();
    std::shared_ptr<ui::Layer> layer = ui::Layer::create();
};

ZNShapeModelObjectPtr box(geom::Point centre, float side, std::uint32_t ID) {
    const float h = side / 2;
    base::Dictionary d;
    d[skemo::ItemKey::position] = skemo::pointValue(centre);
    d[skemo::ItemKey::closed] = base::Value(true);
    d[skemo::ItemKey::points] = skemo::PointsArrayObject::value(
        skemo::ZNPointsArray(std::vector<geom::Point>{{-h, -h}, {h, -h}, {h, h}, {-h, h}}));
    auto item = skemo::ZNShapePolygonModel::createWithObject(base::DictionarySource(d));
    item->setID(ID);
    item->setStrokeColor(gfx::Color::rgb(0.2f, 0.3f, 0.5f));
    item->setFillColor(gfx::Color::rgb(0.85f, 0.9f, 1.0f));
    return item;
}

// Moves the selection back and forth by one grid step: range(0) selected items, each joined by two elbow
// connections to items that stay, among range(1) further items that nothing touches.
void BM_MoveSelectionOneStep(benchmark::State& st) {
    const int selected = static_cast<int>(st.range(0));
    const int others = static_cast<int>(st.range(1));
    auto& state = skemo::MainObject::sharedMainObject();
    state.resetToDefaults();
    state.setCanvasSize({4000, 4000});
    state.setConnectionStyle(skemo::ConnectionStyleElbow);
    base::NotificationCenter center;
    auto document = std::make_shared<MemoryDocument>();
    skemo::ItemDocument::setCurrent(document);
    {
        Editor editor;
        skemo::ZNShapeRenderer renderer(&editor, state);
        renderer.setItems(editor.list);
        std::uint32_t ID = 1;
        std::vector<ZNShapeModelObjectPtr> moving;
        for (int i = 0; i < selected; ++i) {
            const float x = 40.0f + 36.0f * static_cast<float>(i % 25);
            const float y = 40.0f + 36.0f * static_cast<float>(i / 25);
            auto item = box({x, y}, 24, ID++);
            editor.list->addItem(item);
            moving.push_back(item);
            for (const geom::Point anchor : {geom::Point{x + 1200, y}, geom::Point{x, y + 1200}}) {
                auto fixed = box(anchor, 24, ID++);
                editor.list->addItem(fixed);
                auto connection = skemo::ZNShapeConnectionModel::createWithObj1(item, fixed);
                item->addConnection(connection, nullptr);
                fixed->addConnection(connection, nullptr);
                connection->update();
                editor.list->addItem(connection);
            }
        }
        for (int i = 0; i < others; ++i) {
            editor.list->addItem(box(
                {2000.0f + 30.0f * static_cast<float>(i % 60), 100.0f + 30.0f * static_cast<float>(i / 60)}, 20, ID++));
        }
        auto selection = skemo::ZNShapeSelection::create(state, center);
        selection->setDelegate(&editor);
        editor.stage->addSubview(selection);
        selection->addToSelection(moving);
        selection->initializePosition();
        bool back = false;
        for (auto _ : st) {
            selection->setTranslation({back ? -10.0f : 10.0f, 0.0f});
            back = !back;
        }
        st.SetLabel(std::to_string(selected) + " selected, " + std::to_string(2 * selected) + " connections, " +
                    std::to_string(others) + " others");
        selection->clearSelection();
        selection->removeFromSuperview();
    }
    skemo::ItemDocument::setCurrent(nullptr);
}
BENCHMARK(BM_MoveSelectionOneStep)
    ->Args({50, 0})
    ->Args({50, 5000})
    ->Args({150, 0})
    ->Args({500, 0})
    ->Args({500, 5000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
