// Opening a large document as a whole: the store opened, every item fetched and woken with its outline, and each
// connection joined to its two ends, as loading into the editor does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/ColorObject.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "model/ZNStyle.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentItems.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "recognition/core/ZNGeomShape.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace skemo;

// Gives the attributes common to every kind of shape. The caller adds the geometry its kind needs
// (points, half axes, radius or rectangle) before the model object is created from the dictionary.
base::Dictionary itemSource(geom::Point centre, bool closed, std::uint32_t shapeType, int i) {
    base::Dictionary source;
    source[ItemKey::position] = pointValue(centre);
    source[ItemKey::closed] = base::Value(closed);
    source[ItemKey::shapeType] = base::Value(shapeType);
    source[ItemKey::lineWidth] = base::Value(2.0f);
    source[ItemKey::strokeColor] = ColorObject::value(gfx::Color::rgb(0.2f, 0.3f, 0.5f));
    source[ItemKey::fillColor] = ColorObject::value(gfx::Color::rgb(0.85f, 0.9f, 1.0f));
    source[ItemKey::textColor] = ColorObject::value(gfx::Color::black());
    source[ItemKey::fontName] = base::Value(std::string("Helvetica"));
    source[ItemKey::fontSize] = base::Value(15.0f);
    // Only even i carries a text, so in shape() the cases 0, 2, 4 and 6 have one.
    if (i % 2 == 0) source[ItemKey::innerText] = base::Value("Step " + std::to_string(i));
    return source;
}

std::shared_ptr<ZNStyle> shadowStyle() {
    auto style = std::make_shared<ZNStyle>();
    style->setFillShadow(std::make_shared<ZNShadow>());
    return style;
}

std::shared_ptr<ZNStyle> gradientStyle() {
    auto style = std::make_shared<ZNStyle>();
    auto gradient = std::make_shared<ZNGradient>();
    // Both lists are filled in place through references, colour k belonging to location k, and
    // updateGradient() follows once they are complete.
    gradient->colors() = {gfx::Color::rgb(1, 0.8f, 0.4f), gfx::Color::rgb(0.9f, 0.3f, 0.2f)};
    gradient->locations() = {0.0f, 1.0f};
    gradient->updateGradient();
    style->setFillGradient(gradient);
    return style;
}

// One shape of a drawing, its kind taken in turn: boxes and diamonds, ellipses, circles, free curves and text.
std::shared_ptr<ZNShapeModelObject> shape(int i, geom::Point at) {
    // Out of every eight shapes two are rectangles, one a diamond, two ellipses, and one each a
    // circle, a free curve and a text box. With 800 shapes that makes 200, 100, 200, 100, 100 and
    // 100.
    switch (i % 8) {
        case 0:
        case 1: {
            auto source = itemSource(at, true, ShapeTypeRectangle, i);
            // The corners are given around the origin; where the shape stands on the canvas comes
            // from the position that itemSource() stored.
            source[ItemKey::points] = PointsArrayObject::value(
                ZNPointsArray(std::vector<geom::Point>{{-40, -25}, {40, -25}, {40, 25}, {-40, 25}}));
            return ZNShapePolygonModel::createWithObject(base::DictionarySource(source));
        }
        case 2: {
            auto source = itemSource(at, true, ShapeTypePolygon, i);
            source[ItemKey::points] =
                PointsArrayObject::value(ZNPointsArray(std::vector<geom::Point>{{0, -30}, {45, 0}, {0, 30}, {-45, 0}}));
            return ZNShapePolygonModel::createWithObject(base::DictionarySource(source));
        }
        case 3:
        case 4: {
            auto source = itemSource(at, true, ShapeTypeEllipse, i);
            source[ItemKey::a] = base::Value(40.0f);
            source[ItemKey::b] = base::Value(24.0f);
            return ZNShapeEllipseModel::createWithObject(base::DictionarySource(source));
        }
        case 5: {
            auto source = itemSource(at, true, ShapeTypeCircle, i);
            source[ItemKey::radius] = base::Value(28.0f);
            return ZNShapeCircleModel::createWithObject(base::DictionarySource(source));
        }
        case 6: {
            std::vector<geom::Point> points;
            // Dividing by 23 lets the 24 points reach both ends, x = -45 and x = 45, over about
            // one full wave. Adding i shifts the phase, so the curves differ from one another.
            for (int k = 0; k < 24; ++k) {
                const float t = static_cast<float>(k) / 23.0f;
                points.push_back({-45 + 90 * t, 20 * std::sin(6.28f * t + static_cast<float>(i))});
            }
            auto source = itemSource(at, false, ShapeTypeFreeCurve, i);
            source[ItemKey::points] = PointsArrayObject::value(ZNPointsArray(points));
            return ZNShapeCustomModel::createWithObject(base::DictionarySource(source));
        }
        default: {
            auto source = itemSource(at, true, ShapeTypeTextBox, i);
            source[ItemKey::rect] = rectValue({-50, -15, 100, 30});
            // Replaces the visible fill and stroke that itemSource() put in.
            source[ItemKey::fillColor] = ColorObject::value(gfx::Color::clear());
            source[ItemKey::strokeColor] = ColorObject::value(gfx::Color::clear());
            return ZNShapeTextBoxModel::createWithObject(base::DictionarySource(source));
        }
    }
}

