// Bad input to skemo-tool, as a new user gives it: every case gets one line on standard error that says what
// failed and why, a non-zero status, and leaves every file as it was.

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tool/ToolFixture.h"

namespace {

// What a case changes around the tool for the length of its run: nothing; the standard documents folder (under
// XDG_DATA_HOME, which does not exist yet) instead of the test's; or an address space too small for a large
// picture. The tool inherits both from the test.
enum class Setting { plain, standardFolder, smallMemory };

// AddressSanitizer reserves far more address space than the small setting leaves, so under it the tool could not
// even start; those cases are left to the other builds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKEMO_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SKEMO_UNDER_ADDRESS_SANITIZER)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

class Arranged {
public:
    Arranged(Setting setting, const std::string& dataHome) : _setting(setting) {
        if (setting == Setting::standardFolder) {
            if (const char* documents = std::getenv("SKEMO_DOCUMENTS")) _documents = documents;
            ::unsetenv("SKEMO_DOCUMENTS");
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        } else if (setting == Setting::smallMemory) {
            ::getrlimit(RLIMIT_AS, &_limit);
            struct rlimit small = _limit;
            small.rlim_cur = 1500ull << 20;
            ::setrlimit(RLIMIT_AS, &small);
        }
    }
    ~Arranged() {
        if (_setting == Setting::standardFolder) {
            ::unsetenv("XDG_DATA_HOME");
            ::setenv("SKEMO_DOCUMENTS", _documents.c_str(), 1);
        } else if (_setting == Setting::smallMemory) {
            ::setrlimit(RLIMIT_AS, &_limit);
        }
    }
    Arranged(const Arranged&) = delete;
    Arranged& operator=(const Arranged&) = delete;

private:
    Setting _setting;
    std::string _documents;
    struct rlimit _limit {};
};

class ToolErrorsTest : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        for (const char* name : {"Plan", "Taken", "Broken", "Odd"}) {
            ASSERT_EQ(run("docs " + documents() + " create " + name).status, 0) << name;
        }
        // A store that is not one, and a stored text that is not UTF-8.
        std::ofstream(path("docs/.data/Broken.smp/data.smd"), std::ios::binary) << std::string(20000, 'x');
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path("docs/.data/Odd.smp/data.smd").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE SMDocumentProperties SET backgroundImageName = CAST(x'41ff42' AS TEXT)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        std::ofstream(path("bad.smdz"), std::ios::binary) << "not an exchange file";
        std::filesystem::create_directories(path("folder"));
        std::filesystem::create_directories(path("empty"));
    }
};

}  // namespace

