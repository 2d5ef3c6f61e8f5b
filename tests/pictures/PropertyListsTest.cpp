// The property lists the settings bar and the palettes read: each reads, has the keys its readers need, and names
// only pictures that exist.

#include <gtest/gtest.h>

#include <set>

#include "model/ArrowHeads.h"
#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNStyle.h"
#include "tests/pictures/Resources.h"

namespace skemo::pictures::test {
namespace {

bool isPicture(std::string name) {
    if (name.ends_with(".png")) name.resize(name.size() - 4);
    return entryNamed(name) && builtPicture(name, 1) && builtPicture(name, 2);
}

// Keys "0" to "n - 1", each once: a missing key would make a placeholder that listeners take for an entry.
bool keysWithoutGaps(const base::Dictionary& dictionary) {
    for (std::size_t i = 0; i < dictionary.size(); ++i) {
        if (!dictionary.count(std::to_string(i))) return false;
    }
    return true;
}

// The settings bar's levels: the contents start 22 points below the bar's top, the selector takes the first 56-point
// row and a panel of n levels is n × 56 − 10 high, so the levels of a menu's panels must end inside the 318-point bar.
constexpr int kBarHeight = 318;
constexpr int kContentsTop = 22;
int levelsThatFit() {
    int levels = 0;
    while ((levels + 2) * 56 + 2 <= kBarHeight - kContentsTop) ++levels;
    return levels;
}

TEST(PropertyLists, SettingsContentsDescribesEachMenuOnceWithPanelsThatFitTheBar) {
    const base::Value list = resourceList("SettingsContents.plist");
    const base::Value& menus = list["iPad"];
    ASSERT_TRUE(menus.isDictionary());
    std::map<std::int64_t, int> seen;
    for (const auto& [key, menu] : *menus.asDictionary()) {
        SCOPED_TRACE(key);
        const std::int64_t type = menu["type"].integerValue(-1);
        ++seen[type];
        EXPECT_TRUE(menu["image"].isString() && isPicture(menu["image"].stringValue())) << menu["image"].description();
        const base::Value& submenus = menu["submenus"];
        ASSERT_TRUE(submenus.isArray());
        EXPECT_GE(submenus.count(), 1u);
        int levels = 0;
        for (std::size_t i = 0; i < submenus.count(); ++i) {
            const std::int64_t kind = submenus.at(i)["submenuType"].integerValue(0);
            EXPECT_GE(kind, 1);
            EXPECT_LE(kind, 10);
            EXPECT_GE(submenus.at(i)["levels"].integerValue(0), 1);
            levels += int(submenus.at(i)["levels"].integerValue(0));
        }
        EXPECT_LE(levels, levelsThatFit());
    }
    for (std::int64_t type = 1; type <= 5; ++type) EXPECT_EQ(seen[type], 1) << "menu type " << type;
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(levelsThatFit(), 4);
}

bool colourConverts(const base::Value& text) {
    if (!text.isString()) return false;
    return text.stringValue() == "clearColor" || colorWithHexString(text.stringValue()).has_value();
}

TEST(PropertyLists, SettingsStylesFillWholePagesAndEveryPreviewIsAPicture) {
    const base::Value list = resourceList("Settings Styles.plist");
    // Colour pages hold rows × 6 colours: 5 rows in the fill panel, 2 in the stroke and text panels.
    const std::map<std::string, std::size_t> pageSizes{{"fill", 30}, {"stroke", 12}, {"text", 12}};
    for (const auto& [section, pageSize] : pageSizes) {
        SCOPED_TRACE(section);
        const base::Value& colours = list[section]["Colors"];
        ASSERT_TRUE(colours.isArray());
        EXPECT_GT(colours.count(), 0u);
        EXPECT_EQ(colours.count() % pageSize, 0u) << "a colour page would be left part empty";
        for (std::size_t i = 0; i < colours.count(); ++i) EXPECT_TRUE(colourConverts(colours.at(i))) << i;

        // One row of six shadows on the first page; the entry without a shadow offers none.
        const base::Value& shadows = list[section]["Shadows"];
        ASSERT_EQ(shadows.count(), 6u);
        for (std::size_t i = 0; i < shadows.count(); ++i) {
            EXPECT_TRUE(isPicture(shadows.at(i)["icon"].stringValue())) << shadows.at(i)["icon"].description();
            const ZNStyle style(shadows.at(i).asDictionary());
            const auto& shadow = section == "text" ? style.textShadow() : style.fillShadow();
            EXPECT_EQ(bool(shadow), i != 0) << "shadow " << i;
        }
    }
    // Gradients fill whole rows of six on the fill panel's last page.
    const base::Value& gradients = list["fill"]["Gradients"];
    ASSERT_GE(gradients.count(), 6u);
    EXPECT_EQ(gradients.count() % 6, 0u);
    for (std::size_t i = 0; i < gradients.count(); ++i) {
        EXPECT_TRUE(isPicture(gradients.at(i)["icon"].stringValue()));
        const ZNStyle style(gradients.at(i).asDictionary());
        ASSERT_TRUE(style.fillGradient()) << i;
        EXPECT_GE(style.fillGradient()->stopCount(), 2u) << i;
    }
    EXPECT_TRUE(list["stroke"]["Gradients"].isNil());
}

TEST(PropertyLists, SettingsColorsConvert) {
    const base::Value list = resourceList("Settings Colors.plist");
    const base::Value& colours = list["Colors"];
    ASSERT_TRUE(colours.isArray());
    EXPECT_GT(colours.count(), 0u);
    for (std::size_t i = 0; i < colours.count(); ++i) EXPECT_TRUE(colourConverts(colours.at(i))) << i;
}

TEST(PropertyLists, BackgroundsHaveNoGapsAndEachHasItsThumbnailAndPicture) {
    const base::Value styles = resourceList("Styles.plist");
    const base::Value& backgrounds = styles["Backgrounds"];
    ASSERT_TRUE(backgrounds.isDictionary());
    EXPECT_TRUE(keysWithoutGaps(*backgrounds.asDictionary()));
    for (std::size_t i = 0; i < backgrounds.count(); ++i) {
        const base::Value& entry = backgrounds[std::to_string(i)];
        ASSERT_TRUE(entry.isDictionary()) << i;
        EXPECT_TRUE(isPicture("bg_thumb_" + std::to_string(i))) << i;
        const ZNBackground background(entry.asDictionary());
        if (background.filename()) {
            EXPECT_TRUE(isPicture(*background.filename())) << *background.filename();
        }
    }
    // The check itself catches a gap.
    base::Dictionary gap{{"0", base::Value(base::Dictionary{})}, {"2", base::Value(base::Dictionary{})}};
    EXPECT_FALSE(keysWithoutGaps(gap));
}

// One picture per dash style of the table, counting the solid style 0, and one arrowhead picture per style that
// exists on each side: a chooser index is the stored style, so a picture past the table would store a style
// nothing draws.
TEST(PropertyLists, ChoosersHaveOnePicturePerStyleThatExists) {
    const MainObject& main = MainObject::sharedMainObject();
    ASSERT_EQ(main.dashCount(), 7u);
    for (std::size_t i = 0; i <= main.dashCount(); ++i) EXPECT_TRUE(isPicture("dash_0" + std::to_string(i))) << i;
    EXPECT_FALSE(entryNamed("dash_0" + std::to_string(main.dashCount() + 1)));
    EXPECT_TRUE(isPicture("arrowhead_00"));
    for (const char* side : {"arrowheadL_0", "arrowheadR_0"}) {
        for (std::uint32_t style = 1; style <= kArrowHeadStyleCount; ++style) {
            EXPECT_TRUE(isPicture(side + std::to_string(style))) << side << style;
        }
        EXPECT_FALSE(entryNamed(side + std::to_string(kArrowHeadStyleCount + 1))) << side;
    }
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(isPicture("canvasSize_0" + std::to_string(i))) << i;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(isPicture("btnConnection0" + std::to_string(i))) << i;
}

}  // namespace
}  // namespace skemo::pictures::test
