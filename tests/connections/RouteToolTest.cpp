// Runs `skemo-tool route` itself, as scripts and people use it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/ToolRunner.h"

namespace {

// Feeds the JSON text to the route subcommand and returns its exit status, output and error text,
// which the tests check separately.
ToolRun route(const std::string& input) { return runTool("route", input); }

// Both arguments are pasted in as raw JSON text, so they must already be valid JSON: an object for
// the connection and an array of points for the hits. The item centres are 400 apart across and
// 300 down, so the route is not the level case that the next test uses.
std::string twoItems(const std::string& connection, const std::string& hits = "[]") {
    return R"({"items": [{"kind": "rectangle", "position": [50, 50], "size": [100, 100]},
                         {"kind": "ellipse", "position": [450, 350], "size": [120, 80]}],
               "connection": )" +
           connection + R"(, "hits": )" + hits + "}";
}

}  // namespace

TEST(RouteToolTest, RoutesEveryStyle) {
    for (int style = 0; style <= 5; ++style) {
        // The tail arrow has to be asked for, since without a style the tail comes back empty. The
        // one hit point lies far outside both items, so a single false is expected whatever the
        // style.
        const ToolRun run = route(twoItems(
            R"({"style": )" + std::to_string(style) + R"(, "filletRadius": 40, "tailArrowStyle": 2, "text": "a"})",
            "[[1000, -1000]]"));
        ASSERT_EQ(run.status, 0) << style << run.err;
        const auto out = nlohmann::json::parse(run.out);
        EXPECT_EQ(out["style"], style);
        ASSERT_FALSE(out["route"].empty()) << style;
        EXPECT_EQ(out["route"][0][0], 0) << "a route starts with a move";
        EXPECT_FALSE(out["head"].empty()) << style;
        EXPECT_FALSE(out["tail"].empty()) << style;
        EXPECT_EQ(out["frame"].size(), 4u);
        EXPECT_GT(out["textFrame"][2].get<double>(), 10.0) << style;
        EXPECT_TRUE(out["textRotation"].is_number());
        EXPECT_EQ(out["hits"], nlohmann::json::array({false})) << style;
    }
}

TEST(RouteToolTest, DefaultsHitsAndStrokeItems) {
    // Level items with the defaults: a straight arc from edge to edge, hit beside its middle.
    const ToolRun run = route(R"({"items": [{"kind": "rectangle", "position": [50, 50], "size": [100, 100]},
                                            {"kind": "rectangle", "position": [350, 50], "size": [100, 100]}],
                                  "hits": [[200, 69], [200, 71]]})");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["style"], 1);
    // The first item spans 0 to 100 across, so the route starts 2.5 beyond its right edge, level
    // with the centres at y = 50.
    EXPECT_EQ(out["route"][0][1][0], nlohmann::json::array({102.5, 50}));
    EXPECT_EQ(out["tail"], nlohmann::json::array());
    // The points lie 19 and 21 from the line y = 50, so the reach of a hit at the middle must end
    // between those distances.
    EXPECT_EQ(out["hits"], nlohmann::json::array({true, false}));

    // An item drawn as a stroke goes through recognition.
    const ToolRun stroke = route(R"({"items": [{"points": [[0, 0], [25, 0], [50, 0], [75, 0], [100, 0], [100, 25],
                                     [100, 50], [100, 75], [100, 100], [75, 100], [50, 100], [25, 100], [0, 100],
                                     [0, 75], [0, 50], [0, 25], [0, 0]]},
                                     {"kind": "custom", "position": [400, 50], "size": [80, 60]}],
                                     "connection": {"style": 0}})");
    ASSERT_EQ(stroke.status, 0) << stroke.err;
    const auto strokeOut = nlohmann::json::parse(stroke.out);
    // The free curve's quadratic pieces are crossed: the head's tip sits 2.5 short of its left side, which the
    // smoothed curve keeps within about a point of the stroke's leftmost point at 360.
    const auto& head = strokeOut["head"];
    double tipX = 0;
    // The head points right, towards the second item, so its tip is the largest x among its
    // points. Each element is a pair whose second entry is the point list.
    for (const auto& element : head) {
        for (const auto& p : element[1]) tipX = std::max(tipX, p[0].get<double>());
    }
    // The custom item's left side is at 400 - 40 = 360, which puts the tip near 357.5. The
    // accepted range is 357 to 359.
    EXPECT_NEAR(tipX, 358.0, 1.0);
}

TEST(RouteToolTest, BadInputIsReported) {
    // From the unknown kind onwards each input has two items and one thing wrong, so a failure
    // points at one check.
    const char* inputs[] = {
        "not json",
        R"({"items": []})",
        R"({"items": [{"kind": "blob", "position": [0, 0], "size": [1, 1]}, {"kind": "circle", "position": [9, 9], "size": [5, 5]}]})",
        R"({"items": [{"kind": "circle", "position": [0, 0], "size": [-1, 1]}, {"kind": "circle", "position": [9, 9], "size": [5, 5]}]})",
        R"({"items": [{"kind": "circle", "position": [0, 0], "size": [4, 4]}, {"kind": "circle", "position": [9, 9], "size": [5, 5]}], "connection": {"lineWidth": 0}})",
        R"({"items": [{"kind": "circle", "position": [0, 0], "size": [4, 4]}, {"kind": "circle", "position": [9, 9], "size": [5, 5]}], "connection": {"style": -1}})",
        R"({"items": [{"kind": "circle", "position": [0, 0], "size": [4, 4]}, {"kind": "circle", "position": [9, 9], "size": [5, 5]}], "hits": [[1]]})",
    };
    for (const char* input : inputs) {
        const ToolRun run = route(input);
        EXPECT_EQ(run.status, 1) << input;
        // A failed run must leave the output empty, so that a script cannot take part of an answer
        // for a route.
        EXPECT_TRUE(run.out.empty()) << input;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(run.err.rfind("skemo-tool route: ", 0), 0u) << input << run.err;
    }
}
