/*
 * Runs the docs and render command line tools on a temporary documents folder and checks their
 * exit status, printed text and written files. The commands in the first test build on each other:
 * the names made by create, duplicate, import and rename decide which later commands succeed.
 * Status 1 stands for a request that could not be carried out, 2 for arguments the tool does not
 * accept.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/DocumentsFolder.h"
#include "tests/support/ToolRunner.h"

namespace {

struct Result {
    int status;
    std::string out;
};

class DocsToolTest : public DocumentsFolder {
protected:
    Result docs(const std::string& arguments) {
        const ToolRun run = runTool("docs --documents '" + root() + "' " + arguments);
        return {run.status, run.out};
    }
};

}  // namespace

TEST_F(DocsToolTest, CommandsPrintTheirResultAndFailuresExitWithOne) {
    EXPECT_EQ(docs("create Plan").out, "Plan\n");
    EXPECT_EQ(docs("duplicate Plan").out, "Plan-1\n");
    const Result list = docs("list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out.substr(0, 5), "Plan\t");
    EXPECT_NE(list.out.find("\nPlan-1\t20"), std::string::npos);

    const Result exported = docs("export Plan");
    ASSERT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out, path("Plan.smdz") + "\n");
    // The exit status of gzip -t shows that the export is an intact gzip file; the gzip program
    // must be installed where the test runs.
    EXPECT_EQ(std::system(("gzip -t '" + path("Plan.smdz") + "'").c_str()), 0);
    EXPECT_EQ(docs("export Plan").status, 1);  // exists; needs --force
    EXPECT_EQ(docs("export Plan --force").status, 0);
    // Plan and Plan-1 are both taken by now, so the imported copy gets the next free number.
    EXPECT_EQ(docs("import '" + path("Plan.smdz") + "'").out, "Plan-2\n");
    EXPECT_EQ(docs("rename Plan-2 Trip").out, "Trip\n");

    struct Failure {
        const char* arguments;
        int status;
    };
    // Trip and Plan exist at this point, so renaming or creating onto them fails instead of
    // picking a numbered name as duplicate and import do. The last entry gives no command at all.
    for (const Failure& f : {Failure{"rename Plan Trip", 1}, Failure{"delete Nope", 1}, Failure{"duplicate Nope", 1},
                             Failure{"create Plan", 1}, Failure{"import /nonexistent.smdz", 1},
                             Failure{"frobnicate", 2}, Failure{"", 2}}) {
        const Result r = docs(f.arguments);
        EXPECT_EQ(r.status, f.status) << f.arguments;
        EXPECT_EQ(r.out, "") << f.arguments;
    }
    const Result dumped = docs("dump Plan");
    EXPECT_EQ(dumped.status, 0);
    EXPECT_NE(dumped.out.find("\"entity\": \"SMDocumentProperties\""), std::string::npos);
    EXPECT_NE(dumped.out.find("\"canvasPositionString\": \"{0, 0}\""), std::string::npos);
    EXPECT_EQ(docs("dump Nope").status, 1);
    EXPECT_EQ(docs("delete Trip").out, "Trip\n");
}

TEST_F(DocsToolTest, RenderWritesTheDocumentsPicture) {
    ASSERT_EQ(docs("create Plan").status, 0);
    auto render = [&](const std::string& arguments) {
        return runTool("render --documents '" + root() + "' " + arguments).status;
    };
    auto head = [&](const std::string& file) {
        std::ifstream in(path(file), std::ios::binary);
        // The buffer starts as four zero bytes, so a file that is absent or too short gives a
        // mismatch and not a crash.
        std::string bytes(4, '\0');
        in.read(bytes.data(), 4);
        return bytes;
    };
    EXPECT_EQ(render("--doc Plan --size 300x225 --out '" + path("p.png") + "'"), 0);
    EXPECT_EQ(head("p.png"), "\x89PNG");
    EXPECT_EQ(render("--doc Plan --size 300x225 --out '" + path("p.jpg") + "'"), 0);
    EXPECT_EQ(head("p.jpg").substr(0, 2), "\xFF\xD8");
    // No size is given here, yet the status is 1 and not 2, so leaving it out is not an argument
    // error. The same holds for the gif case below, where the file extension is what gets refused.
    EXPECT_EQ(render("--doc Nope --out '" + path("n.png") + "'"), 1);
    EXPECT_EQ(render("--doc Plan --size 0x10 --out '" + path("n.png") + "'"), 2);
    EXPECT_EQ(render("--doc Plan --out '" + path("n.gif") + "'"), 2);
}
