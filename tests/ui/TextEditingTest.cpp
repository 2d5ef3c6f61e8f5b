/*
 * Checks text editing from the caret up: a TextView and a TextField driven by typed text, keys,
 * compositions and taps, and beneath them the EditLayout that places carets. Two fixtures prepare
 * a fresh view or field in a HeadlessDriver's window for each test, with a fixed font. Positions
 * and lengths in these tests count UTF-8 bytes, not characters, which matters for the umlauts,
 * Chinese and Hebrew used here. Some tests build their own EditLayout from the view's text, font
 * and width to work out where to tap or which pixel to read. NameFilter stands in for a dialog's
 * delegate and logs what the field asks it.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/text/EditLayout.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/headless/HeadlessDriver.h"

namespace {

using geom::Rect;

// Writes a picture where the environment variable names a file, for a person to look at.
void keepPicture(const gfx::Image& picture, const char* variable) {
    const char* path = std::getenv(variable);
    // Without the variable nothing is written, so ordinary runs leave no files behind.
    if (!path) return;
    if (auto png = picture.pngData()) base::Files::writeAtomically(path, *png);
}
using ui::CaretMove;
using ui::HeadlessDriver;
using ui::TextRange;

// The driver is declared before the view and is therefore destroyed after the fixture's reference
// to it.
struct TextViewFixture : ::testing::Test {
    HeadlessDriver driver;
    std::shared_ptr<ui::TextView> view = ui::TextView::create({100, 100, 300, 120});

    void SetUp() override {
        ui::Pasteboard::configureGeneral(std::nullopt);
        view->setFont(text::Font::named("Helvetica", 20.0f));
        driver.window()->addSubview(view);
        // A fatal failure in SetUp() makes googletest skip the test body, so no test types into a
        // view without the focus.
        ASSERT_TRUE(view->becomeFirstResponder());
    }
};

TEST_F(TextViewFixture, TypingGoesInAtTheCaretAndDeletingTakesWholeCharacters) {
    driver.type("Größe");
    EXPECT_EQ(view->selectedRange(), (TextRange{7, 0}));  // after the two-byte ö and ß
    // From 7 the caret goes back over e to 6 and over ß to 4, so the underscore lands between ö
    // and ß.
    driver.pressCaretKey(CaretMove::Left);
    driver.pressCaretKey(CaretMove::Left);
    driver.type("_");
    EXPECT_EQ(view->text(), "Grö_ße");
    // The backspace takes the underscore before the caret, the forward delete the two-byte ß after
    // it.
    driver.backspace();
    driver.forwardDelete();
    EXPECT_EQ(view->text(), "Gröe");
    // A thumb with a skin tone is one character to the user: one backspace takes both code points.
    driver.pressCaretKey(CaretMove::TextEnd);
    driver.type("👍🏽");
    driver.backspace();
    EXPECT_EQ(view->text(), "Gröe");
    driver.pressCaretKey(CaretMove::TextStart);
    // With true the key extends the selection instead of moving the caret: two steps cover G and
    // r, one byte each.
    driver.pressCaretKey(CaretMove::Right, true);
    driver.pressCaretKey(CaretMove::Right, true);
    EXPECT_EQ(view->selectedRange(), (TextRange{0, 2}));
    driver.type("K");  // typing replaces the selection
    EXPECT_EQ(view->text(), "Köe");
}

TEST_F(TextViewFixture, CutCopyPasteAndSelectAllGoThroughTheGeneralPasteboard) {
    driver.type("alpha beta");
    EXPECT_FALSE(driver.editCommand("copy:"));  // nothing selected
    // Moves the caret from the end of the text into the last word, to 9; the word around it covers
    // 6 to 10.
    driver.pressCaretKey(CaretMove::Left);
    EXPECT_TRUE(driver.editCommand("select:"));  // the word at the caret
    EXPECT_EQ(view->selectedRange(), (TextRange{6, 4}));
    EXPECT_TRUE(driver.editCommand("cut:"));
    EXPECT_EQ(view->text(), "alpha ");
    EXPECT_EQ(ui::Pasteboard::general().string(), "beta");
    driver.pressCaretKey(CaretMove::TextStart);
    EXPECT_TRUE(driver.editCommand("paste:"));
    EXPECT_EQ(view->text(), "betaalpha ");
    EXPECT_TRUE(driver.editCommand("selectAll:"));
    // Refused because everything is selected already, just as copying was refused with nothing
    // selected.
    EXPECT_FALSE(driver.editCommand("selectAll:"));
    EXPECT_TRUE(driver.editCommand("copy:"));
    EXPECT_EQ(ui::Pasteboard::general().string(), "betaalpha ");
}

TEST_F(TextViewFixture, AnInputMethodsCompositionIsMarkedUntilCommittedOrDropped) {
    struct Changes : ui::TextViewDelegate {
        std::vector<std::string> seen;
        void textViewDidChange(ui::TextView& v) override { seen.push_back(v.text()); }
    } changes;
    // The delegate is a local of this test while the view belongs to the fixture, so it has to be
    // detached again before the test ends.
    view->setDelegate(&changes);
    driver.type("A");
    driver.compose("tu", 2);
    EXPECT_EQ(view->text(), "Atu");
    // The marked text is already part of text(): it starts after the A at 1 and is two bytes long.
    EXPECT_EQ(view->markedRange(), (TextRange{1, 2}));
    // This must not delete anything from the view. It leaves no entry in the list of changes below
    // either.
    driver.backspace();  // the input method's own key while it composes
    driver.compose("图", 3);
    driver.compose("图表", 6);
    // Committing replaces the marked text instead of adding to it. The caret ends at 7: one byte
    // for A and three for each Chinese character.
    driver.type("图表");
    EXPECT_EQ(view->text(), "A图表");
    EXPECT_FALSE(view->markedRange());
    EXPECT_EQ(view->selectedRange(), (TextRange{7, 0}));
    // A composition over a selection that is dropped gives the selection back.
    driver.pressCaretKey(CaretMove::TextStart, true);
    driver.compose("x", 1);
    EXPECT_EQ(view->text(), "x");
    // An empty composition is how an input method gives up. The text replaced by x comes back,
    // together with its selection.
    driver.compose("", 0);
    EXPECT_EQ(view->text(), "A图表");
    EXPECT_EQ(view->selectedRange(), (TextRange{0, 7}));
    // The repeated entry is intended: the commit is reported although it leaves the text as the
    // composition had it. Moving the caret and selecting report nothing.
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"A", "Atu", "A图", "A图表", "A图表", "x", "A图表"}));
    view->setDelegate(nullptr);
}

TEST_F(TextViewFixture, ATapPutsTheCaretWhereItLandsAndADoubleTapSelectsTheWord) {
    driver.type("one two three");
    // Built from the view's own text, font and width, so that its rectangles match what the view
    // shows; a different width could break the line elsewhere.
    const text::EditLayout layout(view->text(), view->font(), text::TextAlignment::Left, view->textRect().width());
    // Bytes 4 to 7 are the word "two". The layout counts from the corner of the text area, so the
    // offset brings the rectangle into the view's coordinates.
    const Rect two = layout.rectsForRange(4, 7).front().offsetBy(view->textRect().minX(), view->textRect().minY());
    const geom::Point at = view->convertPointToView({two.midX(), two.midY()}, nullptr);
    // The view stands at x 100 in the window, and one point more lands just inside the first
    // letter, nearest to the caret position before it.
    driver.tap({two.minX() + 100 + 1, at.y});
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 0}));
    // Time passes so that the single tap is not taken for the beginning of the double tap.
    driver.advance(1);
    driver.doubleTap(at);
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 3}));
}

TEST_F(TextViewFixture, APictureShowsTheSelectionTheTextAndTheCaret) {
    view->setTextAlignment(ui::TextAlignment::Left);
    driver.type("Größe 图表 שלום");
    driver.pressCaretKey(CaretMove::TextStart);
    driver.pressCaretKey(CaretMove::Right, true);
    driver.pressCaretKey(CaretMove::Right, true);
    // Taken while the first two letters are selected; the caret on its own needs the second
    // picture further down.
    const auto picture = driver.renderLayer(view->layer());
    ASSERT_TRUE(picture);
    keepPicture(*picture, "SKEMO_TEXT_PICTURE");
    const text::EditLayout layout(view->text(), view->font(), text::TextAlignment::Left, view->textRect().width());
    const Rect selected = layout.rectsForRange(0, 2).front().offsetBy(view->textRect().minX(), view->textRect().minY());
    // The highlight is light blue where no glyph covers it; past the text the view is white.
    const gfx::PixelRGBA highlight =
        picture->pixel(static_cast<int>(selected.minX() + 1), static_cast<int>(selected.minY() + 2));
    // The sample lies just inside the selection's top left corner, above the glyphs. Asking for
    // clearly more blue than red lets the exact tint change.
    EXPECT_GT(highlight.b, highlight.r + 40);
    EXPECT_EQ(picture->pixel(290, 110), (gfx::PixelRGBA{255, 255, 255, 255}));
    // With the caret on its own, a blue bar stands at its place.
    driver.pressCaretKey(CaretMove::TextEnd);
    // The layout from before still holds, since moving the caret changed neither text nor font.
    // The index after the last byte is a valid caret position.
    const Rect caret = layout.caretRect(view->text().size()).offsetBy(view->textRect().minX(), view->textRect().minY());
    const auto after = driver.renderLayer(view->layer());
    const gfx::PixelRGBA bar = after->pixel(static_cast<int>(caret.minX()), static_cast<int>(caret.midY()));
    EXPECT_GT(bar.b, 200);
    EXPECT_LT(bar.r, 120);
}

TEST(EditLayoutTest, CaretsFollowTheScriptsDirection) {
    const text::Font font = *text::Font::named("Helvetica", 20.0f);
    // In a right-to-left word inside a left-to-right line, each letter's caret stands left of the one before it;
    // the line's own ends stay at its left and right edges.
    const text::EditLayout hebrew("שלום", font, text::TextAlignment::Left, 0.0f);
    // Each Hebrew letter takes two bytes, so 2, 4 and 6 are the places between the four letters.
    EXPECT_GT(hebrew.caretRect(2).minX(), hebrew.caretRect(4).minX());
    EXPECT_GT(hebrew.caretRect(4).minX(), hebrew.caretRect(6).minX());
    // Stepping right from the left edge enters the word at its last letter, stepping left from the right edge at
    // its first.
    EXPECT_EQ(hebrew.moveVisually(0, 1), 6u);
    // The first letter covers bytes 0 to 2 and stands rightmost, the last covers 6 to 8 and stands
    // leftmost. Stepping left from 8 passes over the first letter and arrives at 2; stepping right
    // from 0 passes over the last and arrives at 6.
    EXPECT_EQ(hebrew.moveVisually(8, -1), 2u);
    const text::EditLayout latin("abc", font, text::TextAlignment::Left, 0.0f);
    EXPECT_EQ(latin.moveVisually(3, -1), 2u);
    EXPECT_EQ(latin.indexAtPoint({latin.caretRect(1).minX() + 1, 5}), 1u);
    // An empty text still has a line for the caret.
    EXPECT_GT(text::EditLayout("", font, text::TextAlignment::Left, 0.0f).caretRect(0).height(), 15.0f);
    // The range is given as start and end, with the end excluded: "two" covers 4 to 7.
    EXPECT_EQ(text::wordRange("one two", 5), (std::pair<std::size_t, std::size_t>{4, 7}));
    // Index 4 lies between two blanks and touches no word, so the range is empty at that place.
    EXPECT_EQ(text::wordRange("one  two", 4), (std::pair<std::size_t, std::size_t>{4, 4}));
}

TEST(KeyboardTest, TurningTheScreenWhileTheKeyboardIsUpAnnouncesItsNewFrame) {
    HeadlessDriver driver;
    auto view = ui::TextView::create({100, 100, 200, 50});
    driver.window()->addSubview(view);
    std::vector<std::pair<std::string, Rect>> seen;
    std::vector<double> durations;
    // Declared after the vectors the observers write to, and therefore destroyed before them.
    std::vector<base::Connection> connections;
    for (const char* name : {ui::kKeyboardWillChangeFrameNotification, ui::kKeyboardDidChangeFrameNotification}) {
        connections.push_back(
            base::NotificationCenter::defaultCenter().addObserver(name, [&](const base::Notification& n) {
                seen.emplace_back(n.name,
                                  ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey));
                // A duration that is not a number is recorded as -1, which fails the comparison
                // below; a missing key makes at() throw.
                durations.push_back(n.userInfo.at(ui::kKeyboardAnimationDurationUserInfoKey).asReal().value_or(-1));
            }));
    }
    view->becomeFirstResponder();
    driver.advance(ui::Keyboard::kAnimationDuration);
    // The keyboard's first appearance may have been announced too; dropping those entries leaves
    // the notices caused by the turn.
    seen.clear();
    durations.clear();
    driver.application().rotateTo(ui::InterfaceOrientation::LandscapeLeft, 0.4);
    // The first notice comes as soon as the turn starts, the second not before its 0.4 seconds
    // have passed.
    ASSERT_EQ(seen.size(), 1u);
    // The turned screen is 1024 wide and 768 high, and the keyboard fills its width along the
    // lower edge.
    EXPECT_EQ(seen[0].second, (Rect{0, 768 - ui::Keyboard::kLandscapeHeight, 1024, ui::Keyboard::kLandscapeHeight}));
    driver.advance(0.4);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, ui::kKeyboardDidChangeFrameNotification);
    EXPECT_EQ(durations, (std::vector<double>{0.4, 0.4}));
    view->resignFirstResponder();
    driver.advance(ui::Keyboard::kAnimationDuration);
}

// The name filter the document dialogs put on their fields: any of these characters refuses a change whole.
struct NameFilter : ui::TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowReturn = true;
    // Logs each question as location, length and new text: typing "Plan" into an empty field gives
    // "0+0:Plan", deleting the byte at 4 gives "4+1:". The question is logged before it is
    // decided, so refused changes appear in the list too.
    bool textFieldShouldChangeCharactersInRange(ui::TextField&, TextRange range, std::string_view text) override {
        calls.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + ":" + std::string(text));
        return text.find_first_of("/.;") == std::string_view::npos;
    }
    // The text at the moment of the question is logged with it, and allowReturn lets a test choose
    // the answer.
    bool textFieldShouldReturn(ui::TextField& field) override {
        calls.push_back("return " + field.text());
        return allowReturn;
    }
};

struct TextFieldFixture : ::testing::Test {
    HeadlessDriver driver;
    std::shared_ptr<ui::TextField> field = ui::TextField::create({20, 100, 300, 40});
    NameFilter filter;

    void SetUp() override {
        ui::Pasteboard::configureGeneral(std::nullopt);
        field->setDelegate(&filter);
        field->setFont(text::Font::named("Helvetica", 25.0f));
        driver.window()->addSubview(field);
    }
    // The filter is declared after the field and destroyed before it, so the field must let go of
    // its pointer first.
    void TearDown() override { field->setDelegate(nullptr); }
};

TEST_F(TextFieldFixture, TheChangeHookRefusesATypedOrPastedTextAsAWhole) {
    driver.tapView(*field);
    ASSERT_TRUE(field->isEditing());
    driver.type("Plan");
    driver.type("a/b");
    ui::Pasteboard::general().setString("x.y");
    // The command counts as carried out even though the filter then refuses the text.
    EXPECT_TRUE(driver.editCommand("paste:"));
    driver.type("\\");  // a backslash is not among the refused characters
    driver.backspace();
    EXPECT_EQ(field->text(), "Plan");
    // The two refused changes leave the text at four bytes, so the later questions still begin at
    // 4. The deletion asks as well, with an empty replacement that the filter lets through.
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"0+0:Plan", "4+0:a/b", "4+0:x.y", "4+0:\\", "4+1:"}));
    // Pasted line breaks become blanks: a field holds one line.
    ui::Pasteboard::general().setString("two\nlines");
    driver.editCommand("paste:");
    EXPECT_EQ(field->text(), "Plantwo lines");
}

TEST_F(TextFieldFixture, ReturnAsksTheDelegateAndEndsOnExitWhenAllowed) {
    int exits = 0;
    // Registered under this so that removeTarget(this) can take it off again at the end; the
    // lambda refers to a local counter.
    field->addTarget(
        this, [&](ui::Control&, const ui::Event*) { ++exits; }, ui::ControlEventEditingDidEndOnExit);
    field->becomeFirstResponder();
    driver.type("Memo");
    filter.allowReturn = false;
    // A line break is treated as the return key. The delegate refuses, so no event is sent, and
    // neither press adds anything to the text.
    driver.type("\n");
    EXPECT_EQ(exits, 0);
    filter.allowReturn = true;
    driver.type("\n");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(field->text(), "Memo");
    EXPECT_EQ(filter.calls.back(), "return Memo");
    field->removeTarget(this);
}

TEST_F(TextFieldFixture, TheClearButtonShowsWithTextAndEmptiesTheFieldWithANotification) {
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    EXPECT_TRUE(field->clearButtonRect().isNull());  // nothing to clear
    field->setText("Sketch");
    const Rect clear = field->clearButtonRect();
    // The button is 19 wide and stands 6 from the right edge of a field 300 wide, so x is 275. In
    // a height of 40 it is centred at (40 - 19) / 2 = 10.5.
    EXPECT_EQ(clear, (Rect{300 - 6 - 19, 10.5f, 19, 19}));
    EXPECT_LE(field->textRect().maxX(), clear.minX());
    int changes = 0;
    // The last argument limits the observer to notifications about this field.
    auto seen = base::NotificationCenter::defaultCenter().addObserver(
        ui::kTextFieldTextDidChangeNotification, [&](const base::Notification&) { ++changes; }, base::Value(field));
    // The button's rectangle is in the field's coordinates, and the field stands at 20, 100 in the
    // window.
    driver.tap({20 + clear.midX(), 100 + clear.midY()});
    EXPECT_EQ(field->text(), "");
    // Tapping the button also starts editing, though the field did not have the focus before.
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(field->clearButtonRect().isNull());
}

TEST_F(TextFieldFixture, TheFontShrinksToFitAndTheLeftViewIsAMargin) {
    field->setLeftView(ui::View::create({0, 0, 10, 20}));
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    // The left view is 10 wide and the text starts right after it.
    EXPECT_EQ(field->textRect().minX(), 10.0f);
    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(12.0f);
    field->setText("Short");
    // Text that fits keeps the full size, so the font is not reduced without need.
    EXPECT_EQ(field->shownFont().size(), 25.0f);
    field->setText("A much longer document name than fits");
    EXPECT_LT(field->shownFont().size(), 25.0f);
    EXPECT_GE(field->shownFont().size(), 12.0f);
    // Far too long even at the minimum: shrinking stops at 12 and does not go on until the text
    // fits.
    field->setText(std::string(200, 'W'));
    EXPECT_EQ(field->shownFont().size(), 12.0f);
}

TEST_F(TextFieldFixture, APictureShowsThePlaceholderTheRimAndThenTheTypedName) {
    field->setPlaceholder("Name your document");
    field->setBackgroundColor(gfx::Color::white());
    field->layer().setBorderColor(gfx::Color::grey(0.6f));
    field->layer().setBorderWidth(2.0f);
    field->layer().setCornerRadius(20.0f);
    field->setClipsToBounds(true);
    field->setLeftView(ui::View::create({0, 0, 10, 20}));
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    // Equal channels between 100 and 220 leave out both the white background and dark text.
    auto grey = [](gfx::PixelRGBA p) { return p.r == p.g && p.g == p.b && p.r > 100 && p.r < 220; };
    const auto empty = driver.renderLayer(field->layer());
    keepPicture(*empty, "SKEMO_FIELD_PICTURE");
    int placeholderPixels = 0;
    // Counts along one row through the middle of the field, which is 40 high. A count is sturdier
    // than a single pixel, since glyph edges depend on the font.
    for (int x = 10; x < 200; ++x) placeholderPixels += grey(empty->pixel(x, 20)) ? 1 : 0;
    EXPECT_GT(placeholderPixels, 5);
    // The rim is 2 wide, so row 1 lies within it, and x 150 is well away from the rounded corners
    // of radius 20.
    EXPECT_TRUE(grey(empty->pixel(150, 1)));  // the rim
    driver.tapView(*field);
    driver.type("שלום");
    const auto typed = driver.renderLayer(field->layer());
    int dark = 0;
    // The limit of 80 lies below the grey accepted for the placeholder, so the typed letters count
    // here and the placeholder's grey does not.
    for (int x = 10; x < 200; ++x) dark += typed->pixel(x, 20).r < 80 ? 1 : 0;
    EXPECT_GT(dark, 5);
}

}  // namespace
