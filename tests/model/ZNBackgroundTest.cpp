/*
 * Checks how a background is read from a dictionary, which picture it resolves to, when it
 * announces changes and when two of them compare equal. The free helper sets up a fresh background
 * for each query, so no cached picture carries over from one expectation to the next. Tests on
 * document pictures run on a fixture that points SKEMO_DOCUMENTS into a temporary folder and puts
 * the old setting back afterwards; the others need only the program's resources. The last test
 * walks the shipped property list and ties file names to numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "model/ColorStrings.h"
#include "model/ZNBackground.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"
#include "tests/model/ChangeRecorder.h"
#include "tests/support/TemporaryFolder.h"

using base::Dictionary;
using base::Value;
using gfx::Color;
using skemo::ZNBackground;

namespace fs = std::filesystem;

namespace {

// A documents folder of its own holding one package with a background picture, and a picture outside any package.
class ZNBackgroundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::make_unique<TemporaryFolder>();
        _root = _folder->path();
        // The text from getenv may not survive the setenv that follows, so it is copied into a
        // string first.
        const char* previous = std::getenv("SKEMO_DOCUMENTS");
        if (previous != nullptr) _previous = previous;
        ::setenv("SKEMO_DOCUMENTS", (_root / "Documents").c_str(), 1);
        const fs::path package = _root / "Documents" / ".data" / "Plan.smp";
        fs::create_directories(package);
        const std::string picture = base::resourcePath("bg02.png");
        // A failure here skips the test body, but TearDown still runs and restores the
        // environment.
        ASSERT_FALSE(picture.empty());
        fs::copy_file(picture, package / "background.png");
        // The same readable picture is used in each place, so a refusal can only come from the
        // path and not from the contents.
        fs::copy_file(picture, _root / "elsewhere.png");
        fs::copy_file(picture, package / "other.png");
        fs::create_directories(_root / "Documents" / ".data" / "Link.smp");
        // The link has the accepted name and place; only its target lies outside the packages.
        fs::create_symlink(_root / "elsewhere.png", _root / "Documents" / ".data" / "Link.smp" / "background.png");
    }
    void TearDown() override {
        // Empty stands for a variable that was not set before, so it is removed rather than set to
        // an empty text.
        if (_previous.empty()) {
            ::unsetenv("SKEMO_DOCUMENTS");
        } else {
            ::setenv("SKEMO_DOCUMENTS", _previous.c_str(), 1);
        }
        // The folder goes last, once SKEMO_DOCUMENTS no longer points into it.
        _folder.reset();
    }

    std::string packagePicture() const { return (_root / "Documents" / ".data" / "Plan.smp" / "background.png"); }

    std::unique_ptr<TemporaryFolder> _folder;
    fs::path _root;
    std::string _previous;
};

// Sets name, flag and number before the first image() call, because a picture once found is cached
// and later changes would not show. With the default number 0 there is no numbered picture to fall
// back on.
std::shared_ptr<gfx::Image> imageFor(const std::string& filename, bool bundled, std::uint32_t number = 0) {
    ZNBackground background;
    background.setFilename(filename);
    background.setBundledWithApp(bundled);
    background.setBundledWithID(number);
    return background.image();
}

}  // namespace

// Keys that are missing leave defaults: content mode 9, scaling on, no pattern. Being given a
// dictionary at all marks the background as bundled with the app.
TEST(ZNBackgroundTest, DictionaryFormMakesResourceBackgrounds) {
    const Dictionary red = {{"color", Value("FF0000")}};
    const ZNBackground fromColor(&red);
    // Six hex digits read as an opaque colour, so FF0000 becomes 0xFFFF0000.
    EXPECT_EQ(skemo::argbHex(fromColor.color()), 0xFFFF0000u);
    EXPECT_FALSE(fromColor.filename().has_value());
    EXPECT_EQ(fromColor.contentMode(), 9);
    EXPECT_TRUE(fromColor.scaleWithStage());
    EXPECT_FALSE(fromColor.pattern());
    EXPECT_TRUE(fromColor.bundledWithApp());

    const Dictionary full = {{"filename", Value("bg03.png")}, {"contentMode", Value(4)},
                             {"pattern", Value(true)},        {"scaleWithStage", Value(false)},
                             {"color", Value("clearColor")},  {"bundledWithID", Value(3)}};
    const ZNBackground picture(&full);
    EXPECT_EQ(picture.filename(), "bg03.png");
    EXPECT_EQ(picture.contentMode(), 4);
    EXPECT_TRUE(picture.pattern());
    EXPECT_FALSE(picture.scaleWithStage());
    EXPECT_EQ(picture.color(), Color::clear());
    EXPECT_EQ(picture.bundledWithID(), 3u);

    // Colour text that cannot be read gives no colour instead of failing, and a null dictionary
    // leaves the background unbundled.
    const Dictionary unreadable = {{"color", Value("zz")}};
    EXPECT_TRUE(ZNBackground(&unreadable).color().isNone());
    EXPECT_FALSE(ZNBackground(nullptr).bundledWithApp());
    EXPECT_TRUE(ZNBackground::backgroundWithColor(Color::white())->bundledWithApp());
}

TEST(ZNBackgroundTest, EmptyFileNamesMeanNone) {
    ChangeRecorder recorder;
    ZNBackground background;
    base::Connection connection = background.addObserver(&recorder, "filename");
    // Both an empty text and the quoted form @"" count as no name.
    for (const char* empty : {"", "@\"\""}) {
        background.setFilename("bg01.png");
        background.setFilename(empty);
        EXPECT_FALSE(background.filename().has_value()) << empty;
        EXPECT_EQ(background.image(), nullptr);
    }
    background.setFilename(std::nullopt);  // already none: nothing to announce
    // Each of the two rounds announces twice, once for the real name and once for its removal: 2 x
    // 2 = 4. The final nullopt adds nothing.
    EXPECT_EQ(recorder.count("filename"), 4u);
    connection.disconnect();
}

TEST(ZNBackgroundTest, ResourcePicturesByNameOrNumber) {
    // Numbers below ten are padded to two digits, so 3 gives bg03.png while 12 stays as it is.
    EXPECT_EQ(ZNBackground::numberedPictureName(3), "bg03.png");
    EXPECT_EQ(ZNBackground::numberedPictureName(9), "bg09.png");
    EXPECT_EQ(ZNBackground::numberedPictureName(12), "bg12.png");

    EXPECT_NE(imageFor("bg05.png", true), nullptr);
    // A name that is not among the resources falls back on the picture of its number.
    const auto numbered = imageFor("old_background_5.png", true, 5);
    ASSERT_NE(numbered, nullptr);
    // The width stands in for identity here, so the test does not depend on both lookups sharing
    // one image object.
    EXPECT_EQ(numbered->pixelWidth(), gfx::Image::named("bg05.png")->pixelWidth());
    // Neither 0 nor 99 leads to a picture, so an unknown name with such a number ends in null.
    EXPECT_EQ(imageFor("old_background_5.png", true, 0), nullptr);
    EXPECT_EQ(imageFor("old_background_5.png", true, 99), nullptr);
    // Resource pictures are only looked up for resource backgrounds.
    EXPECT_EQ(imageFor("bg05.png", false, 5), nullptr);
    // A resource name never reaches beyond the resource folder.
    EXPECT_EQ(imageFor("pictures/../bg05.png", true), nullptr);
    EXPECT_EQ(imageFor("../resources/bg05.png", true), nullptr);
}

// Outside the resources, a picture is accepted by its full path to background.png directly inside
// a package of the documents folder.
TEST_F(ZNBackgroundFiles, DocumentPicturesOnlyFromPackages) {
    EXPECT_NE(imageFor(packagePicture(), false), nullptr);
    EXPECT_NE(imageFor(packagePicture(), true), nullptr);  // a resource background falls back on the file too

    // The first four entries each break one rule: outside a package, wrong file name, a detour
    // through "..", a link leading out. The last two are a relative path and a file outside the
    // documents folder.
    const std::string refused[] = {
        (_root / "elsewhere.png").string(),
        (_root / "Documents" / ".data" / "Plan.smp" / "other.png").string(),
        (_root / "Documents" / ".data" / "Plan.smp" / ".." / "Plan.smp" / "background.png").string(),
        (_root / "Documents" / ".data" / "Link.smp" / "background.png").string(),  // a link to elsewhere
        "Documents/.data/Plan.smp/background.png",
        "/etc/passwd",
    };
    for (const std::string& path : refused) {
        EXPECT_EQ(imageFor(path, false), nullptr) << path;
    }
}

TEST(ZNBackgroundTest, ImageIsCachedAndLookedUpAgainWhenMissing) {
    ZNBackground background;
    background.setBundledWithApp(true);
    background.setFilename("missing.png");
    // A miss is not remembered, which is why the number set next can still lead to a picture.
    EXPECT_EQ(background.image(), nullptr);
    background.setBundledWithID(1);
    const auto found = background.image();  // looked up again, now by number
    ASSERT_NE(found, nullptr);
    background.setFilename("bg02.png");  // the cached picture stays until it is replaced
    EXPECT_EQ(background.image(), found);
    // Setting a null image empties the cache, so the next call looks up bg02.png by its name.
    background.setImage(nullptr);
    // The pointer in found keeps the old image alive, so the new one cannot turn up at the same
    // address by chance.
    EXPECT_NE(background.image(), found);
}

TEST(ZNBackgroundTest, Equality) {
    auto make = [](const char* filename, std::uint32_t number) {
        auto background = std::make_shared<ZNBackground>();
        background->setFilename(std::string(filename));
        background->setBundledWithID(number);
        return background;
    };
    // Equal numbers other than 0 decide the match and the names are ignored; with 0 on both sides
    // the names are compared.
    EXPECT_TRUE(make("a.png", 4)->isEqualToBackground(make("b.png", 4).get()));
    EXPECT_FALSE(make("a.png", 0)->isEqualToBackground(make("b.png", 0).get()));
    EXPECT_TRUE(make("a.png", 0)->isEqualToBackground(make("a.png", 0).get()));
    EXPECT_TRUE(ZNBackground().isEqualToBackground(std::make_shared<ZNBackground>().get()));
    EXPECT_FALSE(ZNBackground().isEqualToBackground(nullptr));

    // Opacity is not compared, the colour and each flag are.
    auto half = ZNBackground::backgroundWithColor(Color::grey(1.0f, 0.5f));
    EXPECT_TRUE(half->isEqualToBackground(ZNBackground::backgroundWithColor(Color::white()).get()));
    EXPECT_FALSE(half->isEqualToBackground(ZNBackground::backgroundWithColor(Color::rgb(1, 1, 0.9f)).get()));
    auto tiled = std::make_shared<ZNBackground>();
    tiled->setPattern(true);
    // Each of these three backgrounds differs from a default one in a single setting, so every
    // inequality has just one possible cause.
    EXPECT_FALSE(tiled->isEqualToBackground(std::make_shared<ZNBackground>().get()));
    auto fixed = std::make_shared<ZNBackground>();
    fixed->setScaleWithStage(false);
    EXPECT_FALSE(fixed->isEqualToBackground(std::make_shared<ZNBackground>().get()));
    auto centred = std::make_shared<ZNBackground>();
    centred->setContentMode(4);
    EXPECT_FALSE(centred->isEqualToBackground(std::make_shared<ZNBackground>().get()));
}

TEST(ZNBackgroundTest, ShippedBackgroundsAreNumberedWithoutGapsAndHaveTheirPictures) {
    const auto styles = base::PropertyList::readFile(base::resourcePath("Styles.plist"));
    ASSERT_TRUE(styles.has_value());
    const Dictionary* backgrounds = (*styles)["Backgrounds"].asDictionary();
    ASSERT_NE(backgrounds, nullptr);
    // Guards against a list so short that the loop below would prove next to nothing.
    ASSERT_GE(backgrounds->size(), 2u);
    // Looking up 0 to size - 1 is enough to rule out gaps: with three entries the keys must be 0,
    // 1 and 2, which leaves no room for another.
    for (std::size_t i = 0; i < backgrounds->size(); ++i) {
        const auto found = backgrounds->find(std::to_string(i));
        ASSERT_NE(found, backgrounds->end()) << "no background " << i;
        ASSERT_TRUE(found->second.isDictionary()) << i;
        ZNBackground background(found->second.asDictionary());
        EXPECT_FALSE(background.color().isNone()) << i;
        if (background.filename()) {
            EXPECT_NE(background.image(), nullptr) << *background.filename();
            // The name must be the one derived from the number, so that lookup by name and
            // fallback by number reach the same picture.
            EXPECT_EQ(*background.filename(), ZNBackground::numberedPictureName(background.bundledWithID()));
        }
    }
}