TEST_F(ToolErrorsTest, BadInputGetsOneLineAStatusAndChangesNothing) {
    const std::string docs = "docs " + documents() + " ";
    const std::string inPlan = documents() + " --doc Plan";
    const std::string folder = "'" + path("folder") + "'";
    const std::string huge = "[[1e400, 2]]";
    const std::string route = R"({"items": [{"kind": "circle", "position": [1e309, 0], "size": [4, 4]},
                                            {"kind": "circle", "position": [9, 9], "size": [5, 5]}]})";
    struct Case {
        std::string args;
        std::string input;
        int status;
        std::string message;       // a part of the one line on standard error; none when status is 0
        std::size_t outLines = 0;  // lines on standard output
        Setting setting = Setting::plain;
    };
    const Case cases[] = {
        // Numbers beyond a double and folders as input files; --jsonl goes on with the next line.
        {"recognize", huge, 1, "recognize: <stdin>: a number is too large"},
        {"stroke " + inPlan, huge, 1, "stroke: <stdin>: a number is too large"},
        {"route", route, 1, "route: a number is too large"},
        {"recognize --jsonl", "[[1e309, 2], [3, 4]]\n[[0, 0], [10, 0]]\n", 1, "line 1: a number is too large", 2},
        {"recognize " + folder, "", 1, "is a folder, not a file"},
        {"recognize --jsonl " + folder, "", 1, "is a folder, not a file"},
        {"stroke " + inPlan + " " + folder, "", 1, "is a folder, not a file"},
        {"route " + folder, "", 1, "is a folder, not a file"},
        {docs + "dump Odd", "", 1, "the stored text of SMDocumentProperties backgroundImageName is not UTF-8"},
        // The libraries' lines stay out; the tool's line says what failed and why.
        {docs + "import '" + path("bad.smdz") + "'", "", 1, "could not import"},
        {docs + "dump Broken", "", 1, "could not open Broken: cannot read the store"},
        {"stroke " + documents() + " --doc Broken", "[[0, 0], [10, 0]]", 1, "is not a Skemo store"},
        {"render " + documents() + " --doc Broken --out '" + path("b.png") + "'", "", 1, "could not open Broken"},
        // A new collection lists nothing; a missing or mistyped documents folder is one clear error.
        {"docs --documents '" + path("empty") + "' list", "", 0, ""},
        {"docs list", "", 0, "", 0, Setting::standardFolder},
        {"docs --documents '" + path("missing") + "' list", "", 1, "no documents folder"},
        {"docs --documents '" + path("mistyped/docs") + "' create Plan", "", 1, "no documents folder"},
        {"stroke --documents '" + path("missing") + "' --doc Plan", "[[0, 0], [10, 0]]", 1, "no documents folder"},
        // Names: why each is refused.
        {docs + "create 'a\tb'", "", 1, "control character (a tab)"},
        {docs + "create 'a\nb'", "", 1, "control character (a newline)"},
        {docs + "rename Plan 'x\ny'", "", 1, "control character (a newline)"},
        {docs + "create a.b", "", 1, "cannot hold the character ."},
        {docs + "rename Plan 'a±b'", "", 1, "cannot hold the character ±"},
        {docs + "create 'a?'", "", 1, "cannot hold the character ?"},
        {docs + "create " + std::string(251, 'n'), "", 1, "at most 250 bytes"},
        {docs + "create Taken", "", 1, "exists already"},
        {docs + "rename Plan Taken", "", 1, "exists already"},
        // A stroke whose item would be stored at infinity is refused; so is a picture too large for memory.
        {"stroke " + inPlan, "[[-3.3e38, -3.3e38], [3.4e38, 3.4e38]]", 1, "would not be finite"},
        {"render " + inPlan + " --size 16384x16384 --out '" + path("big.png") + "'", "", 1, "MB of memory", 0,
         Setting::smallMemory},
    };
    for (const Case& c : cases) {
        if (kAddressSanitizer && c.setting == Setting::smallMemory) continue;
        const auto before = snapshot();
        const Arranged arranged(c.setting, path("xdg"));
        const ToolLines result = run(c.args, c.input);
        EXPECT_EQ(result.status, c.status) << c.args;
        EXPECT_EQ(result.out.size(), c.outLines) << c.args;
        if (c.status == 0) {
            EXPECT_TRUE(result.err.empty()) << c.args << ": " << (result.err.empty() ? "" : result.err[0]);
        } else {
            ASSERT_EQ(result.err.size(), 1u) << c.args;
            EXPECT_EQ(result.err[0].rfind("skemo-tool ", 0), 0u) << result.err[0];
            EXPECT_NE(result.err[0].find(c.message), std::string::npos) << c.args << ": " << result.err[0];
        }
        EXPECT_TRUE(snapshot() == before) << c.args << ": the files changed";
    }
}

// With --verbose the libraries' own lines come first, then the tool's.
TEST_F(ToolErrorsTest, VerboseShowsTheLibrariesLines) {
    const ToolLines quiet = run("docs " + documents() + " dump Broken");
    const ToolLines verbose = run("--verbose docs " + documents() + " dump Broken");
    EXPECT_EQ(quiet.err.size(), 1u);
    ASSERT_GT(verbose.err.size(), 1u);
    EXPECT_EQ(verbose.err[0].rfind("skemo: ", 0), 0u) << verbose.err[0];
    EXPECT_EQ(verbose.err.back().rfind("skemo-tool docs: could not open Broken", 0), 0u) << verbose.err.back();
}
