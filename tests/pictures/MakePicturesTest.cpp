// The renderer on a small manifest of its own: it renders at both scales, only what changed on a second run,
// removes what the manifest dropped, and refuses a faulty manifest with the line at fault.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics/Image.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch tree and drives the renderer as a separate process, judging it by exit
// status, printed text and the files it leaves. A test writes its own manifest before the first
// run(). The out and cache folders survive between runs within one test, which is what lets a
// second run be compared with the first.
class MakePictures : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("skemo-make-pictures-" + std::to_string(::getpid()));
        // The path depends only on the process id, so a tree left by an aborted run with the same
        // id could still be there, and its cache and output would spoil the counts of a first run.
        fs::remove_all(root);
        fs::create_directories(root / "pictures" / "states");
        fs::create_directories(root / "resources");
        fs::copy_file(fs::path(SKEMO_SOURCE_DIR) / "resources" / "Styles.plist", root / "resources" / "Styles.plist");
        fs::copy_file(fs::path(SKEMO_SOURCE_DIR) / "resources" / "Settings Styles.plist",
                      root / "resources" / "Settings Styles.plist");
        write("pictures/common.css", ".ink { fill: #000000; }\n");
        write("pictures/states/high.css", ".ink { fill: #ff0000; }\n");
        write("pictures/square.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
              "<rect class=\"ink\" width=\"10\" height=\"10\"/></svg>\n");
        write("pictures/dot.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
              "<circle class=\"ink\" cx=\"5\" cy=\"5\" r=\"2\"/></svg>\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next run() starts. An existing file is replaced, but its folder must already exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    // Runs the renderer; answers its exit status and keeps what it printed.
    int run() {
        // The quotes keep a temporary path with spaces as one argument, and 2>&1 brings error
        // messages into the same pipe as normal output.
        const std::string command = std::string(MAKE_PICTURES_PATH) + " '" + (root / "pictures/manifest").string() +
                                    "' '" + (root / "resources").string() + "' '" + (root / "out").string() + "' '" +
                                    (root / "cache").string() + "' 2>&1";
        // Without this, text from an earlier run could satisfy a later check, and the check for an
        // empty output would fail.
        output.clear();
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = pclose(pipe);
        // pclose gives a wait status, not an exit code. A renderer ended by a signal answers -1,
        // which matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root;
    std::string output;
};

constexpr const char* kHeader = "stylesheet common.css\nstate _high states/high.css\n";

TEST_F(MakePictures, RendersBothScalesAndStatesThenOnlyWhatChanged) {
    // Three variants, square, square_high and stack, at two scales make the 6 pictures expected
    // below.
    write("pictures/manifest", std::string(kHeader) + "square 12x8 square.svg _high\nstack 20x20 square.svg+dot.svg\n");
    ASSERT_EQ(run(), 0) << output;
    EXPECT_NE(output.find("rendered 6 of 6"), std::string::npos) << output;
    const auto plain = gfx::Image::fromFile((root / "out/square@2x.png").string(), 2.0f);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixelWidth(), 24);
    EXPECT_EQ(plain->pixelHeight(), 16);
    const auto high = gfx::Image::fromFile((root / "out/square_high.png").string());
    ASSERT_TRUE(high);
    // The state's stylesheet recolours the same drawing; the square fits the picture's height, centred.
    EXPECT_EQ(high->pixel(6, 4).r, 255);
    // The 10x10 drawing shrinks to 8x8 in a 12x8 picture and starts at x = 2, so pixel (6, 4) lies
    // inside the square.
    EXPECT_EQ(gfx::Image::fromFile((root / "out/square.png").string())->pixel(6, 4).r, 0);

    ASSERT_EQ(run(), 0) << output;
    EXPECT_EQ(output, "") << "nothing changed, so nothing is rendered";

    // Only stack uses the dot, so its two scales are the 2 of 6.
    write("pictures/dot.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
          "<circle class=\"ink\" cx=\"5\" cy=\"5\" r=\"4\"/></svg>\n");
    ASSERT_EQ(run(), 0) << output;
    EXPECT_NE(output.find("rendered 2 of 6"), std::string::npos) << "only the picture that uses the dot";

    write("pictures/states/high.css", ".ink { fill: #00ff00; }\n");
    ASSERT_EQ(run(), 0) << output;
    EXPECT_NE(output.find("rendered 2 of 6"), std::string::npos) << "only the highlighted square";
}

TEST_F(MakePictures, APictureTheManifestDropsIsRemoved) {
    write("pictures/manifest", std::string(kHeader) + "square 12x8 square.svg _high\ndot 10x10 dot.svg\n");
    ASSERT_EQ(run(), 0) << output;
    // Shows the file was there first, so that its absence later means it was removed.
    ASSERT_TRUE(fs::exists(root / "out/square_high@2x.png"));
    write("pictures/manifest", std::string(kHeader) + "dot 10x10 dot.svg\n");
    ASSERT_EQ(run(), 0) << output;
    EXPECT_FALSE(fs::exists(root / "out/square.png"));
    EXPECT_FALSE(fs::exists(root / "out/square_high@2x.png"));
    EXPECT_TRUE(fs::exists(root / "out/dot@2x.png"));
}

TEST_F(MakePictures, AFaultyManifestIsRefusedWithTheLineAtFault) {
    const struct {
        const char* line;
        // Matched as a substring, so whatever is printed before the line number does not matter.
        const char* says;
    } cases[] = {
        {"square 12 square.svg", ":3: bad size 12"},
        {"square 0x8 square.svg", ":3: bad size 0x8"},
        {"square 12x8 missing.svg", ":3: no source missing.svg"},
        {"square 12x8 ../square.svg", ":3: bad source ../square.svg"},
        {"square 12x8 square.svg _pressed", ":3: unknown state _pressed"},
        {"../square 12x8 square.svg", ":3: bad picture name ../square"},
        {"square 12x8 square.svg\nsquare 4x4 dot.svg", ":4: picture square given twice"},
        {"square 12x8 @dash:99", ":3: square: unknown drawing @dash:99"},
    };
    for (const auto& c : cases) {
        write("pictures/manifest", std::string(kHeader) + c.line + "\n");
        // Expecting exactly 1 tells a refusal from a crash, which gives -1.
        EXPECT_EQ(run(), 1) << c.line;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.line << " gave: " << output;
    }
}

}  // namespace

namespace {

// The contact sheet holds every picture: with the built set it succeeds and writes a picture wide enough for
// rows of pictures and tall enough for all of them.
TEST(ContactSheet, DrawsTheWholeSetOnOnePicture) {
    const fs::path out = fs::temp_directory_path() / ("skemo-sheet-" + std::to_string(::getpid()) + ".png");
    const std::string command = std::string(SKEMO_TOOL_PATH) + " pictures --out '" + out.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto sheet = gfx::Image::fromFile(out.string());
    // Removed once decoded and before the checks, so a failing one leaves no file behind.
    fs::remove(out);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->pixelWidth(), 3200);
    // Only a lower bound, so a taller sheet still passes.
    EXPECT_GT(sheet->pixelHeight(), 1000);
}

}  // namespace
