// A document's picture made outside the editor stacks its items as the editor does.

#include <gtest/gtest.h>

#include <string>

#include "model/MainObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/graphics/Image.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ItemsFixture.h"
#include "tests/support/ToolRunner.h"

using namespace skemo;

namespace {

class PictureOrderTest : public DocumentsFolder {
protected:
    void TearDown() override {
        SMDocument::setCurrentDocument(nullptr);
        MainObject::sharedMainObject().resetToDefaults();
        DocumentsFolder::TearDown();
    }
};

ZNShapeModelObjectPtr filledSquare(geom::Point at, const gfx::Color& fill, float z) {
    auto item = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource(at, {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}, true)));
    item->setFillColor(fill);
    item->setStrokeColor(fill);
    item->setZPosition(z);
    return item;
}

}  // namespace

TEST_F(PictureOrderTest, TheItemWithTheHigherZPositionIsOnTopWhateverTheStoreOrder) {
    {
        auto document = SMDocument::documentWithID("Stack");
        ASSERT_TRUE(document);
        SMDocument::setCurrentDocument(document);
        // Stored first but brought to the front: the red square must cover the blue one where they overlap.
        ASSERT_TRUE(filledSquare({200, 200}, gfx::Color::rgb(1, 0, 0), 2));
        ASSERT_TRUE(filledSquare({230, 200}, gfx::Color::rgb(0, 0, 1), 1));
        ASSERT_TRUE(document->commit());
        SMDocument::setCurrentDocument(nullptr);
    }
    const std::string out = path("stack.png");
    const ToolRun run = runTool("render --documents '" + root() + "' --doc Stack --size 1024x768 --out '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    auto picture = gfx::Image::fromFile(out);
    ASSERT_TRUE(picture);
    // The picture holds the canvas; find the overlap by colour along the row through both squares.
    int red = 0, blue = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            const auto p = picture->pixel(x, y);
            if (p.a < 250) continue;
            if (p.r > 200 && p.b < 50) ++red;
            if (p.b > 200 && p.r < 50) ++blue;
        }
    }
    // Red is whole (80 x 80 points); blue shows only its 30-point strip beside it.
    ASSERT_GT(red, 0);
    EXPECT_GT(red, 2 * blue);
}
