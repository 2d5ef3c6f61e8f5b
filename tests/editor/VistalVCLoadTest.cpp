// Loading on the load queue as the organizer does it, what a save and a reload show, new documents and the bytes of
// the export formats.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "controls/progress/ZNProgressReport.h"
#include "editor/VistalVC.h"
#include "export/format/ZNExportFormat.h"
#include "model/ZNBackground.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Gzip.h"
#include "platform/graphics/Image.h"
#include "recognition/ZNCanvas.h"
#include "tests/editor/EditorFixture.h"

using skemo::SMDocument;

namespace {

// The editor with its load queue on a real thread, so that a load runs beside the main loop.
class ThreadedEditorTest : public EditorTest {
protected:
    ThreadedEditorTest() : EditorTest(ui::HeadlessDriver::Options{.inlineQueues = false}) {}

    // Opens the document on the load queue and turns the main loop until the completion is back, at most 10 s.
    bool openOnLoadQueue(const std::string& ID) {
        std::atomic<bool> done{false};
        bool loaded = false;
        editor->loadQueue().async([&] {
            auto document = SMDocument::documentWithID(ID);
            editor->loadDocument(document, base::DispatchQueue::main(), [&](bool result) {
                loaded = result;
                done = true;
            });
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            // The main thread takes MainObject's lock meanwhile, as a gesture reading the canvas size does.
            (void)state().canvasSize();
            driver.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!done) {
            // A load that never comes back is stuck against the main thread; nothing after it can run.
            ADD_FAILURE() << "the load did not finish";
            std::abort();
        }
        return loaded;
    }
};

// Whether two pictures have the same size and, pixel for pixel, the same colours.
bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(ThreadedEditorTest, ALoadOnTheLoadQueueChangesViewsOnlyOnTheMainThreadAndReportsProgressToTheEnd) {
    // A canvas size other than the default makes the load change MainObject's locked canvas size on its own
    // thread; the editor's reaction lays out layers, which the thread checks would stop anywhere but on the main
    // thread.
    std::vector<geom::Point> squares;
    for (int i = 0; i < 40; ++i)
        squares.push_back({100.0f + 40.0f * static_cast<float>(i % 20), 100.0f + 300.0f * static_cast<float>(i / 20)});
    writeDocument("Busy", squares, version("2.1"), {1600, 1200}, 0.5f, {0, 0}, false);
    float lastProgress = -1.0f;
    auto progress = base::NotificationCenter::defaultCenter().addObserver(
        skemo::ProgressTickNotification, [&](const base::Notification& n) { lastProgress = n.object.floatValue(); });

    ASSERT_TRUE(openOnLoadQueue("Busy"));
    driver.pump();

    EXPECT_EQ(editor->shapes()->count(), 40u);
    EXPECT_EQ(state().canvasSize(), geom::Size(1600, 1200));
    EXPECT_FLOAT_EQ(lastProgress, 1.0f);
    // The layers were laid out for the loaded canvas.
    const geom::Size shown = editor->shapesCALayer()->superlayer()->bounds().size;
    EXPECT_NEAR(shown.width, 1600 * state().canvasScale(), 1.0f);
    EXPECT_NEAR(shown.height, 1200 * state().canvasScale(), 1.0f);
    // The main thread holds the document and its items again.
    editor->shapes()->objectAtIndex(0)->setLocked(true);
    EXPECT_TRUE(editor->shapes()->objectAtIndex(0)->locked());
}

TEST_F(EditorTest, ADocumentSavedClosedAndLoadedAgainLooksTheSame) {
    writeDocument("Plan", {{200, 200}, {420, 260}, {300, 700}}, version("2.1"), {1024, 1024}, 0.5f);
    ASSERT_TRUE(open("Plan"));
    editor->shapes()->objectAtIndex(1)->setInnerText(std::string("Hello"));
    editor->changeBackground(skemo::ZNBackground::backgroundWithColor(gfx::Color::rgb(1.0f, 0.95f, 0.8f)));
    driver.pump();
    const auto before = driver.renderWindow();
    ASSERT_TRUE(before);

    editor->closeDocument();
    driver.pump();
    ASSERT_TRUE(open("Plan"));
    driver.pump();
    const auto after = driver.renderWindow();
    ASSERT_TRUE(after);
    EXPECT_TRUE(samePixels(*before, *after));
    if (const char* out = std::getenv("SKEMO_EDITOR_PICTURE")) {
        if (auto png = after->pngData()) base::Files::writeAtomically(out, *png);
    }
}

TEST_F(EditorTest, ANewDocumentIsDatedWhenUnnamedAndSavesTheOneBefore) {
    writeDocument("Plan", {{200, 200}}, version("2.1"));
    ASSERT_TRUE(open("Plan"));
    editor->shapes()->objectAtIndex(0)->setPosition({250, 250});

    editor->newDocumentNamed(std::string());
    driver.pump();
    ASSERT_TRUE(editor->document());
    EXPECT_EQ(editor->document()->ID().rfind("Document_", 0), 0u);
    EXPECT_EQ(editor->shapes()->count(), 0u);
    EXPECT_TRUE(services.called("organizer.addNoteByDate " + editor->document()->ID() + " 0"));
    const auto properties = editor->document()->properties();
    EXPECT_EQ(properties->userInfo().at("version").stringValue(), "2.1");

    // The document before was saved on the way.
    editor->closeDocument();
    EXPECT_EQ(editor->document(), nullptr);
    ASSERT_TRUE(open("Plan"));
    EXPECT_EQ(editor->shapes()->objectAtIndex(0)->position(), geom::Point(250, 250));
}

TEST_F(EditorTest, ExportFormatsGiveTheirBytes) {
    writeDocument("Plan", {{200, 200}, {400, 400}}, version("2.1"));
    ASSERT_TRUE(open("Plan"));

    const auto pdf = editor->dataForFormat(skemo::ExportFormatTypePDF);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(services.called("exporter.exportPDFWithSize 1024x1024 2 items Plan"));

    // Pictures are 2048 points wide and as high as the stage's proportions ask.
    const geom::Size shown = editor->canvas()->frame().size;
    const auto png = editor->dataForFormat(skemo::ExportFormatTypePNG);
    ASSERT_TRUE(png);
    const auto picture = gfx::Image::decode(*png);
    ASSERT_TRUE(picture);
    const int expectedHeight = static_cast<int>(std::round(2048.0f * shown.height / shown.width));
    // The picture keeps the canvas's proportions within that box.
    EXPECT_LE(picture->pixelWidth(), 2048);
    EXPECT_LE(picture->pixelHeight(), expectedHeight);
    EXPECT_TRUE(picture->pixelWidth() == 2048 || picture->pixelHeight() == expectedHeight);
    const auto jpeg = editor->dataForFormat(skemo::ExportFormatTypeJPEG);
    ASSERT_TRUE(jpeg && jpeg->size() > 2);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);

    const auto exchange = editor->dataForFormat(skemo::ExportFormatTypeSMDZ);
    ASSERT_TRUE(exchange);
    EXPECT_TRUE(base::Gzip::isCompressed(*exchange));
    EXPECT_TRUE(defaults.boolForKey("successfullExit"));

    EXPECT_FALSE(editor->dataForFormat(skemo::ExportFormatTypePhotoLibraryMovie));
}