// A saved document of `count` items: shapes on a grid 120 points apart, a third of them shadowed and a third
// with a gradient, and one connection for every four shapes between neighbours in a row, a quarter of them
// labelled. Every item's sequence number is its ID, as a save leaves it.
void makeDocument(const std::string& ID, int count) {
    MainObject::sharedMainObject().resetToDefaults();
    auto document = SMDocument::documentWithID(ID);
    // Nothing is reported here; the benchmark finds out by itself when it opens the document or
    // counts its items.
    if (!document) return;
    // Undo registration and automatic commits are switched off before the first item is made, so
    // building thousands of items records no undo steps and the saving is left to the one commit()
    // at the end.
    document->undoManager()->disableUndoRegistration();
    document->disableAutoCommit();
    // Nothing below hands the items to the document, so it has to be the current one before the
    // first of them is created.
    SMDocument::setCurrentDocument(document);
    MainObject::sharedMainObject().setConnectionStyle(ConnectionStyleElbow);
    const auto shadowed = shadowStyle();
    const auto graded = gradientStyle();
    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
    std::uint32_t nextID = 1;
    // Numbers shapes and connections from one counter, in the order they are made. The connection
    // loop also ends by this counter, so each item must be placed exactly once.
    auto place = [&](const std::shared_ptr<ZNShapeModelObject>& item) {
        item->setID(nextID);
        item->setSeqn(nextID);
        item->setZPosition(static_cast<float>(nextID));
        ++nextID;
    };
    const int columns = 100;
    // For a count of 1000 this gives 800 shapes, which leaves nextID at 801; the second loop then
    // adds 200 connections until nextID passes 1000.
    const int shapes = count * 4 / 5;
    for (int i = 0; i < shapes; ++i) {
        auto item = shape(
            i, {60.0f + 120.0f * static_cast<float>(i % columns), 60.0f + 120.0f * static_cast<float>(i / columns)});
        // Each shape gets its own copy, so that no two items share a style object. Those with i %
        // 3 == 2 stay without one.
        if (i % 3 == 0) item->setStyle(shadowed->copy());
        if (i % 3 == 1) item->setStyle(graded->copy());
        place(item);
        items.push_back(item);
    }
    for (int c = 0; nextID <= static_cast<std::uint32_t>(count); ++c) {
        const int from = (c * 4) % shapes;
        // The neighbour must lie in the same row: 100 is joined to 101, but a shape in the last
        // column, such as 99, would be joined to 98, as 100 starts the next row.
        const int to = from % columns == columns - 1 ? from - 1 : from + 1;
        auto connection = ZNShapeConnectionModel::createWithObj1(items[from], items[to]);
        place(connection);
        if (c % 4 == 0) connection->setInnerText(std::string("yes"));
        connection->update();
    }
    // 800 shapes in rows of 100 give 8 + 1 rows, so a canvas of 12000 by 1080. The extra row takes
    // in a partly filled last one. It is set before the commit, while the document is still
    // current.
    MainObject::sharedMainObject().setCanvasSize({120.0f * columns, 120.0f * static_cast<float>(shapes / columns + 1)});
    document->commit();
    SMDocument::setCurrentDocument(nullptr);
}

// The document is made once; every iteration then opens it anew, with the loader standing in as
// its renderer to collect the items.
void BM_OpenDocument(benchmark::State& state) {
    const TemporaryDocumentsFolder folder;
    const int count = static_cast<int>(state.range(0));
    makeDocument("Big", count);
    // Lets work that makeDocument() left on the main run loop finish here, so that it cannot fall
    // into the first timed opening.
    base::RunLoop::main().runUntilIdle();
    std::size_t opened = 0;
    for (auto _ : state) {
        auto document = SMDocument::documentWithID("Big");
        if (!document) {
            state.SkipWithError("the document did not open");
            break;
        }
        SMDocument::setCurrentDocument(document);
        SMDocumentItems loader(document.get(), 1000001);
        document->setRenderer(&loader);
        // render() has to come before joinConnections(): a connection can only be joined to ends
        // that are already loaded.
        document->render();
        loader.joinConnections();
        // Taken before the cleanup empties the loader. It is compared with the full count after
        // the loop, so connections are expected in it as well as shapes.
        opened = loader.shapeCount();
        state.PauseTiming();
        // Taking the document down is not timed. The loader is a local that was built on the
        // document's bare pointer and serves as its renderer, so the two are parted first, then
        // the items are dropped, then the document. Draining the run loop last keeps leftovers out
        // of the next opening.
        document->setRenderer(nullptr);
        SMDocument::setCurrentDocument(nullptr);
        loader.items.clear();
        loader.connections.clear();
        document.reset();
        base::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    if (opened != static_cast<std::size_t>(count)) state.SkipWithError("not every item was loaded");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
