/*
 * Exports drawings through Exporter and reads the PDF back with separate PDF tools, so the result
 * is not judged by the code that wrote it. exportTo() writes the bytes to a temporary folder and
 * returns the path, which goes to pdfInfo() for the document information or to pdfPage() for
 * pixels. The canvas size lives in the shared MainObject, so tests that check the page's
 * proportions set it before they export.
 */
#include <gtest/gtest.h>

#include "export/Exporter.h"
#include "model/ZNBackground.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "tests/support/ItemsFixture.h"
#include "tests/support/PDFTools.h"
#include "tests/support/TemporaryFolder.h"

using skemo::Exporter;
using skemo::MainObject;
using skemo::ZNBackground;

namespace {

class ExporterTest : public ItemsTest {
protected:
    static MainObject& state() { return MainObject::sharedMainObject(); }

    // Builds a new Exporter for each call and moves the items into it. The path is returned even
    // when no bytes came back; the failure is recorded by then, and no file has been written.
    std::string exportTo(const std::string& name, std::vector<skemo::ZNShapeModelObjectPtr> items, geom::Size size,
                         const ZNBackground& background, const base::Dictionary& parameters) {
        Exporter exporter(std::move(items), state());
        auto bytes = exporter.exportPDFWithSize(size, background, parameters);
        EXPECT_TRUE(bytes);
        const std::string path = folder / name;
        if (bytes) base::Files::writeAtomically(path, *bytes);
        return path;
    }

    static skemo::ZNShapeModelObjectPtr square(geom::Point centre, float side) {
        // The corners are relative to the centre: a side of 100 gives h = 50 and corners from -50
        // to 50 on both axes.
        const float h = side / 2;
        auto item = skemo::ZNShapePolygonModel::createWithObject(
            base::DictionarySource(shapeSource(centre, {{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true)));
        item->setStrokeColor(gfx::Color::black());
        item->setFillColor(gfx::Color::rgb(0, 0, 1));
        return item;
    }

    TemporaryFolder folder;
};

TEST_F(ExporterTest, ThePageKeepsTheCanvasAspectAndCarriesTheDocumentInformation) {
    state().setCanvasSize({1000, 500});
    auto background = ZNBackground::backgroundWithColor(gfx::Color::white());
    base::Dictionary parameters{{"title", "Diagram 7"}};
    const auto info = pdfInfo(exportTo("a.pdf", {square({500, 250}, 100)}, {768, 1024}, *background, parameters));
    ASSERT_FALSE(info.empty()) << "pdfinfo could not read the PDF";
    EXPECT_EQ(info.at("Pages"), "1");
    // The canvas is fitted into the requested 768 by 1024: the smaller factor is 768 / 1000 =
    // 0.768, and 500 * 0.768 = 384.
    EXPECT_EQ(info.at("Page size").substr(0, 14), "768 x 384 pts");
    EXPECT_EQ(info.at("Title"), "Diagram 7");
    EXPECT_EQ(info.at("Creator"), "Skemo");
    EXPECT_EQ(info.at("Author"), "Skemo");
    EXPECT_EQ(info.at("Subject"), "Skemo Document");
}

TEST_F(ExporterTest, WithoutATitleTheCurrentDocumentsIDIsTheTitleAndGivenEntriesWin) {
    TemporaryDocumentsFolder documents;
    auto current = skemo::SMDocument::documentWithID("Current 3");
    ASSERT_TRUE(current);
    skemo::SMDocument::setCurrentDocument(current);
    auto background = ZNBackground::backgroundWithColor(gfx::Color::white());
    base::Dictionary parameters{{"author", "Ann"}, {"subject", "Plans"}};
    const auto info = pdfInfo(exportTo("b.pdf", {}, {1024, 768}, *background, parameters));
    EXPECT_EQ(info.at("Title"), "Current 3");
    EXPECT_EQ(info.at("Author"), "Ann");
    EXPECT_EQ(info.at("Subject"), "Plans");
    EXPECT_EQ(info.at("Creator"), "Skemo");
    // The current document is kept outside this test, so it is cleared before the temporary
    // documents folder goes away.
    skemo::SMDocument::setCurrentDocument(nullptr);
}

TEST_F(ExporterTest, AnEmptyDrawingIsOnePageShowingItsBackgroundAndItemsAreDrawnWhereTheyLie) {
    state().setCanvasSize({1000, 500});
    auto background = ZNBackground::backgroundWithColor(gfx::Color::rgb(1, 0, 0));
    const auto empty = pdfPage(exportTo("empty.pdf", {}, {1000, 500}, *background, {}));
    ASSERT_EQ(empty.width, 1000);
    ASSERT_EQ(empty.height, 500);
    // Opposite corners are sampled to show that the background reaches across the whole page.
    EXPECT_EQ(empty.pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(empty.pixel(990, 490), 0xFF0000u);

    // The square lies in the top left quarter, so the page is not drawn upside down.
    const auto drawn = pdfPage(exportTo("drawn.pdf", {square({200, 100}, 100)}, {1000, 500}, *background, {}));
    ASSERT_EQ(drawn.width, 1000);
    // Blue is the lowest byte, and 0.8 * 255 = 204 = 0xCC. On an upside-down page the square would
    // lie around y = 400, leaving plain red with no blue here.
    EXPECT_EQ(drawn.pixel(200, 100) & 0xFFu, 0xCCu) << std::hex << drawn.pixel(200, 100);  // the fill, 80 % opaque
    EXPECT_EQ(drawn.pixel(200, 100) >> 8 & 0xFFu, 0u);
    // This is the square's centre mirrored along both axes, so a page flipped both ways would show
    // the fill here.
    EXPECT_EQ(drawn.pixel(800, 400), 0xFF0000u);
}

}  // namespace
