// End-to-end runs of `skemo-tool recognize`: exit status, standard output and standard error.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// A run of the tool with its standard output and error split into lines.
struct LineRun {
    // No test expects -1, so a LineRun that was never filled in can't pass for a finished run.
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Leaving `input` out gives the tool empty standard input, which suits runs that name a fixture
// file.
LineRun runToolLines(const std::string& args, const std::string& input = "") {
    const ToolRun run = runTool(args, input);
    return {run.status, linesOf(run.out), linesOf(run.err)};
}

// A relative path, so the fixtures are found only when the tool's working directory is the one
// that holds `tests`.
const std::string kFixtures = "tests/recognition_core/fixtures/";

}  // namespace

TEST(SkemoToolTest, HandDrawnShapesComeBackAsTheirTypes) {
    struct Case {
        const char* file;
        std::vector<int> types;
    };
    // The circle may come back as either of two types; the other two strokes must give exactly
    // one.
    for (const Case& c : {Case{"circle.json", {1, 10}}, Case{"rectangle.json", {4}}, Case{"triangle.json", {5}}}) {
        const LineRun run = runToolLines("recognize " + kFixtures + c.file);
        ASSERT_EQ(run.status, 0) << c.file;
        ASSERT_EQ(run.out.size(), 1u) << c.file;
        EXPECT_TRUE(run.err.empty()) << c.file;
        // ordered_json keeps the keys in the order the tool wrote them, so the comparison below
        // also pins their order. Plain json would sort them and put "a" first.
        const auto shape = nlohmann::ordered_json::parse(run.out[0]);
        std::vector<std::string> keys;
        for (const auto& item : shape.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"type", "closed", "center", "a", "b", "rotation", "elements"}));
        EXPECT_NE(std::find(c.types.begin(), c.types.end(), shape["type"].get<int>()), c.types.end()) << c.file;
        EXPECT_TRUE(shape["closed"].get<bool>());
        // Must stop the test here: indexing an empty array through a const json value is
        // undefined.
        ASSERT_FALSE(shape["elements"].empty());
        EXPECT_EQ(shape["elements"][0][0], 0);  // the outline starts with a move
        for (const auto& element : shape["elements"]) {
            const int kind = element[0].get<int>();
            // Each element is a pair of kind and point list. Kind 3 carries three points and any
            // other kind exactly one, so an element without points fails.
            EXPECT_EQ(element[1].size(), kind == 3 ? 3u : 1u);
        }
    }
}

TEST(SkemoToolTest, OptionsReachTheEngine) {
    // The same fixture comes back closed as type 1 or 10 by default, so type 100 and an open
    // outline show that the option took effect.
    const LineRun off = runToolLines("recognize --recognition off " + kFixtures + "circle.json");
    ASSERT_EQ(off.status, 0);
    const auto open = nlohmann::json::parse(off.out.at(0));
    EXPECT_EQ(open["type"], 100);
    EXPECT_FALSE(open["closed"].get<bool>());

    // The `-` stands for standard input. The stroke ends 4 units from its start and is still
    // reported closed, unlike the run with recognition off.
    const LineRun freeCurve = runToolLines("recognize --mode=0 -", "[[0, 0], [200, 0], [200, 120], [0, 120], [0, 4]]");
    ASSERT_EQ(freeCurve.status, 0);
    const auto curve = nlohmann::json::parse(freeCurve.out.at(0));
    EXPECT_EQ(curve["type"], 100);
    EXPECT_TRUE(curve["closed"].get<bool>());

    // With no file argument the tool reads standard input too. The object form needs one timestamp
    // per point, here three of each.
    const LineRun timed =
        runToolLines("recognize", R"({"points": [[0, 0], [50, 0], [100, 0]], "timestamps": [0, 0.1, 0.2]})");
    ASSERT_EQ(timed.status, 0);
    EXPECT_EQ(nlohmann::json::parse(timed.out.at(0))["type"], 6);
}

// Every line is answered; bad lines get an error object, a line on standard error naming them, and status 1.
TEST(SkemoToolTest, JsonLinesAnswerEveryLineAndReportTheBadOnes) {
    const std::string input =
        "[[0, 0], [100, 0]]\n"
        "not json\n"
        "[[0, 0], [1, \"a\"]]\n"
        "\n"
        "[]\n"
        "{\"points\": [[0, 0], [1, 1]], \"timestamps\": [0]}\n"
        "{\"timestamps\": [0]}\n"
        "[[10, 10]]\n";
    const LineRun run = runToolLines("recognize --jsonl", input);
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.out.size(), 7u);
    EXPECT_EQ(nlohmann::json::parse(run.out[0])["type"], 6);
    EXPECT_EQ(nlohmann::json::parse(run.out[6])["type"], 6);
    const int badLines[] = {2, 3, 5, 6, 7};
    ASSERT_EQ(run.err.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Answers keep the input order, so the five errors sit at out[1] to out[5], just after the
        // first good result.
        const auto error = nlohmann::json::parse(run.out[size_t(i + 1)]);
        ASSERT_TRUE(error.contains("error")) << run.out[size_t(i + 1)];
        const std::string line = "line " + std::to_string(badLines[i]) + ":";
        // rfind with position 0 tests for a prefix. On standard error the line number may stand
        // anywhere in the message.
        EXPECT_EQ(error["error"].get<std::string>().rfind(line, 0), 0u) << error;
        EXPECT_NE(run.err[size_t(i)].find(line), std::string::npos) << run.err[size_t(i)];
    }
}

TEST(SkemoToolTest, BadInputAndBadUsageFailClearly) {
    struct Case {
        std::string args;
        std::string input;
        int status;
        std::string message;
    };
    // Status 1 means bad input and 2 bad usage. Points and timestamps are counted from 0, text
    // lines from 1. 1e39 fits a double but exceeds the largest float, about 3.4e38, so that point
    // is refused.
    const Case cases[] = {
        {"recognize", "[[0, 0],\n [1, 2]\n nope]", 1, "not valid JSON at line 3"},
        {"recognize", "[[0, 0], [1e39, 2]]", 1, "point 1"},
        {"recognize", "[]", 1, "no points"},
        {"recognize", "{\"points\": [[1, 2]], \"timestamps\": [\"x\"]}", 1, "timestamp 0"},
        {"recognize /nonexistent/stroke.json", "", 1, "cannot open /nonexistent/stroke.json"},
        {"recognize --mode x", "", 2, "--mode takes a whole number"},
        {"recognize --recognition maybe", "", 2, "--recognition takes on or off"},
        {"recognize --frobnicate", "", 2, "unknown option --frobnicate"},
        {"unheard-of", "", 2, "unknown command"},
    };
    for (const Case& c : cases) {
        const LineRun run = runToolLines(c.args, c.input);
        EXPECT_EQ(run.status, c.status) << c.args << " / " << c.input;
        // Without --jsonl an error leaves standard output empty; no error object is written.
        EXPECT_TRUE(run.out.empty()) << c.args;
        ASSERT_FALSE(run.err.empty()) << c.args;
        EXPECT_NE(run.err[0].find(c.message), std::string::npos) << run.err[0];
        // Usage errors within `recognize` add its usage as a second line. The unknown command also
        // exits with 2, but only its first line is checked.
        if (c.status == 2 && c.args.starts_with("recognize")) {
            ASSERT_EQ(run.err.size(), 2u);
            EXPECT_EQ(run.err[1].rfind("usage: skemo-tool recognize ", 0), 0u) << run.err[1];
        }
    }
}
