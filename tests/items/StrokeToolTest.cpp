// skemo-tool stroke from the outside: the stroke lands in the document as an item and stays there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "model/document/SMDocument.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRunner.h"

namespace {

// The standard error text is dropped here; the test that has to read a refusal's message calls
// runTool itself and keeps the whole ToolRun.
struct Result {
    int status;
    std::string out;
};

class StrokeToolTest : public ::testing::Test {
protected:
    // Writes one closed stroke as a JSON array of points: a circle of radius 60 about (300, 250).
    // The loop runs to 40 inclusive, so the 41st point falls back on the first, up to rounding,
    // and closes the curve.
    void SetUp() override {
        std::ofstream circle(_root / "circle.json");
        circle << '[';
        for (int i = 0; i <= 40; ++i) {
            const double a = 2 * std::numbers::pi * i / 40;
            // The comma goes before the point and is left out for i = 0, which keeps the array
            // valid JSON. For i = 0 the point is (360, 250), for i = 10 it is (300, 310).
            circle << (i ? "," : "") << '[' << 300 + 60 * std::cos(a) << ',' << 250 + 60 * std::sin(a) << ']';
        }
        circle << ']';
    }

    Result tool(const std::string& arguments) {
        const ToolRun run = runTool(arguments);
        return {run.status, run.out};
    }
    // Ends in a space so that callers can append the next argument directly.
    std::string documents() const { return "--documents '" + _root.path() + "' "; }
    std::string circle() const { return "'" + (_root / "circle.json") + "'"; }

    // SQLite's file change counter (big-endian at offset 24 of the header), which every committed write
    // transaction of a rollback-journal store moves on by one.
    std::uint32_t changeCounter(const std::string& ID) const {
        std::ifstream store(_root / (".data/" + ID + ".smp/data.smd"), std::ios::binary);
        // Zeroed first, so a store that cannot be opened reads as counter 0 both times and the
        // check for before + 1 fails instead of comparing leftover memory. The size of 28 is
        // offset 24 plus the counter's four bytes.
        unsigned char bytes[28] = {};
        store.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        // The most significant byte comes first: bytes 0, 0, 1, 2 give 258.
        return std::uint32_t{bytes[24]} << 24 | std::uint32_t{bytes[25]} << 16 | std::uint32_t{bytes[26]} << 8 |
               bytes[27];
    }

    TemporaryFolder _root;
};

}  // namespace

TEST_F(StrokeToolTest, AStrokeBecomesAStoredItemOfTheDocument) {
    ASSERT_EQ(tool("docs " + documents() + "create Plan").status, 0);
    // The stroke is given in view coordinates and stored in document coordinates: the offset is
    // subtracted, then the result is divided by the scale. The centre (300, 250) becomes ((300 -
    // 100) / 2, (250 - 50) / 2) = (100, 100), and the item's scale is 1 / 2 = 0.5.
    const Result drawn = tool("stroke " + documents() + "--doc Plan --scale 2 --position 100,50 " + circle());
    ASSERT_EQ(drawn.status, 0);
    EXPECT_NE(drawn.out.find("\"className\":\"ZNShapeEllipseModel\""), std::string::npos) << drawn.out;
    EXPECT_NE(drawn.out.find("\"position\":[100.0,100.0]"), std::string::npos) << drawn.out;
    EXPECT_NE(drawn.out.find("\"scale\":0.5"), std::string::npos) << drawn.out;

    // One stroke is one save, with the item's sequence number in it.
    const std::uint32_t before = changeCounter("Plan");
    // With recognition off the same circle stays a freehand shape instead of becoming an ellipse.
    const Result again = tool("stroke " + documents() + "--doc Plan --recognition off " + circle());
    EXPECT_EQ(changeCounter("Plan"), before + 1);
    EXPECT_NE(again.out.find("\"className\":\"ZNShapeCustomModel\""), std::string::npos) << again.out;
    // The tool prints compact JSON, with no space after the colon, while the dump below puts one
    // there; the search strings have to follow each form.
    EXPECT_NE(again.out.find("\"ID\":2"), std::string::npos) << again.out;

    const Result dump = tool("docs " + documents() + "dump Plan");
    EXPECT_NE(dump.out.find("\"entity\": \"ZNShapeEllipseModel\""), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"entity\": \"ZNShapeCustomModel\""), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"seqn\": 2"), std::string::npos) << dump.out;
}

TEST_F(StrokeToolTest, BadInputIsRefusedAndWritesNothing) {
    ASSERT_EQ(tool("docs " + documents() + "create Plan").status, 0);
    // Status 1 stands for input that cannot be used, such as an unknown document or a malformed
    // stroke file; status 2 stands for a faulty command line.
    EXPECT_EQ(tool("stroke " + documents() + "--doc Missing " + circle()).status, 1);
    EXPECT_EQ(tool("stroke " + documents() + "--doc Plan --scale 0 " + circle()).status, 2);
    EXPECT_EQ(tool("stroke " + documents() + circle()).status, 2);  // no --doc
    // The second point lacks its y. The stream is a temporary, so the file is flushed and closed
    // at the end of this statement, before the tool reads it.
    std::ofstream(_root / "bad.json") << "[[1, 2], [3]]";
    EXPECT_EQ(tool("stroke " + documents() + "--doc Plan '" + (_root / "bad.json") + "'").status, 1);
    // Looks at the document after the whole series of refusals, so an item left by any one of them
    // would show here.
    const Result dump = tool("docs " + documents() + "dump Plan");
    EXPECT_EQ(dump.out.find("ZNShape"), std::string::npos) << dump.out;
}

TEST_F(StrokeToolTest, WritersOfOneDocumentTakeTurnsAndNeverShareAnID) {
    ASSERT_EQ(tool("docs " + documents() + "create Plan").status, 0);
    // Four tools at once: each waits for the one before it, and each item gets an ID of its own.
    std::vector<std::thread> writers;
    // Sized before the threads start and never resized, so the reference each thread holds to its
    // own element stays valid.
    std::vector<ToolRun> runs(4);
    for (auto& run : runs)
        writers.emplace_back(
            [&] { run = runTool("stroke " + documents() + "--doc Plan --recognition off " + circle()); });
    // The results may be read only after the joins, since the threads write them without a lock.
    for (auto& writer : writers) writer.join();
    for (const ToolRun& run : runs) EXPECT_EQ(run.status, 0) << run.err;
    const std::string dump = tool("docs " + documents() + "dump Plan").out;
    for (int ID = 1; ID <= 4; ++ID) {
        // The trailing comma ends the number, so that ID 1 is not found inside 10.
        const std::string key = "\"ID\": " + std::to_string(ID) + ",";
        const std::size_t first = dump.find(key);
        EXPECT_NE(first, std::string::npos) << ID;
        // A second hit would mean that two writers got the same ID. If the first search failed,
        // npos + 1 wraps to 0 and this simply searches from the start again.
        EXPECT_EQ(dump.find(key, first + 1), std::string::npos) << ID;
    }

    // A document open for writing here is refused to the tool with a clear error, after a short wait.
    ::setenv("SKEMO_DOCUMENTS", _root.path().c_str(), 1);
    {
        // Holds the document open until the end of this block; the tool's success after the block
        // depends on the handle being gone by then.
        auto open = skemo::SMDocument::documentWithID("Plan");
        ASSERT_TRUE(open);
        const ToolRun refused = runTool("stroke " + documents() + "--doc Plan " + circle());
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("open for writing elsewhere"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(tool("stroke " + documents() + "--doc Plan " + circle()).status, 0);
}
