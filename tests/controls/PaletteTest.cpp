/*
 * Drives the palette page, the colour picker, the opacity slider panel and the backgrounds panel
 * through a headless window. The tests write a property list and placeholder pictures into a
 * temporary resource folder, build a control that reads them, then tap, drag or call update() and
 * check buttons, marks and pages. A list must be on disk before the control that reads it is
 * filled. Events go to a log together with the control's value at that moment, so the order of
 * setting and sending is tested too. Read-back tests change a fake target, which the control
 * reaches through its fake owner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNMenuBackgrounds.h"
#include "controls/ZNMenuColorPicker.h"
#include "controls/ZNPaletteContainer.h"
#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "controls/base/ZNCustomButton.h"
#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ZNBackground.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/controls/PanelFakes.h"
#include "tests/support/PlaceholderPictures.h"

using namespace skemo;
using skemo::fakes::FakeOwner;
using skemo::fakes::FakeTarget;

namespace {

// The events a control sent, in order, each with what `read` took from the control at that moment.
struct EventLog {
    // Runs parallel to values: entry i of both vectors belongs to the same event.
    std::vector<std::uint32_t> events;
    std::vector<base::Value> values;

    // Adds one handler per event number, because the callback receives only the view and could not
    // tell which event fired. The handlers hold a pointer to this log, so it must stay in place
    // and alive for as long as the control may still send. The default reader stores empty values,
    // for tests that only count events.
    void listen(
        ZNControl& control, std::initializer_list<std::uint32_t> numbers,
        std::function<base::Value()> read = [] { return base::Value(); }) {
        for (std::uint32_t number : numbers) {
            control.addTargetWithActionForControlEvents(
                this,
                [this, number, read](ui::View&) {
                    // The reader runs inside the dispatch, so a control that sent its event before
                    // storing the new value would be caught with the old one.
                    events.push_back(number);
                    values.push_back(read());
                },
                number);
        }
    }
};

// Builds one shadow item as it appears in a styles list. Only the blur varies, so it is what tells
// two entries apart when a test looks for a match.
base::Dictionary shadowEntry(int blur) {
    return {{"icon", base::Value("s")},
            {"shadow",
             base::Value(base::Dictionary{
                 {"color", base::Value("CC000000")}, {"offset", base::Value("{3, 3}")}, {"blur", base::Value(blur)}})}};
}

// Builds one gradient item with stops at 0 and 1. The gradient sits under "fill", so the same
// dictionary serves both as a palette entry and as the style of a fake target.
base::Dictionary gradientEntry(const std::string& from, const std::string& to) {
    base::Array stops{base::Value(base::Dictionary{{"color", base::Value(from)}, {"location", base::Value(0.0)}}),
                      base::Value(base::Dictionary{{"color", base::Value(to)}, {"location", base::Value(1.0)}})};
    base::Dictionary gradient{{"type", base::Value(1)}, {"angle", base::Value(90)}, {"colors", base::Value(stops)}};
    return {{"icon", base::Value("g")},
            {"fill", base::Value(base::Dictionary{{"gradient", base::Value(std::move(gradient))}})}};
}

// A colour list of n distinct colours, "clearColor" first.
base::Array colorTexts(int n) {
    base::Array texts;
    for (int i = 0; i < n; ++i) {
        char text[16];
        // Each step adds one to all three channels, which keeps the colours distinct: index 3
        // gives 132333 and index 45 gives 3D4D5D. Index 0 is computed too but replaced below by
        // the name of the clear colour.
        std::snprintf(text, sizeof text, "%06X", 0x102030 + i * 0x010101);
        texts.emplace_back(i == 0 ? std::string("clearColor") : std::string(text));
    }
    return texts;
}

// A resource folder of 34-point placeholder palette pictures and hand-made lists.
class PaletteFixture : public ::testing::Test {
protected:
    // The pictures must exist before a page is built, since buttons are laid out at 34 points and
    // the expected positions below rest on that size.
    void SetUp() override {
        pictures.addButton("colorbox34x34", 34, 34, gfx::Color::rgb(0.5f, 0.5f, 0.5f, 0.0f),
                           gfx::Color::rgb(1, 0, 0, 0.0f));
        pictures.add("no_color.png", 34, 34);
        pictures.add("bg_photo.png", 34, 34);
        pictures.addButton("btnMoreLeftS", 24, 46);
        pictures.addButton("btnMoreRightS", 24, 46);
    }
    // A failed assertion in a helper returns from the helper only; the test goes on, with the
    // failure recorded.
    void writeList(const std::string& name, base::Dictionary contents) {
        ASSERT_TRUE(base::PropertyList::writeFile(pictures.folder() + "/" + name, base::Value(std::move(contents)),
                                                  base::PropertyListFormat::Xml));
    }
    // "Settings Styles" with one section.
    void writeStyles(const std::string& section, base::Dictionary contents) {
        // The file holds just this one section, so a test that needs two sections at once has to
        // build the whole list itself and call writeList.
        writeList("Settings Styles.plist", {{section, base::Value(std::move(contents))}});
    }
    // Writes n backgrounds under the keys "0", "1" and so on. With a missing key below n the loop
    // runs one further, so the count stays n: (7, 3) writes 0, 1, 2, 4, 5, 6 and 7.
    void writeBackgrounds(int n, int missing = -1) {
        base::Dictionary backgrounds;
        for (int i = 0; i < n + (missing >= 0 ? 1 : 0); ++i) {
            if (i == missing) continue;
            char color[16];
            // Grey levels repeat after 15 entries: key 3 is 333333, key 12 is CCCCCC and key 15
            // would be 000000 again, like key 0. Tests that look up a background by colour need
            // fewer than 16.
            std::snprintf(color, sizeof color, "%06X", 0x111111 * (i % 15));
            backgrounds[std::to_string(i)] = base::Value(base::Dictionary{{"color", base::Value(color)}});
        }
        writeList("Styles.plist", {{"Backgrounds", base::Value(std::move(backgrounds))}});
    }

    ui::HeadlessDriver driver;
    PlaceholderPictures pictures;
};

std::vector<geom::Point> origins(const ZNPaletteContainer& page) {
    std::vector<geom::Point> points;
    for (const auto& button : page.contents()) points.push_back(button->frame().origin);
    return points;
}

// Returns every marked position rather than the first, so a comparison also fails when a stale
// mark is left beside the right one.
std::vector<std::size_t> selectedIndexes(const ZNPaletteContainer& page) {
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < page.contents().size(); ++i) {
        if (page.contents()[i]->isSelected()) indexes.push_back(i);
    }
    return indexes;
}

// Builds a page of colour buttons, six to a row, without image names. The kinds list is made as
// long as the values, because a page given lists of different lengths stays empty.
std::shared_ptr<ZNPaletteContainer> colorPage(const std::vector<gfx::Color>& colors) {
    auto page = std::make_shared<ZNPaletteContainer>(geom::Rect{0, 0, 260, 98});
    page->setColumns(6);
    base::Array values;
    for (const auto& color : colors) values.push_back(ColorObject::value(color));
    const std::vector<std::uint32_t> types(values.size(), ToolbarButtonTypeColor);
    page->loadContentWithImageNames(nullptr, &values, &types);
    return page;
}

}  // namespace

TEST_F(PaletteFixture, AGridPageFillsRowByRowCentredAndShowsNoMoreThanItsCells) {
    // A 260 × 98 page of 2 × 6 cells of 34 + 6 points starts at x (260 + 6 − 240) / 2 = 13, y (98 + 6 − 80) / 2 = 12.
    struct Case {
        int values;
        std::size_t shown;
        geom::Point last;
    };
    // Positions step by 40 points. The 12th value is column 5 of row 1, at x 13 + 5 × 40 = 213 and
    // y 12 + 40 = 52; the 7th is the first of row 1, at (13, 52). A 13th value finds no cell and
    // is dropped.
    for (const Case& c : {Case{12, 12, {213, 52}}, Case{13, 12, {213, 52}}, Case{7, 7, {13, 52}}}) {
        auto page = colorPage(std::vector<gfx::Color>(std::size_t(c.values), gfx::Color::rgb(1, 0, 0)));
        const auto points = origins(*page);
        ASSERT_EQ(points.size(), c.shown) << c.values;
        EXPECT_EQ(points.front(), geom::Point(13, 12));
        EXPECT_EQ(points.back(), c.last) << c.values;
        EXPECT_EQ(page->contents().front()->frame().size, geom::Size(34, 34));
    }
    // Counts that differ, or no kinds at all, leave the page empty.
    auto page = std::make_shared<ZNPaletteContainer>(geom::Rect{0, 0, 260, 98});
    const base::Array values{ColorObject::value(gfx::Color::black())};
    const std::vector<std::uint32_t> two{ToolbarButtonTypeColor, ToolbarButtonTypeColor};
    // One value against two kinds is refused, and so is the next call, which passes no kinds. The
    // page starts empty, so neither call may add a button.
    page->loadContentWithImageNames(nullptr, &values, &two);
    page->loadContentWithImageNames(nullptr, &values, nullptr);
    EXPECT_TRUE(page->contents().empty());
}

TEST_F(PaletteFixture, AStylePageShowsWholeRowsOfItsEntries) {
    struct Case {
        int entries;
        std::size_t shown;
        std::vector<float> rowsAt;
        float lastX;
    };
    // Stroke pages start at y 12 and x 14; 7 entries make one row of 7, 13 two rows of 6, 5 none.
    for (const Case& c : {Case{7, 7, {12}, 254}, Case{13, 12, {12, 52}, 214}, Case{5, 0, {}, 0}}) {
        base::Array shadows;
        for (int i = 0; i < c.entries; ++i) shadows.emplace_back(shadowEntry(i + 1));
        // The list is rewritten for each case, so it has to come before the page loads its styles.
        writeStyles("stroke", {{"Shadows", base::Value(shadows)}});
        ZNPaletteContainer page({0, 0, 300, 98});
        page.setColumns(6);
        page.loadStylesContentForMenuType(2, 0);
        const auto points = origins(page);
        ASSERT_EQ(points.size(), c.shown) << c.entries;
        std::vector<float> rows;
        for (const auto& p : points) {
            // Buttons arrive row by row, so comparing with the last y is enough to collect each
            // row once.
            if (rows.empty() || rows.back() != p.y) rows.push_back(p.y);
        }
        EXPECT_EQ(rows, c.rowsAt) << c.entries;
        // The case of 5 entries has no buttons, and back() on an empty vector is undefined, so its
        // lastX is never looked at.
        if (!points.empty()) {
            EXPECT_EQ(points.back().x, c.lastX) << c.entries;
        }
        EXPECT_TRUE(page.shadowLabel()->isHidden());
        for (const auto& button : page.contents()) {
            EXPECT_EQ(button->type(), ToolbarButtonTypeShadow);
            EXPECT_TRUE(button->value().asObject<ZNShadow>());
        }
    }

    // The fill menu's first page shows both titles and starts its shadows under the first; a later page holds
    // gradients from y 8.
    writeStyles("fill",
                {{"Shadows", base::Value(base::Array{base::Value(shadowEntry(1))})},
                 {"Gradients", base::Value(base::Array(6, base::Value(gradientEntry("FFFF0000", "FF0000FF"))))}});
    ZNPaletteContainer first({0, 0, 260, 210});
    // One column lets the single shadow count as a whole row; with six columns it would be
    // dropped, as the 5 entries above were. The gradients for the later page number six for the
    // same reason.
    first.setColumns(1);
    first.loadStylesContentForMenuType(1, 0);
    EXPECT_FALSE(first.shadowLabel()->isHidden());
    EXPECT_FALSE(first.opacityLabel()->isHidden());
    EXPECT_EQ(first.opacityLabel()->frame(), geom::Rect(8, 132, 252, 32));
    ASSERT_EQ(origins(first), std::vector<geom::Point>{geom::Point(14, 49)});
    ZNPaletteContainer gradients({0, 0, 260, 210});
    gradients.setColumns(6);
    gradients.loadStylesContentForMenuType(1, 3);
    ASSERT_EQ(gradients.contents().size(), 6u);
    EXPECT_EQ(gradients.contents()[0]->frame().origin, geom::Point(14, 8));
    EXPECT_EQ(gradients.contents()[0]->type(), ToolbarButtonTypeGradient);
    EXPECT_TRUE(gradients.contents()[0]->value().asObject<ZNGradient>());
}

TEST_F(PaletteFixture, ATapSendsTheEventOfItsKindWithTheValueAlreadySet) {
    struct Case {
        std::uint32_t kind;
        std::uint32_t event;
    };
    for (const Case& c : {Case{ToolbarButtonTypeColor, SettingsEventPaletteValue},
                          Case{ToolbarButtonTypeShadow, SettingsEventPaletteShadow},
                          Case{ToolbarButtonTypeGradient, SettingsEventPaletteGradient},
                          Case{ToolbarButtonTypeBuiltInBackground, SettingsEventPaletteValue}}) {
        auto page = std::make_shared<ZNPaletteContainer>(geom::Rect{0, 0, 260, 98});
        page->setColumns(6);
        // Plain numbers stand in for colours and shadows: the page hands back whatever value the
        // tapped button was given, and the kind alone decides the event.
        const base::Array values{base::Value(1), base::Value(2)};
        const std::vector<std::uint32_t> types{c.kind, c.kind};
        page->loadContentWithImageNames(nullptr, &values, &types);
        EventLog log;
        // Listening to all three events, not just the expected one, makes the test fail if a tap
        // also sends an event of another kind.
        log.listen(*page, {SettingsEventPaletteValue, SettingsEventPaletteShadow, SettingsEventPaletteGradient},
                   [&] { return page->value(); });
        driver.window()->addSubview(page);
        driver.pump();
        driver.tapView(*page->contents()[0]);
        driver.tapView(*page->contents()[1]);
        // Colour and built-in background buttons share one event, so a listener has to ask
        // selectedBtnType() which of the two was tapped.
        EXPECT_EQ(log.events, (std::vector<std::uint32_t>{c.event, c.event})) << c.kind;
        EXPECT_EQ(log.values, (std::vector<base::Value>{base::Value(1), base::Value(2)})) << c.kind;
        EXPECT_EQ(page->selectedBtnType(), c.kind);
        EXPECT_EQ(selectedIndexes(*page), std::vector<std::size_t>{1});  // only the last tapped stays marked
        // The window would otherwise keep this page, and the next kind's page is placed on the
        // same rectangle.
        page->removeFromSuperview();
    }
}

TEST_F(PaletteFixture, ColoursMatchByTheirRGBTextAndBlackIsNotTheClearColour) {
    const gfx::Color red = gfx::Color::rgb(1, 0, 0);
    auto page = colorPage({gfx::Color::clear(), gfx::Color::black(), red, gfx::Color::white()});
    struct Case {
        gfx::Color current;
        std::vector<std::size_t> marked;
    };
    // Alpha plays no part in a match: half-transparent red marks red at index 2, and white at 0.2
    // marks white at index 3. Clear is the exception, since its zero channels must mark index 0
    // and not black at index 1. Green and a default colour match nothing, return false and remove
    // the mark of the case before.
    for (const Case& c :
         {Case{gfx::Color::black(), {1}}, Case{gfx::Color::rgb(0, 0, 0), {1}}, Case{gfx::Color::clear(), {0}},
          Case{*colorWithARGBString("00000000"), {0}}, Case{red.withAlpha(0.5f), {2}},
          Case{gfx::Color::grey(1.0f, 0.2f), {3}}, Case{gfx::Color::rgb(0, 1, 0), {}}, Case{gfx::Color(), {}}}) {
        EXPECT_EQ(page->selectButtonForColor(c.current), !c.marked.empty()) << hexStringFromColor(c.current);
        EXPECT_EQ(selectedIndexes(*page), c.marked) << hexStringFromColor(c.current);
    }
    // A colour without components (a pattern) leaves the marks alone.
    page->selectButtonForColor(red);
    EXPECT_FALSE(page->selectButtonForColor(gfx::Color::pattern(ui::imageNamed("no_color.png"))));
    EXPECT_EQ(selectedIndexes(*page), std::vector<std::size_t>{2});
}

TEST_F(PaletteFixture, ABackgroundThatMatchesNoButtonMarksThePhotoItem) {
    auto page = std::make_shared<ZNPaletteContainer>(geom::Rect{0, 0, 260, 98});
    page->setColumns(6);
    base::Dictionary white{{"color", base::Value("FFFFFF")}}, blue{{"color", base::Value("0000FF")}};
    // The photo item comes first and carries an empty value, so it can never equal a background;
    // it is reached only as the fallback.
    const base::Array values{base::Value(), base::Value(std::make_shared<ZNBackground>(&white)),
                             base::Value(std::make_shared<ZNBackground>(&blue))};
    const std::vector<std::uint32_t> types{ToolbarButtonTypePhotoBackground, ToolbarButtonTypeBuiltInBackground,
                                           ToolbarButtonTypeBuiltInBackground};
    page->loadContentWithImageNames(nullptr, &values, &types);

    // A separate object built from the same dictionary, so the match has to go by content and not
    // by identity.
    const ZNBackground sameBlue(&blue);
    EXPECT_TRUE(page->selectButtonForBackground(&sameBlue));
    EXPECT_EQ(selectedIndexes(*page), std::vector<std::size_t>{2});
    ZNBackground photo;
    // A background with a file name equals neither of the built-in colours, which sends the search
    // to the photo item. The call still returns true, so callers cannot tell a fallback from a
    // real match by the result.
    photo.setFilename("/somewhere/background.png");
    EXPECT_TRUE(page->selectButtonForBackground(&photo));
    EXPECT_EQ(selectedIndexes(*page), std::vector<std::size_t>{0});

    // Without a photo item nothing matches and the page says so.
    auto plain = colorPage({gfx::Color::black()});
    // This page has a colour button only, hence no fallback: the result is false and there is no
    // current button.
    EXPECT_FALSE(plain->selectButtonForBackground(&photo));
    EXPECT_EQ(plain->currentButton(), nullptr);
}

namespace {

class ColorPickerFixture : public PaletteFixture {
protected:
    // A fill section of n colours (one more unreadable one when asked), three shadows and two gradients.
    void writeFill(int colors, bool withUnreadable = false) {
        base::Array texts = colorTexts(colors);
        if (withUnreadable) texts.insert(texts.begin() + 3, base::Value("not a colour"));
        // Six shadows and six gradients make one full row each. The first gradient runs from red
        // to blue and the other five are all green to black, so reading back a green to black fill
        // is expected to mark five buttons.
        writeStyles("fill",
                    {{"Colors", base::Value(texts)},
                     {"Shadows", base::Value(base::Array(6, base::Value(shadowEntry(2))))},
                     {"Gradients", base::Value(base::Array{base::Value(gradientEntry("FFFF0000", "FF0000FF")),
                                                           base::Value(gradientEntry("FF00FF00", "FF000000")),
                                                           base::Value(gradientEntry("FF00FF00", "FF000000")),
                                                           base::Value(gradientEntry("FF00FF00", "FF000000")),
                                                           base::Value(gradientEntry("FF00FF00", "FF000000")),
                                                           base::Value(gradientEntry("FF00FF00", "FF000000"))})}});
    }
    // Loads the fill menu with 5 rows of 6, that is 30 colours to a page. Call writeFill first,
    // since the pages are built here from the list on disk. The delegate is set but nothing is
    // read back until a test calls update().
    std::shared_ptr<ZNMenuColorPicker> makeFill() {
        auto picker = std::make_shared<ZNMenuColorPicker>(geom::Rect{8, 12, 316, 214});
        picker->addContentsWithRows(5, 1);
        picker->setActiveMenu(1);
        // The picker reaches the target through the owner, so a test can later swap or clear
        // owner.target without touching the picker.
        owner.target = &target;
        picker->setDelegate(&owner);
        return picker;
    }
    // Takes the last of i + 1 texts, which is the colour the list holds at index i. Index 0 would
    // yield the text "clearColor" instead of hex digits, so use it from 1 upwards.
    static gfx::Color paletteColor(int i) { return *colorWithHexString(colorTexts(i + 1).back().stringValue()); }

    FakeTarget target;
    FakeOwner owner;
};

}  // namespace

TEST_F(ColorPickerFixture, PagesAreTheFirstPageTheColourPagesAndForFillTheGradients) {
    struct Case {
        const char* section;
        int colors;
        int rows;
        bool unreadable;
        std::vector<std::uint32_t> kinds;
        std::size_t lastColourPage;
    };
    // Thirty colours fill one page of 5 × 6, and the 31st opens a second page holding 1. Thirty
    // colours plus one unreadable text still make a single full page, so bad entries are dropped
    // before the paging. No colours means no colour page, while the gradient page is there for
    // fill even though these lists contain no gradients. Stroke has no gradient page.
    for (const Case& c : {Case{"fill", 30, 5, false, {0, 1, 2}, 30}, Case{"fill", 31, 5, false, {0, 1, 1, 2}, 1},
                          Case{"fill", 30, 5, true, {0, 1, 2}, 30}, Case{"stroke", 12, 2, false, {0, 1}, 12},
                          Case{"fill", 0, 5, false, {0, 2}, 0}}) {
        writeStyles(c.section, {{"Colors", base::Value(colorTexts(c.colors))}});
        if (c.unreadable) {
            base::Array texts = colorTexts(c.colors);
            // Inserting at position 5 needs at least five texts; the case that asks for it has 30.
            // The bad text sits in the middle, so the colours after it must close the gap.
            texts.insert(texts.begin() + 5, base::Value("teal"));
            writeStyles(c.section, {{"Colors", base::Value(texts)}});
        }
        ZNMenuColorPicker picker({0, 0, 316, c.rows == 5 ? 214.0f : 102.0f});
        const std::uint32_t menu = std::string(c.section) == "fill" ? 1 : 2;
        picker.addContentsWithRows(c.rows, menu);
        std::vector<std::uint32_t> kinds;
        std::size_t lastColours = 0;
        for (const auto& page : picker.pages()) {
            kinds.push_back(page->paletteType());
            // Overwritten at every colour page, so the last one counts; it stays 0 when there is
            // none.
            if (page->paletteType() == ZNMenuColorPicker::kColorPage) lastColours = page->contents().size();
        }
        EXPECT_EQ(kinds, c.kinds) << c.section << " " << c.colors;
        EXPECT_EQ(lastColours, c.lastColourPage) << c.section << " " << c.colors;
        const float width = picker.scrollView().frame().size.width;
        // The scroll view is one page wide and its content as wide as all pages together, which is
        // what lets an offset of k widths show page k.
        EXPECT_EQ(picker.scrollView().contentSize().width, width * float(kinds.size()));
        // Every colour page button offers a colour, the unreadable entry none.
        for (const auto& page : picker.pages()) {
            for (const auto& button : page->contents()) {
                if (button->type() == ToolbarButtonTypeColor) {
                    EXPECT_TRUE(button->value().asObject<ColorObject>());
                }
            }
        }
        // The slider sits on the first page, centred, 10 points above its bottom.
        ASSERT_NE(picker.alphaSlider(), nullptr);
        EXPECT_EQ(picker.alphaSlider()->superview(), picker.pages()[0].get());
        const geom::Rect page = picker.pages()[0]->bounds();
        // The slider is 240 × 34, so 10 points of space below it put its top at height − 34 − 10 =
        // height − 44.
        EXPECT_EQ(picker.alphaSlider()->frame(), geom::Rect((page.width() - 240) / 2, page.height() - 44, 240, 34));
    }
}

TEST_F(ColorPickerFixture, ReadingBackMarksTheColourAndShowsItsPageAlone) {
    writeFill(61);  // 30 to a page: three colour pages
    auto picker = makeFill();
    ASSERT_EQ(picker->pages().size(), 5u);
    const auto& pages = picker->pages();

    // Colour 45 lies on the second colour page (page 2), as its 16th button.
    target.fill = paletteColor(45);
    target.alpha = 0.4f;
    picker->update();
    EXPECT_EQ(selectedIndexes(*pages[2]), std::vector<std::size_t>{15});
    EXPECT_TRUE(selectedIndexes(*pages[1]).empty());
    EXPECT_EQ(picker->currentPage(), 2);
    EXPECT_EQ(picker->scrollView().contentOffset().x, pages[2]->frame().origin.x);
    EXPECT_FLOAT_EQ(picker->valueAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(picker->alphaSlider()->value(), 0.4f);

    // A colour found earlier clears the mark left on a later page.
    target.fill = paletteColor(3);
    picker->update();
    EXPECT_EQ(selectedIndexes(*pages[1]), std::vector<std::size_t>{3});
    EXPECT_TRUE(selectedIndexes(*pages[2]).empty());
    EXPECT_EQ(picker->currentPage(), 1);

    // A fill with an enabled gradient marks no colour and shows the page with the gradient.
    const base::Dictionary entry = gradientEntry("FF00FF00", "FF000000");
    // The fill colour set above is still in the target, so the style's gradient has to win over
    // it. Buttons 1 to 5 carry the same green to black gradient and are all marked; button 0
    // differs.
    target.styleValue = std::make_shared<ZNStyle>(&entry);
    picker->update();
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_TRUE(selectedIndexes(*pages[i]).empty()) << i;
    EXPECT_EQ(selectedIndexes(*pages[4]), (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(picker->currentPage(), 4);

    // An opacity that is not a number shows as full.
    target.styleValue = nullptr;
    target.alpha = std::nanf("");
    picker->update();
    EXPECT_FLOAT_EQ(picker->alphaSlider()->value(), 1.0f);

    // Without a target the marks stay.
    owner.target = nullptr;
    picker->update();
    EXPECT_EQ(selectedIndexes(*pages[1]), std::vector<std::size_t>{3});
}

TEST_F(ColorPickerFixture, StrokeAndTextReadTheirColoursAlphaAndShadows) {
    base::Array shadows{base::Value(shadowEntry(1)), base::Value(shadowEntry(2)), base::Value(shadowEntry(3)),
                        base::Value(shadowEntry(4)), base::Value(shadowEntry(5)), base::Value(shadowEntry(6))};
    base::Array textShadows;
    for (const auto& entry : shadows) {
        // Text entries keep their shadow one level deeper, under "text", while stroke entries have
        // it at the top. Both menus are expected to find the same six shadows.
        textShadows.emplace_back(base::Dictionary{
            {"icon", base::Value("t")}, {"text", base::Value(base::Dictionary{{"shadow", entry["shadow"]}})}});
    }
    // Both sections go into one file in a single write; two calls of writeStyles would each write
    // a list with one section.
    writeList("Settings Styles.plist",
              {{"stroke", base::Value(base::Dictionary{{"Colors", base::Value(colorTexts(12))},
                                                       {"Shadows", base::Value(shadows)}})},
               {"text", base::Value(base::Dictionary{{"Colors", base::Value(colorTexts(12))},
                                                     {"Shadows", base::Value(textShadows)}})}});
    for (std::uint32_t menu : {2u, 3u}) {
        ZNMenuColorPicker picker({0, 0, 316, 102});
        picker.addContentsWithRows(2, menu);
        picker.setActiveMenu(menu);
        FakeTarget own;
        FakeOwner bar;
        bar.target = &own;
        picker.setDelegate(&bar);
        // For stroke and text the opacity is read from the colour itself. The 0.3 must show up as
        // the picker's alpha and yet not keep the colour from matching button 7.
        const gfx::Color color = paletteColor(7).withAlpha(0.3f);
        (menu == 2 ? own.stroke : own.text) = color;
        // The blurs run from 1 to 6, so the shadow with blur 4 is the one at index 3 in both
        // lists. The text style gets the shadow inside its "text" part, matching its palette
        // entries.
        const base::Dictionary shadowOnly =
            menu == 2 ? shadowEntry(4) : base::Dictionary{{"text", textShadows[3]["text"]}};
        own.styleValue = std::make_shared<ZNStyle>(&shadowOnly);
        picker.update();
        EXPECT_EQ(selectedIndexes(*picker.pages()[1]), std::vector<std::size_t>{7}) << menu;
        EXPECT_EQ(selectedIndexes(*picker.pages()[0]), std::vector<std::size_t>{3}) << menu;
        EXPECT_FLOAT_EQ(picker.valueAlpha(), 0.3f) << menu;
    }
}

TEST_F(ColorPickerFixture, ChoicesSendTheirEventsAndClearOtherPagesMarks) {
    writeFill(61);
    auto picker = makeFill();
    EventLog log;
    log.listen(*picker, {SettingsEventColor, SettingsEventGradient, SettingsEventShadow},
               [&] { return picker->value(); });
    const auto& pages = picker->pages();

    // The target takes the colour as the settings bar would, so the read-back after a tap shows it.
    picker->addTargetWithActionForControlEvents(
        this, [&](ui::View&) { target.fill = ColorObject::color(picker->value()); }, SettingsEventColor);
    // Sends the button's own event instead of tapping, because this picker is not in the window
    // and most of its pages would be scrolled out of sight.
    pages[1]->contents()[4]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(selectedIndexes(*pages[1]), std::vector<std::size_t>{4});
    // Button 2 of the second colour page is colour 30 + 2 = 32, which the log is checked for
    // below. The mark on page 1 has to go, since only one colour may be marked across the pages.
    pages[2]->contents()[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(selectedIndexes(*pages[1]).empty());
    EXPECT_EQ(selectedIndexes(*pages[2]), std::vector<std::size_t>{2});
    pages[4]->contents()[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    pages[0]->contents()[1]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Four choices must give exactly four events, each of its own kind, in the order they were
    // made.
    ASSERT_EQ(log.events, (std::vector<std::uint32_t>{SettingsEventColor, SettingsEventColor, SettingsEventGradient,
                                                      SettingsEventShadow}));
    EXPECT_EQ(ColorObject::color(log.values[0]), paletteColor(4));
    EXPECT_EQ(ColorObject::color(log.values[1]), paletteColor(32));
    EXPECT_TRUE(log.values[2].asObject<ZNGradient>());
    EXPECT_TRUE(log.values[3].asObject<ZNShadow>());
}

TEST_F(ColorPickerFixture, TheArrowsTurnOnePageAndStopAtTheEnds) {
    writeFill(31);
    auto picker = makeFill();  // 4 pages
    driver.window()->addSubview(picker);
    driver.pump();
    // Called directly while the first page is showing: the page number must not drop below 0.
    picker->sideButtonClicked(picker->leftButton());
    EXPECT_EQ(picker->currentPage(), 0);
    // Three turns reach the last of the 4 pages; the two extra taps must leave it at 3. The
    // driver's clock moves on a second after each tap so that a turn is finished before the next
    // one starts.
    for (int i = 0; i < 5; ++i) {
        driver.tapView(picker->rightButton());
        driver.advance(1.0);
    }
    EXPECT_EQ(picker->currentPage(), 3);
    EXPECT_EQ(picker->scrollView().contentOffset().x, 3 * picker->scrollView().frame().size.width);
    driver.tapView(picker->leftButton());
    driver.advance(1.0);
    EXPECT_EQ(picker->currentPage(), 2);
}

TEST_F(ColorPickerFixture, ADragOnTheFirstPagesKnobMovesTheOpacityAndThePickerPassesItOn) {
    writeFill(30);
    auto picker = makeFill();
    // A low start leaves room for the knob to travel right.
    target.alpha = 0.2f;
    picker->update();
    EventLog log;
    log.listen(*picker, {SettingsEventAlphaBegan, SettingsEventAlphaChanged, SettingsEventAlphaEnded},
               [&] { return base::Value(picker->valueAlpha()); });
    driver.window()->addSubview(picker);
    driver.pump();
    ZNMenuAlphaSlider& slider = *picker->alphaSlider();
    // Converting to a null view gives window coordinates, which are what the driver's touches use.
    const geom::Rect knob = slider.slider().convertRectToView(slider.thumbRect(), nullptr);
    const geom::Point start{knob.midX(), knob.midY()};
    // The drag runs sideways, the same way the pages scroll, so the unchanged offset below shows
    // that the slider and not the scroll view took the touch.
    driver.drag({start, {start.x + 40, start.y}, {start.x + 80, start.y}}, 0.3);
    driver.advance(1.0);
    EXPECT_EQ(picker->scrollView().contentOffset().x, 0);  // the pages stayed
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events.front(), SettingsEventAlphaBegan);
    EXPECT_EQ(log.events.back(), SettingsEventAlphaEnded);
    EXPECT_EQ(log.events[1], SettingsEventAlphaChanged);
    // 80 points are a third of the 240-point panel, about 0.33 on top of the starting 0.2. The
    // limit of 0.4 leaves some slack for how the drag begins.
    EXPECT_GT(slider.value(), 0.4f);
    EXPECT_EQ(picker->valueAlpha(), slider.value());
    // The last entry belongs to the end of the drag, so the one before it is the final change; the
    // value it carried must be where the slider came to rest.
    EXPECT_EQ(log.values[log.values.size() - 2].floatValue(), slider.value());
}

TEST_F(PaletteFixture, TheOpacityPanelShowsWholePercentsAndSendsTheThreePhasesOfADrag) {
    struct Case {
        float value;
        const char* label;
    };
    ZNMenuAlphaSlider shown({0, 0, 240, 34});
    EventLog quiet;
    quiet.listen(shown, {SettingsEventAlphaBegan, SettingsEventAlphaChanged, SettingsEventAlphaEnded});
    // Percentages are rounded for the label only: 0.125 is 12.5 and shows as 13%, 0.004 is 0.4 and
    // shows as 0%, while the slider keeps the exact value.
    for (const Case& c : {Case{0.125f, "13%"}, Case{0.004f, "0%"}, Case{1.0f, "100%"}, Case{0.0f, "0%"}}) {
        shown.setValue(c.value);
        EXPECT_EQ(shown.label().text(), c.label) << c.value;
        EXPECT_FLOAT_EQ(shown.slider().value(), c.value);
    }
    EXPECT_TRUE(quiet.events.empty());  // setting a value sends nothing
    EXPECT_EQ(shown.activeMenu(), 1u);

    auto slider = std::make_shared<ZNMenuAlphaSlider>(geom::Rect{100, 100, 240, 34});
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(slider->label().text(), "100%");
    // Starting from the middle keeps the knob clear of both ends when the drag begins.
    slider->setValue(0.5f);
    EventLog log;
    log.listen(*slider, {SettingsEventAlphaBegan, SettingsEventAlphaChanged, SettingsEventAlphaEnded},
               [&] { return base::Value(slider->valueAlpha()); });
    driver.window()->addSubview(slider);
    driver.pump();
    const geom::Rect knob = slider->slider().convertRectToView(slider->thumbRect(), nullptr);
    const geom::Point start{knob.midX(), knob.midY()};
    // The last point lies below the slider: the finger lifts outside it.
    driver.drag({start, {start.x + 20, start.y}, {start.x + 40, start.y}, {start.x + 60, start.y + 80}}, 0.3);
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events.front(), SettingsEventAlphaBegan);
    EXPECT_EQ(log.events.back(), SettingsEventAlphaEnded);
    // Everything between the first and last event must be a change, so a second begin or an early
    // end fails here.
    for (std::size_t i = 1; i + 1 < log.events.size(); ++i) EXPECT_EQ(log.events[i], SettingsEventAlphaChanged);
    EXPECT_GT(slider->value(), 0.5f);
    EXPECT_EQ(log.values[log.values.size() - 2].floatValue(), slider->value());
    EXPECT_EQ(slider->label().text(), ZNMenuAlphaSlider::percentText(slider->value()));
}

TEST_F(PaletteFixture, TheKnobRectangleGrowsTheThumbAndFollowsTheValue) {
    // The picture is added before the slider is made, so that the knob has a known size of 28 ×
    // 28. The expected touch rectangle is 14 points wider and 6 points taller than that.
    pictures.add("sliderOpacityKnob.png", 28, 28);
    ZNMenuAlphaSlider slider({0, 0, 240, 34});
    slider.setValue(0.0f);
    const geom::Rect atStart = slider.thumbRect();
    slider.setValue(1.0f);
    const geom::Rect atEnd = slider.thumbRect();
    EXPECT_EQ(atStart.size, geom::Size(42, 34));
    // At either end of the range the grown rectangle must reach the slider's edge or pass it, so a
    // touch at the very edge still hits the knob.
    EXPECT_LE(atStart.minX(), 0.0f);
    EXPECT_GE(atEnd.maxX(), slider.slider().bounds().width());
}

namespace {

class BackgroundsFixture : public PaletteFixture {
protected:
    // Overriding SetUp replaces the base version, so it is called by hand to get the shared
    // pictures. Thirteen thumbnails cover keys 0 to 12, the largest set these tests write. The
    // pictures folder is pointed at a temporary one, so the picker shows only what a test put
    // there.
    void SetUp() override {
        PaletteFixture::SetUp();
        for (int i = 0; i < 13; ++i) pictures.add("bg_thumb_" + std::to_string(i) + ".png", 34, 34);
        ::setenv("XDG_PICTURES_DIR", photos.path().c_str(), 1);
    }
    // The environment belongs to the whole process, so the setting is removed before another test
    // can see it.
    void TearDown() override { ::unsetenv("XDG_PICTURES_DIR"); }
    // The panel has its pages as soon as it is constructed, so writeBackgrounds must be called
    // first; a list written later does not reach this panel.
    std::shared_ptr<ZNMenuBackgrounds> makePanel() {
        auto panel = std::make_shared<ZNMenuBackgrounds>(geom::Rect{8, 12, 316, 102});
        owner.target = &target;
        panel->setDelegate(&owner);
        return panel;
    }

    TemporaryFolder photos;
    FakeTarget target;
    FakeOwner owner;
};

std::vector<std::uint32_t> kinds(const ZNPaletteContainer& page) {
    std::vector<std::uint32_t> types;
    for (const auto& button : page.contents()) types.push_back(button->type());
    return types;
}

}  // namespace

TEST_F(BackgroundsFixture, ThePhotoItemComesFirstThenTwelveItemsToAPage) {
    struct Case {
        int backgrounds;
        int missing;
        std::vector<std::size_t> perPage;
    };
    // The photo item takes one of the 12 places on the first page: 11 backgrounds fill it, and the
    // 12th moves to a second page. With no backgrounds the photo item stands alone. With key 3
    // missing, 7 backgrounds are in the list but the page has 7 items in all, so only six of them
    // are offered.
    for (const Case& c :
         {Case{7, -1, {8}}, Case{11, -1, {12}}, Case{12, -1, {12, 1}}, Case{0, -1, {1}}, Case{7, 3, {7}}}) {
        writeBackgrounds(c.backgrounds, c.missing);
        auto panel = makePanel();
        std::vector<std::size_t> perPage;
        for (const auto& page : panel->pages()) perPage.push_back(page->contents().size());
        EXPECT_EQ(perPage, c.perPage) << c.backgrounds << " missing " << c.missing;
        const auto& first = *panel->pages()[0];
        EXPECT_EQ(first.contents()[0]->type(), ToolbarButtonTypePhotoBackground);
        // Every item after the photo item offers a background: a missing key gets no item.
        for (const auto& page : panel->pages()) {
            for (const auto& button : page->contents()) {
                if (button->type() == ToolbarButtonTypeBuiltInBackground) {
                    EXPECT_TRUE(button->value().asObject<ZNBackground>()) << c.backgrounds;
                }
            }
        }
    }
    writeBackgrounds(7);
    auto panel = makePanel();
    const auto& page = *panel->pages()[0];
    EXPECT_EQ(kinds(page).size(), 8u);
    // Item 4 is background 3, because the photo item shifts everything by one. Its colour is 3 ×
    // 111111 = 333333 and its thumbnail carries the same number.
    EXPECT_EQ(page.contents()[4]->value().asObject<ZNBackground>()->color(), colorWithRGBHex(0x333333));
    EXPECT_EQ(page.contents()[4]->backgroundImageForState(ui::ControlStateNormal).image,
              ui::imageNamed("bg_thumb_3.png"));
}

TEST_F(BackgroundsFixture, ReadingBackMarksTheCurrentBackgroundOrThePhotoItem) {
    writeBackgrounds(13);
    auto panel = makePanel();
    const auto& pages = panel->pages();
    // Photo item plus 13 backgrounds are 14 items: 12 on the first page and 2 on the second.
    ASSERT_EQ(pages.size(), 2u);

    base::Dictionary third{{"color", base::Value("333333")}};
    target.background = std::make_shared<ZNBackground>(&third);
    panel->update();
    EXPECT_EQ(selectedIndexes(*pages[0]), std::vector<std::size_t>{4});
    EXPECT_TRUE(selectedIndexes(*pages[1]).empty());
    EXPECT_EQ(panel->currentPage(), 0);

    // A user photo marks the photo item.
    target.background = std::make_shared<ZNBackground>();
    target.background->setFilename("/home/someone/Documents/.data/a/background.png");
    panel->update();
    EXPECT_EQ(selectedIndexes(*pages[0]), std::vector<std::size_t>{0});
    // The second page has no photo item to fall back on, so an unknown background leaves it
    // without a mark.
    EXPECT_TRUE(selectedIndexes(*pages[1]).empty());

    // Background 12 is on the second page, which is shown; the first page marks its photo item as well.
    base::Dictionary twelfth{{"color", base::Value("CCCCCC")}};
    target.background = std::make_shared<ZNBackground>(&twelfth);
    panel->update();
    EXPECT_EQ(selectedIndexes(*pages[1]), std::vector<std::size_t>{1});
    EXPECT_EQ(selectedIndexes(*pages[0]), std::vector<std::size_t>{0});
    EXPECT_EQ(panel->currentPage(), 1);
    EXPECT_EQ(panel->value(), target.background);
}

TEST_F(BackgroundsFixture, AThumbnailSendsItsBackgroundAndAPickedPhotoOneOfTheUsersOwn) {
    writeBackgrounds(7);
    {
        auto bitmap = gfx::BitmapContext::create(40, 30);
        bitmap->setFillColor(gfx::Color::rgb(0, 0.5f, 0));
        bitmap->fillRect({0, 0, 40, 30});
        auto png = bitmap->makeImage()->pngData();
        // The stream is a temporary that closes at the end of this statement, so the picture is
        // complete on disk before the picker looks into the folder.
        std::ofstream(photos.path() + "/holiday.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    auto presenter = std::make_shared<ui::ViewController>();
    presenter->view()->setFrame(driver.window()->bounds());
    driver.window()->addSubview(presenter->view());
    // The popover is shown from the owner's view controller. The owner gets a raw pointer, so the
    // shared pointer in this test must outlive the panel's use of it.
    owner.presenter = presenter.get();
    auto panel = makePanel();
    // At y 600 there is room above the panel for a popover 480 points high, which is why its arrow
    // is expected to point down at the item.
    panel->setFrame({8, 600, 316, 102});
    presenter->view()->addSubview(panel);
    driver.pump();
    EventLog log;
    log.listen(*panel, {SettingsEventBackground, SettingsEventBackgroundPhoto},
               [&] { return base::Value(panel->value()); });
    const auto& page = *panel->pages()[0];

    driver.tapView(*page.contents()[2]);
    ASSERT_EQ(log.events, std::vector<std::uint32_t>{SettingsEventBackground});
    // The event must carry the very object held by the button, not a copy of it.
    EXPECT_EQ(log.values[0].asObject<ZNBackground>(), page.contents()[2]->value().asObject<ZNBackground>());

    // The photo item sends nothing yet: it opens the picker over the pictures folder, pointing down at the item.
    driver.tapView(*page.contents()[0]);
    EXPECT_EQ(log.events.size(), 1u);
    // Asserted and not just expected, because the lines below dereference the popover.
    ASSERT_TRUE(panel->photoPopover());
    ASSERT_TRUE(panel->photoPopover()->isPopoverVisible());
    EXPECT_EQ(panel->photoPopover()->arrowDirection(), ui::PopoverArrowDirectionDown);
    EXPECT_EQ(panel->photoPopover()->popoverContentSize(), geom::Size(320, 480));
    EXPECT_EQ(selectedIndexes(page), std::vector<std::size_t>{0});
    driver.pump();
    // The folder holds the one picture written above, so index 0 is sure to be it.
    ASSERT_EQ(panel->picker()->pictureFiles().size(), 1u);
    panel->picker()->pickPictureAtIndex(0);
    ASSERT_EQ(log.events.size(), 2u);
    const auto picked = log.values[1].asObject<ZNBackground>();
    ASSERT_TRUE(picked);
    // The 40 × 30 size ties the new background to the picture written above, and it must count as
    // the user's own and not as one that came with the app.
    EXPECT_FALSE(picked->bundledWithApp());
    EXPECT_EQ(picked->image()->size(), geom::Size(40, 30));
    EXPECT_FALSE(panel->photoPopover()->isPopoverVisible());

    // Cancelling closes the popover and sends nothing; without a pictures folder the photo item only marks.
    driver.tapView(*page.contents()[0]);
    panel->picker()->cancel();
    EXPECT_FALSE(panel->photoPopover()->isPopoverVisible());
    ::setenv("XDG_PICTURES_DIR", (photos.path() + "/none").c_str(), 1);
    // The variable changed after the panel was built, so this passes only if the folder is looked
    // up again when the item is tapped. The named folder does not exist, and no popover may open
    // for it.
    driver.tapView(*page.contents()[0]);
    EXPECT_FALSE(panel->photoPopover()->isPopoverVisible());
    EXPECT_EQ(log.events.size(), 2u);
}
