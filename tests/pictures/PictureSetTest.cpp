// The built picture set against the manifest: every picture at both scales with its size, every name the code asks
// for present, nothing in the resource folder that the manifest does not make.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/pictures/Resources.h"

namespace skemo::pictures::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> manifestNames() {
    std::set<std::string> names;
    for (const PictureEntry& entry : sourceManifest().pictures) {
        names.insert(entry.name);
        for (const std::string& suffix : entry.states) names.insert(entry.name + suffix);
    }
    return names;
}

TEST(PictureSet, ManifestReadsWithoutFaults) {
    std::vector<std::string> errors;
    const auto manifest = readManifest(kSource + "/resources/pictures/manifest", errors);
    for (const std::string& error : errors) ADD_FAILURE() << error;
    ASSERT_TRUE(manifest);
    EXPECT_FALSE(manifest->pictures.empty());
}

TEST(PictureSet, EveryPictureIsBuiltAtBothScalesWithTheManifestsSize) {
    for (const PictureEntry& entry : sourceManifest().pictures) {
        std::vector<std::string> variants{entry.name};
        for (const std::string& suffix : entry.states) variants.push_back(entry.name + suffix);
        for (const std::string& variant : variants) {
            for (const int scale : {1, 2}) {
                const auto picture = builtPicture(variant, scale);
                ASSERT_TRUE(picture) << variant << " at " << scale << "x is missing";
                EXPECT_EQ(picture->pixelWidth(), entry.width * scale) << variant << " at " << scale << "x";
                EXPECT_EQ(picture->pixelHeight(), entry.height * scale) << variant << " at " << scale << "x";
            }
        }
    }
}

// Every literal name a screen asks gfx::Image::named for must be a picture of the manifest, so that a screen built
// later cannot ask for a picture nobody draws.
TEST(PictureSet, EveryPictureTheCodeAsksForIsInTheManifest) {
    const std::set<std::string> names = manifestNames();
    const std::regex asked(R"re(Image::named\(\s*"([^"]+)")re");
    std::size_t found = 0;
    for (const char* folder : {"app", "controls", "editor", "export", "help", "model", "organizer", "recognition"}) {
        const fs::path root = fs::path(kSource) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& file : fs::recursive_directory_iterator(root)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), asked), end; it != end; ++it) {
                std::string name = (*it)[1];
                if (name.ends_with(".png")) name.resize(name.size() - 4);
                ++found;
                EXPECT_TRUE(names.count(name))
                    << file.path().string() << " asks for " << name << ", which the manifest does not list";
            }
        }
    }
    EXPECT_GT(found, 0u);
}

// The resource folder holds only pictures the manifest makes: committed or renamed PNGs cannot linger there.
TEST(PictureSet, TheResourceFolderHoldsNoOtherPictures) {
    std::set<std::string> made;
    for (const std::string& file : sourceManifest().outputNames()) made.insert(file);
    for (const auto& file : fs::directory_iterator(base::resourceDirectory())) {
        if (file.path().extension() != ".png") continue;
        EXPECT_TRUE(made.count(file.path().filename().string())) << file.path().filename().string();
    }
    for (const auto& file : fs::recursive_directory_iterator(fs::path(kSource) / "resources")) {
        EXPECT_NE(file.path().extension(), ".png") << "a rendered picture in the source tree: " << file.path();
    }
}

}  // namespace
}  // namespace skemo::pictures::test
