// The renderer's hot paths: the display pass after one item moves among many (which must fit a 120 Hz frame),
// a full redraw of a busy drawing, and export pictures with their encoding.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/ZNArrayController.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeRendererDelegate.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"
#include "tests/support/MemoryDocument.h"

namespace {

using skemo::ZNShapeModelObjectPtr;

// The editor's side of the renderer: its list and a stage layer of the visible area at display scale 2.
class Stage : public skemo::ZNShapeRendererDelegate {
public:
    Stage() {
        layer->setBounds({0, 0, 1024, 768});
        layer->setContentsScale(2.0f);
    }
    // Both accessors hand out raw pointers while the stage keeps ownership, so a stage must
    // outlive its renderer. The benchmarks declare the stage first, which makes it the later of
    // the two to be destroyed.
    skemo::ZNArrayController* itemsForRenderer(skemo::ZNShapeRenderer&) override { return list.get(); }
    ui::Layer* layerForRenderer(skemo::ZNShapeRenderer&) override { return layer.get(); }

    std::shared_ptr<skemo::ZNArrayController> list = std::make_shared<skemo::ZNArrayController>();
    std::shared_ptr<ui::Layer> layer = ui::Layer::create();
};

base::Dictionary source(geom::Point position, const std::vector<geom::Point>& points, bool closed) {
    base::Dictionary d;
    d[skemo::ItemKey::position] = skemo::pointValue(position);
    d[skemo::ItemKey::closed] = base::Value(closed);
    d[skemo::ItemKey::points] = skemo::PointsArrayObject::value(skemo::ZNPointsArray(points));
    return d;
}

ZNShapeModelObjectPtr box(geom::Point centre, float side) {
    // The corners are offsets from the centre, not canvas positions: a side of 30 gives h = 15 and
    // corners from -15 to 15 around the item's position.
    const float h = side / 2;
    auto item = skemo::ZNShapePolygonModel::createWithObject(
        base::DictionarySource(source(centre, {{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true)));
    item->setStrokeColor(gfx::Color::rgb(0.2f, 0.3f, 0.5f));
    item->setFillColor(gfx::Color::rgb(0.85f, 0.9f, 1.0f));
    return item;
}

// Items on a grid 40 points apart, as many columns as fit a canvas that grows to hold them.
std::vector<ZNShapeModelObjectPtr> gridOfItems(int count, int columns) {
    std::vector<ZNShapeModelObjectPtr> items;
    for (int i = 0; i < count; ++i) {
        // Integer remainder and division give column and row. With 64 columns, item 69 is in
        // column 5 of row 1, centred at (230, 70). Boxes of side 30 on a pitch of 40 leave gaps of
        // 10.
        items.push_back(box(
            {30.0f + 40.0f * static_cast<float>(i % columns), 30.0f + 40.0f * static_cast<float>(i / columns)}, 30));
    }
    return items;
}

// The items live in a document of their own, with undo that nobody runs.
struct Setting {
    Setting() {
        // The main object is shared by the whole process, so settings left by an earlier
        // benchmark, such as its canvas size or connection style, are reset before anything is
        // built. A benchmark's own settings must therefore come after its Setting.
        skemo::MainObject::sharedMainObject().resetToDefaults();
        document->undoManager()->disableUndoRegistration();
        skemo::ItemDocument::setCurrent(document);
    }
    ~Setting() { skemo::ItemDocument::setCurrent(nullptr); }
    // Declaration order matters here: the loop refers to the clock, and the undo manager takes
    // pointers to the loop and the center, so each is built before its user and destroyed after
    // it.
    base::VirtualClock clock;
    base::RunLoop loop{clock};
    base::NotificationCenter center;
    std::shared_ptr<MemoryDocument> document =
        std::make_shared<MemoryDocument>(std::make_shared<base::UndoManager>(&loop, &center));
};

void BM_DisplayAfterMovingOneItem(benchmark::State& st) {
    Setting setting;
    const int count = static_cast<int>(st.range(0));
    const int columns = 64;
    auto& state = skemo::MainObject::sharedMainObject();
    // The height follows the row count: 100 items give 100 / 64 + 1 = 2 rows and a height of 120,
    // and 4000 items give 63 rows and 2560. The width stays 2600.
    state.setCanvasSize({40.0f * columns + 40.0f, 40.0f * static_cast<float>(count / columns + 1) + 40.0f});
    Stage stage;
    skemo::ZNShapeRenderer renderer(&stage, skemo::MainObject::sharedMainObject());
    renderer.setItems(stage.list);
    const auto items = gridOfItems(count, columns);
    for (const auto& item : items) stage.list->addItem(item);
    // Displays the newly added items before timing starts, so that the loop measures the pass
    // after one move and not the first drawing.
    stage.layer->displayIfNeeded();
    // Index 69 exists even in the smallest run of 100 items, and has neighbours to its left, right
    // and above. Moved 12 to the right, the box crosses the gap of 10 and overlaps the next one by
    // 2.
    const auto& moved = items[static_cast<std::size_t>(columns + 5)];
    bool back = false;
    for (auto _ : st) {
        const geom::Point p = moved->position();
        // Alternating the direction keeps the item between x = 230 and x = 242, however many
        // iterations run.
        moved->setPosition({p.x + (back ? -12.0f : 12.0f), p.y});
        back = !back;
        stage.layer->displayIfNeeded();
    }
    st.SetLabel(std::to_string(count) + " items");
}
BENCHMARK(BM_DisplayAfterMovingOneItem)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A thousand items of every drawing feature: labels, fill shadows, gradients and connections between
// neighbours, on a 1024 × 768 canvas.
std::vector<ZNShapeModelObjectPtr> mixedDrawing() {
    std::vector<ZNShapeModelObjectPtr> items;
    // The two styles are prototypes. Items with i % 3 == 0 get a copy of the shadowed one, those
    // with 1 a copy of the graded one, and the rest keep the style they were made with.
    auto shadowed = std::make_shared<skemo::ZNStyle>();
    shadowed->setFillShadow(std::make_shared<skemo::ZNShadow>());
    auto graded = std::make_shared<skemo::ZNStyle>();
    auto gradient = std::make_shared<skemo::ZNGradient>();
    gradient->colors() = {gfx::Color::rgb(1, 0.8f, 0.4f), gfx::Color::rgb(0.9f, 0.3f, 0.2f)};
    gradient->locations() = {0.0f, 1.0f};
    // Colours and locations are assigned through references, so the update is called once both are
    // in place.
    gradient->updateGradient();
    graded->setFillGradient(gradient);
    skemo::MainObject::sharedMainObject().setConnectionStyle(skemo::ConnectionStyleElbow);
    ZNShapeModelObjectPtr previous;
    for (int i = 0; i < 750; ++i) {
        auto item = box({20.0f + 38.0f * static_cast<float>(i % 27), 20.0f + 38.0f * static_cast<float>(i / 27)}, 26);
        item->setID(static_cast<std::uint32_t>(i + 1));
        if (i % 3 == 0) item->setStyle(shadowed->copy());
        if (i % 3 == 1) item->setStyle(graded->copy());
        if (i % 2 == 0) item->setInnerText(std::string("Step"));
        items.push_back(item);
        // Skipping every third box links them in runs of three, such as 2-3-4 and 5-6-7. Box 599
        // brings the list to 999 and box 600 to 1000, so no connection is made from there on.
        if (previous && items.size() < 1000 && i % 3 != 2) {
            auto connection = skemo::ZNShapeConnectionModel::createWithObj1(previous, item);
            previous->addConnection(connection, nullptr);
            item->addConnection(connection, nullptr);
            // Updated only after both ends have been given the connection.
            connection->update();
            items.push_back(connection);
        }
        previous = item;
    }
    // The loop leaves 1149 entries, of which 601 boxes and 399 connections stay. The tail cut off
    // holds only unconnected boxes, so no kept connection loses an end. Taking the minimum stops
    // resize from padding a shorter list with null pointers.
    items.resize(std::min<std::size_t>(items.size(), 1000));
    return items;
}

void BM_FullRedrawOfMixedItems(benchmark::State& st) {
    Setting setting;
    Stage stage;
    skemo::ZNShapeRenderer renderer(&stage, skemo::MainObject::sharedMainObject());
    renderer.setItems(stage.list);
    for (const auto& item : mixedDrawing()) stage.list->addItem(item);
    for (auto _ : st) {
        // Requests the redraw anew in each iteration, so that the display call that follows has
        // the whole drawing to do.
        renderer.redraw();
        stage.layer->displayIfNeeded();
    }
    st.SetLabel(std::to_string(stage.list->count()) + " items");
}
BENCHMARK(BM_FullRedrawOfMixedItems)->Unit(benchmark::kMillisecond);

// A renderer of its own over the mixed drawing, as the export makes one.
struct Exporting {
    // The setting comes first because its reset must precede the drawing, which chooses the elbow
    // style. The items go straight to the renderer, and the stage's own list stays empty.
    Setting setting;
    Stage stage;
    skemo::ZNShapeRenderer renderer{&stage, skemo::MainObject::sharedMainObject()};
    Exporting() { renderer.setItems(mixedDrawing()); }
};

void BM_ExportPicture2048(benchmark::State& st) {
    Exporting exporting;
    for (auto _ : st) benchmark::DoNotOptimize(exporting.renderer.renderInImageForSize({2048, 2048}, nullptr));
}
BENCHMARK(BM_ExportPicture2048)->Unit(benchmark::kMillisecond);

void BM_EncodeExportPicture(benchmark::State& st) {
    Exporting exporting;
    // Drawn once outside the loop, so only the encoding is timed.
    const auto picture = exporting.renderer.renderInImageForSize({2048, 2048}, nullptr);
    const bool jpeg = st.range(0) != 0;
    for (auto _ : st) {
        if (jpeg) {
            benchmark::DoNotOptimize(skemo::ZNShapeRenderer::jpegDataForPicture(*picture, nullptr));
        } else {
            benchmark::DoNotOptimize(picture->pngData());
        }
    }
    st.SetLabel(jpeg ? "JPEG" : "PNG");
}
BENCHMARK(BM_EncodeExportPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The export as a whole: the picture drawn and encoded as PNG, with the encoded size as a counter.
void BM_ExportPictureAsPNG(benchmark::State& st) {
    Exporting exporting;
    std::size_t bytes = 0;
    for (auto _ : st) {
        const auto picture = exporting.renderer.renderInImageForSize({2048, 2048}, nullptr);
        // A missing picture also becomes an empty result, so the one check below covers both
        // drawing and encoding.
        const auto png = picture ? picture->pngData() : std::nullopt;
        if (!png) {
            st.SkipWithError("the picture was not made");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        bytes = png->size();
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportPictureAsPNG)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which has to be a global function, hence its place outside the unnamed namespace.
BENCHMARK_MAIN();
