// The pictures whose content the model fixes show it: dash picture i has the dashes and gaps of dash style i, and
// arrowhead picture n has the outline of arrowhead style n.

#include <gtest/gtest.h>

#include <vector>

#include "model/ArrowHeads.h"
#include "model/MainObject.h"
#include "platform/graphics/BitmapContext.h"
#include "tests/pictures/Resources.h"
#include "tools/make-pictures/Generators.h"

namespace skemo::pictures::test {
namespace {

// The lengths of the alternating covered and clear runs along row y, from x0 to x1, starting with a covered one.
std::vector<int> runsAlongRow(const gfx::Image& picture, int y, int x0, int x1) {
    std::vector<int> runs;
    bool covered = true;
    int length = 0;
    for (int x = x0; x < x1; ++x) {
        const bool here = picture.pixel(x, y).a >= 128;
        if (here == covered) {
            ++length;
        } else {
            runs.push_back(length);
            covered = here;
            length = 1;
        }
    }
    runs.push_back(length);
    return runs;
}

TEST(PictureContent, DashPictureIShowsTheDashesAndGapsOfDashStyleI) {
    const MainObject& main = MainObject::sharedMainObject();
    for (std::uint32_t style = 0; style <= main.dashCount(); ++style) {
        SCOPED_TRACE("dash style " + std::to_string(style));
        const std::string name = "dash_0" + std::to_string(style);
        const PictureEntry* entry = entryNamed(name);
        ASSERT_TRUE(entry);
        const auto picture = builtPicture(name, 2);
        ASSERT_TRUE(picture);
        // The line runs 8 points in from either side, through the middle row.
        const int margin = 8 * 2;
        const std::vector<int> runs = runsAlongRow(*picture, entry->height, margin, (entry->width) * 2 - margin);
        const DashPattern pattern = main.dashForStyle(style);
        if (pattern.count == 0) {
            ASSERT_EQ(runs.size(), 1u) << "a solid line has no gaps";
            continue;
        }
        ASSERT_GT(runs.size(), pattern.count) << "the picture shows less than one whole pattern";
        // Every run but the last, which the picture's edge may cut, is its pattern length at the sample width.
        for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
            const float expected = pattern.lengths[i % pattern.count] * kSampleLineWidth * 2.0f;
            EXPECT_NEAR(float(runs[i]), expected, 1.0f) << "run " << i;
        }
    }
}

// The covered pixels of the outline of `style` drawn where the picture puts its arrowhead.
std::vector<bool> outlineMask(const PictureEntry& entry, char side, std::uint32_t style) {
    const auto bitmap =
        gfx::BitmapContext::create(entry.width * 2, entry.height * 2, gfx::BitmapFormat::PremultipliedARGB, 2.0f);
    gfx::Path outline;
    initializeArrowHead(outline, style);
    const float tip = side == 'R' ? float(entry.width) - 10.0f : 10.0f;
    bitmap->translate(tip, float(entry.height) / 2.0f);
    bitmap->scale(side == 'R' ? kArrowLineWidth : -kArrowLineWidth, kArrowLineWidth);
    bitmap->setFillColor(gfx::Color::black());
    bitmap->fillPath(outline);
    std::vector<bool> mask;
    for (int y = 0; y < entry.height * 2; ++y) {
        for (int x = 0; x < entry.width * 2; ++x) mask.push_back(bitmap->pixel(x, y).a >= 128);
    }
    return mask;
}

TEST(PictureContent, ArrowheadPictureNShowsArrowheadStyleN) {
    for (const char side : {'L', 'R'}) {
        for (std::uint32_t style = 1; style <= kArrowHeadStyleCount; ++style) {
            const std::string name = std::string("arrowhead") + side + "_0" + std::to_string(style);
            SCOPED_TRACE(name);
            const PictureEntry* entry = entryNamed(name);
            ASSERT_TRUE(entry);
            const auto picture = builtPicture(name, 2);
            ASSERT_TRUE(picture);
            std::vector<bool> shown;
            for (int y = 0; y < entry->height * 2; ++y) {
                for (int x = 0; x < entry->width * 2; ++x) shown.push_back(picture->pixel(x, y).a >= 128);
            }
            // Pixels the picture covers beyond the outline are the line, the same for every candidate, so the
            // outline the picture shows is the one that differs from it least.
            std::vector<std::size_t> differences;
            for (std::uint32_t candidate = 1; candidate <= kArrowHeadStyleCount; ++candidate) {
                const std::vector<bool> mask = outlineMask(*entry, side, candidate);
                std::size_t missing = 0;
                for (std::size_t i = 0; i < mask.size(); ++i) missing += mask[i] && !shown[i];
                std::size_t extra = 0;
                for (std::size_t i = 0; i < mask.size(); ++i) extra += shown[i] && !mask[i];
                differences.push_back(missing * 4 + extra);
                if (candidate == style) {
                    EXPECT_LE(missing, 6u) << "the outline is not all there";
                }
            }
            for (std::uint32_t candidate = 1; candidate <= kArrowHeadStyleCount; ++candidate) {
                if (candidate != style) {
                    EXPECT_LT(differences[style - 1], differences[candidate - 1]) << "looks like style " << candidate;
                }
            }
        }
    }
}

TEST(PictureContent, TheNoneArrowheadIsALineWithoutAHead) {
    const PictureEntry* entry = entryNamed("arrowhead_00");
    ASSERT_TRUE(entry);
    const auto picture = builtPicture("arrowhead_00", 2);
    ASSERT_TRUE(picture);
    // Above and below the line, where every head spreads, nothing is drawn.
    for (int x = 0; x < entry->width * 2; ++x) {
        EXPECT_LT(picture->pixel(x, entry->height - 6).a, 16) << x;
        EXPECT_LT(picture->pixel(x, entry->height + 6).a, 16) << x;
    }
    EXPECT_GE(picture->pixel(entry->width, entry->height).a, 200);
}

}  // namespace
}  // namespace skemo::pictures::test
