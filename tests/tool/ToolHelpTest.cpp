// What skemo-tool tells a new user: help for every command, and listings that say what they did.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tool/ToolFixture.h"

namespace {

using ToolHelpTest = ToolFixture;

// Each line gets its newline back, the last one too, so a search can match text that spans several
// lines.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    return text;
}

}  // namespace

TEST_F(ToolHelpTest, EveryCommandAnswersHelpWithItsOptionsAndFormats) {
    struct Case {
        const char* command;
        std::vector<const char*> mentions;
    };
    // Each command is paired with phrases its help has to contain. They are matched literally,
    // spaces and quotes included, so rewording the help means changing them here too.
    const Case cases[] = {
        {"docs", {"--documents DIR", "download FILE", "MOVED", "DELETED", "templates", "± §"}},
        {"recognize", {"--mode N", "(default 1)", "free curve", "\"timestamps\"", "100 free curve", "3 cubic"}},
        {"render", {"--size WxH", "fits within", "(default 2048x1536)", "real size"}},
        {"route", {"\"items\"", "\"filletRadius\"", "textRotation", "hits"}},
        {"stroke", {"--doc ID", "--scale S", "--position X,Y", "(point - offset) / zoom"}},
    };
    for (const Case& c : cases) {
        // Both ways of asking must print the same lines, so the phrases need checking in only one
        // of them.
        const ToolLines asked = run(std::string(c.command) + " --help");
        const ToolLines helped = run(std::string("help ") + c.command);
        EXPECT_EQ(asked.status, 0) << c.command;
        EXPECT_TRUE(asked.err.empty()) << c.command;
        EXPECT_EQ(asked.out, helped.out) << c.command;
        ASSERT_FALSE(asked.out.empty()) << c.command;
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test. The trailing space keeps a longer command name from passing.
        EXPECT_EQ(asked.out[0].rfind(std::string("usage: skemo-tool ") + c.command + " ", 0), 0u) << asked.out[0];
        const std::string text = joined(asked.out);
        for (const char* mention : c.mentions)
            EXPECT_NE(text.find(mention), std::string::npos) << c.command << ": " << mention;
    }
    EXPECT_EQ(run("help").status, 0);
    // Help for a command that does not exist is an error with status 2, while plain help succeeds.
    EXPECT_EQ(run("help frobnicate").status, 2);
}

TEST_F(ToolHelpTest, OptionsTakeTheirValueAfterAnEqualsSign) {
    // The quotes are for the shell and may sit in the middle of a word, so the tool sees one
    // argument with the equals sign in it.
    const std::string documents = "--documents='" + path("docs") + "'";
    EXPECT_EQ(run("docs " + documents + " create Plan").status, 0);
    // Three points make one stroke, answered by a single line.
    EXPECT_EQ(run("recognize --mode=0 --recognition=off", "[[0, 0], [50, 30], [100, 0]]").out.size(), 1u);
    EXPECT_EQ(run("stroke " + documents + " --doc=Plan --scale=2 --position=10,20", "[[0, 0], [100, 0]]").status, 0);
    const ToolLines picture = run("render " + documents + " --doc=Plan --size=400x300 --out='" + path("p.png") + "'");
    ASSERT_EQ(picture.status, 0) << joined(picture.err);
    // The picture fits within the size asked, keeping the canvas's proportions, and says its real size.
    ASSERT_EQ(picture.out.size(), 1u);
    int width = 0, height = 0;
    const std::string size = picture.out[0].substr(picture.out[0].rfind(' ') + 1);
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << picture.out[0];
    // One side has to reach its limit exactly and the other must stay within its own: 225x300
    // passes by its height, 400x200 by its width, while 200x150 fails as needlessly small.
    EXPECT_TRUE((width == 400 && height <= 300) || (height == 300 && width <= 400)) << size;
    // A value given to --jsonl is refused with status 2.
    EXPECT_EQ(run("recognize --jsonl=yes").status, 2);
}

TEST_F(ToolHelpTest, TemplatesSayWhatWasInstalledAndDumpsShowStyles) {
    // The trailing space lets each subcommand be appended directly.
    const std::string docs = "docs " + documents() + " ";
    ASSERT_EQ(run(docs + "create Plan").status, 0);
    const ToolLines installed = run(docs + "templates");
    ASSERT_EQ(installed.status, 0);
    EXPECT_EQ(installed.out, (std::vector<std::string>{"Org Chart", "Network", "Mind Map", "Flow Chart"}));
    EXPECT_TRUE(run(docs + "templates").out.empty());  // all there already

    // list shows the same order: oldest first, the templates after the document made before them.
    std::vector<std::string> listed;
    // The title is the text before the first tab; a line without a tab would be kept whole.
    for (const auto& line : run(docs + "list").out) listed.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(listed, (std::vector<std::string>{"Plan", "Org Chart", "Network", "Mind Map", "Flow Chart"}));

    const std::string dumped = joined(run(docs + "dump 'Flow Chart'").out);
    // A style that carries nothing but its class name must not be dumped. The search includes the
    // exact line breaks and indentation, so a change to the dump's layout would make this check
    // pass without testing anything.
    EXPECT_EQ(dumped.find("{\n          \"object\": \"ZNStyle\"\n        }"), std::string::npos);
    EXPECT_NE(dumped.find("\"contents\": {"), std::string::npos);
}
