/*
 * Drives the rename dialog through a headless window with simulated taps and keys. The fixture
 * puts one tile named "Plan" in a grid and lays the hidden dialog over it; a test then opens the
 * dialog, replaces the text and ends the edit with Done, the return key or a tap outside. The stub
 * organizer answers rename requests and logs them, which separates a name the dialog itself turns
 * down, where nothing is logged, from one the organizer turns down, where the request is logged
 * and a warning appears.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "organizer/ZNDocumentRenameView.h"
#include "organizer/ZNThumbnailView.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/headless/HeadlessDriver.h"

using namespace skemo;

namespace {

// The organizer's side of a rename: a set of taken names, and every rename asked for.
struct Organizer : ZNDocumentRenameDialogDelegate {
    std::set<std::string> names{"Plan", "Trip"};
    // Old and new name of each request, logged before the answer is worked out, so refused
    // requests are counted too.
    std::vector<std::pair<std::string, std::string>> asked;
    bool renameDocumentWithID(const std::string& oldID, const std::string& newID) override {
        asked.emplace_back(oldID, newID);
        // This has to come before the check for taken names: the document's own name is in the
        // set, so "Plan" to "Plan" would otherwise be refused just like "Plan" to "Trip".
        if (oldID == newID) return true;
        if (names.count(newID) != 0) return false;
        names.erase(oldID);
        names.insert(newID);
        return true;
    }
};

class ZNDocumentRenameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid = ui::View::create(driver.window()->bounds());
        driver.window()->addSubview(grid);
        tile = std::make_shared<ZNThumbnailView>(geom::Rect{278, 512, 210, 210});
        tile->setDocID("Plan");
        tile->lblDate().setText("2012-01-31");
        grid->addSubview(tile);
        dialog = std::make_shared<ZNDocumentRenameView>(grid->bounds());
        dialog->setDelegate(&organizer);
        // The dialog is added after the tile and has the grid's full size, so it lies on top and
        // receives taps made beside its field.
        grid->addSubview(dialog);
        driver.pump();
    }
    void show() {
        dialog->showDialogForThumbnail(*tile);
        // One second outlasts the opening animation; afterwards the field is opaque and has the
        // keyboard.
        driver.advance(1.0);
    }
    // Replaces the field's text as typing would, so that the field announces the change.
    void retype(const std::string& text) {
        // With everything selected, the typed text replaces the old name instead of being appended
        // to it. An empty text has no key to type, so a backspace removes the selection.
        dialog->nameField().selectAll();
        if (text.empty()) {
            driver.backspace();
        } else {
            driver.type(text);
        }
    }
    bool red() const {
        // The bytes 211, 26 and 44 are divided by 255 to give colour components between 0 and 1.
        return dialog->nameField().backgroundColor() == gfx::Color::rgb(0xD3 / 255.0f, 0x1A / 255.0f, 0x2C / 255.0f);
    }
    // This point must stay clear of the field and the Done button, because a tap in the field does
    // not end the rename.
    geom::Point outside() const { return {100, 900}; }

    ui::HeadlessDriver driver;
    Organizer organizer;
    std::shared_ptr<ui::View> grid;
    std::shared_ptr<ZNThumbnailView> tile;
    std::shared_ptr<ZNDocumentRenameView> dialog;
};

}  // namespace

TEST(ZNDocumentRenameRuleTest, RefusesEachOfTheNineteenCharactersAndAllowsTheBackslash) {
    // Strings rather than single chars, since ± and § take more than one byte in UTF-8.
    const std::vector<std::string> refused{"&", "*", "^", "%", "#", "@", "|", "/", "<", ">",
                                           "±", "§", "=", "}", "{", ".", ",", ";", "?"};
    ASSERT_EQ(refused.size(), 19u);
    for (const std::string& c : refused)
        EXPECT_FALSE(ZNDocumentRenameView::validateInputWithString("a" + c + "b")) << c;
    // The empty string passes this rule even though the dialog does not rename to it, so a caller
    // cannot rely on this check alone to rule out an empty name.
    for (const char* ok : {"", "Plan\\Trip", "Plan 2 (copy)", "Ünïcode-_+!~'\"[]"})
        EXPECT_TRUE(ZNDocumentRenameView::validateInputWithString(ok)) << ok;
}

TEST_F(ZNDocumentRenameViewTest, ShowingFliesACopyOfTheTileInAndSelectsTheWholeName) {
    EXPECT_TRUE(dialog->isHidden());
    dialog->showDialogForThumbnail(*tile);
    // The animation runs in the coordinates of the centre area while the tile is placed in the
    // grid, so the tile's centre has to be converted before the two can be compared.
    const geom::Point start = dialog->centreArea().convertPointFromView(tile->center(), grid.get());
    auto fly = dialog->tileCopy().layer().animationForKey("position");
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->name(), "renameShow");
    EXPECT_EQ(std::get<geom::Point>(fly->fromValue()), start);
    // The view's own centre is at the end position at once; the starting point is held by the
    // animation alone. This must be read before time advances to show that the two differ.
    EXPECT_EQ(dialog->tileCopy().center(), (geom::Point{140, 105}));
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(dialog->nameField().alpha(), 0.0f);
    driver.advance(1.0);

    EXPECT_EQ(dialog->alpha(), 1.0f);
    EXPECT_EQ(dialog->nameField().alpha(), 1.0f);
    EXPECT_EQ(dialog->tileCopy().docID(), "Plan");
    EXPECT_EQ(dialog->tileCopy().lblDate().text(), "2012-01-31");
    EXPECT_EQ(dialog->nameField().text(), "Plan");
    EXPECT_TRUE(dialog->nameField().isFirstResponder());
    // "Plan" has four characters, so a length of 4 means that the whole name is selected and the
    // first key typed replaces it.
    EXPECT_EQ(dialog->nameField().selectedRange().length, 4u);
    EXPECT_TRUE(driver.application().keyboard().isVisible());
    EXPECT_EQ(dialog->currentTile(), tile.get());

    // The field sits above the keyboard: between the bar and the keyboard's top.
    const float top = dialog->topBar().frame().size.height - 9;
    // The free span runs from top down to the keyboard's upper edge at 1024 minus its height. Half
    // of that span added to top gives the middle, where the centre area has to sit.
    EXPECT_FLOAT_EQ(dialog->centreArea().center().y, top + (1024 - top - ui::Keyboard::kPortraitHeight) / 2);

    // With this variable set to a path, the run also saves a picture of the open dialog there; the
    // expectations do not depend on it.
    if (const char* out = std::getenv("SKEMO_RENAME_PICTURE")) {
        if (auto picture = driver.renderWindow())
            if (auto png = picture->pngData()) base::Files::writeAtomically(out, *png);
    }
}

TEST_F(ZNDocumentRenameViewTest, AnInvalidNameTurnsTheFieldRedAndIsRefused) {
    show();
    retype("Plan.v2");
    EXPECT_TRUE(red());
    EXPECT_EQ(dialog->nameField().textColor(), gfx::Color::white());
    // The refused name is submitted in three ways: a direct call, a tap on Done and the return
    // key. The labels "a" and "b" tell which of the first two let go of the keyboard.
    dialog->handleDone();
    EXPECT_TRUE(dialog->nameField().isFirstResponder()) << "a";
    driver.tapView(dialog->doneButton());
    EXPECT_TRUE(dialog->nameField().isFirstResponder()) << "b";
    driver.type("\n");
    EXPECT_TRUE(organizer.asked.empty());
    EXPECT_TRUE(dialog->nameField().isFirstResponder());  // the field keeps the keyboard with a refused name

    // The full stop made the first name invalid; a backslash is allowed, so both colours have to
    // return to normal as soon as the text changes.
    retype("Plan\\v2");
    EXPECT_FALSE(red());
    EXPECT_EQ(dialog->nameField().textColor(), gfx::Color::black());
}

TEST_F(ZNDocumentRenameViewTest, DoneRenamesHidesAndFliesTheCopyBackToWhereTheTileIsNow) {
    show();
    retype("Report");
    // The centre moves from (383, 617) to (139, 383). A target remembered from the opening would
    // send the copy to the old place.
    tile->setFrame({34, 278, 210, 210});  // the grid laid the tile out anew meanwhile
    driver.tapView(dialog->doneButton());
    ASSERT_EQ(organizer.asked.size(), 1u);
    EXPECT_EQ(organizer.asked[0], (std::pair<std::string, std::string>{"Plan", "Report"}));
    EXPECT_FALSE(dialog->nameField().isFirstResponder());
    // The tile is released as soon as the rename is accepted, while the copy is still on its way
    // back.
    EXPECT_EQ(dialog->currentTile(), nullptr);
    auto back = dialog->tileCopy().layer().animationForKey("position");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "renameHide");
    EXPECT_EQ(dialog->tileCopy().center(), dialog->centreArea().convertPointFromView(tile->center(), grid.get()));
    driver.advance(1.0);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(dialog->alpha(), 0.0f);
    dialog->hide();  // already gone: nothing happens
    // A second hide that started over would put a new position animation on the copy.
    EXPECT_FALSE(dialog->tileCopy().layer().animationForKey("position"));
}

TEST_F(ZNDocumentRenameViewTest, TheReturnKeyAndATapOutsideRenameAndOntoItselfSucceeds) {
    show();
    driver.type("\n");  // the whole name is selected, so the return key ends with the same name
    // An unchanged name is still passed to the organizer, which answers true, so the dialog closes
    // as after any accepted rename.
    ASSERT_EQ(organizer.asked.size(), 1u);
    EXPECT_EQ(organizer.asked[0].second, "Plan");
    driver.advance(1.0);
    EXPECT_TRUE(dialog->isHidden());

    show();
    retype("Garden");
    driver.tap(outside());
    ASSERT_EQ(organizer.asked.size(), 2u);
    EXPECT_EQ(organizer.asked[1].second, "Garden");
    driver.advance(1.0);
    EXPECT_TRUE(dialog->isHidden());
}

TEST_F(ZNDocumentRenameViewTest, AnEmptyOrRefusedNameIsCancelledByATapOutside) {
    // The two names are blocked for different reasons: the empty one leaves the field's colour
    // alone, while the slash turns it red. The dialog treats both alike from there on.
    for (const char* text : {"", "a/b"}) {
        show();
        retype(text);
        EXPECT_EQ(red(), std::string(text) == "a/b") << text;
        // Neither the return key nor Done closes the dialog with such a name, so a tap outside is
        // the way out.
        driver.type("\n");
        driver.tapView(dialog->doneButton());
        EXPECT_FALSE(dialog->isHidden()) << text;
        // A tap in the field is the field's: it does not end the rename.
        driver.tapView(dialog->nameField());
        EXPECT_FALSE(dialog->isHidden()) << text;
        // With a valid name this same tap would rename; here it closes the dialog without a
        // request. The next round then opens the dialog again, which shows that a cancelled edit
        // leaves it usable.
        driver.tap(outside());
        driver.advance(1.0);
        EXPECT_TRUE(dialog->isHidden()) << text;
        EXPECT_FALSE(dialog->nameField().isFirstResponder()) << text;
    }
    EXPECT_TRUE(organizer.asked.empty());
}

TEST_F(ZNDocumentRenameViewTest, ATakenNameShowsTheWarningAndKeepsTheTextAndKeyboard) {
    show();
    // "Trip" passes the character rule but is in the organizer's set, so the request goes out and
    // comes back false.
    retype("Trip");
    driver.tapView(dialog->doneButton());
    ui::AlertView* alert = driver.visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Warning");
    EXPECT_EQ(alert->message(), "A file with this name already exists.\nPlease input a different filename.");
    ASSERT_TRUE(driver.pressAlertButton(0));
    driver.advance(1.0);
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(dialog->nameField().text(), "Trip");
    EXPECT_TRUE(dialog->nameField().isFirstResponder());

    // The dialog is still open after the first warning, so the second attempt goes on from there.
    dialog->setDelegate(nullptr);  // nobody to rename: the same warning
    retype("Garden");
    driver.tapView(dialog->doneButton());
    ASSERT_NE(driver.visibleAlert(), nullptr);
    driver.pressAlertButton(0);
    // The count stays at the one request for "Trip"; the attempt without a delegate reached
    // nobody.
    EXPECT_EQ(organizer.asked.size(), 1u);
}
