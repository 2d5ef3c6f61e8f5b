/*
 * Sends timed touches to a tile in a headless window and compares the calls the tile makes on its
 * delegate, which the stub organizer keeps as a log of words. A tap ends as "pressed" or "rename",
 * depending on where it lands and on the mode. A held press followed by a move gives "create",
 * then "move", then "delete", "copy" or "remove". The tests set the stub's mode and overlap flags
 * before a gesture to steer its outcome. Further cases cover the shown name, access by key and the
 * fade on selection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "organizer/ZNThumbnailView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/headless/HeadlessDriver.h"

using namespace skemo;

namespace {

// The organizer as a tile sees it: a mode, the two overlaps, and a log of what the tile asked for.
struct Organizer : ZNThumbnailDelegate {
    int mode = 0;
    bool trash = false, copy = false, renames = true;
    std::vector<std::string> log;
    void notePressed(ZNThumbnailView&) override { log.push_back("pressed"); }
    // Mode 0 is the normal one; in other modes a header tap is not a rename and counts as a press
    // on the tile.
    bool shouldRenameItem(ZNThumbnailView&) override { return renames && mode == 0; }
    void handleNoteRename(ZNThumbnailView&) override { log.push_back("rename"); }
    void createFakeThumbnail(ZNThumbnailView&) override { log.push_back("create"); }
    void moveFakeThumbnail(ZNThumbnailView&) override {
        // Repeated moves are folded into one entry, so the expected logs do not depend on how many
        // move events a drag produces.
        if (log.empty() || log.back() != "move") log.push_back("move");
    }
    void deleteNoteViaPan(ZNThumbnailView&) override { log.push_back("delete"); }
    void copyNoteViaPan(ZNThumbnailView&) override { log.push_back("copy"); }
    void removeFakeThumbnail() override { log.push_back("remove"); }
    int organizerState() const override { return mode; }
    bool trashOverlap() const override { return trash; }
    bool copyOverlap() const override { return copy; }
};

class ZNThumbnailViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        tile = std::make_shared<ZNThumbnailView>(geom::Rect{100, 100, 210, 210});
        tile->setDelegate(&organizer);
        driver.window()->addSubview(tile);
        driver.pump();
    }
    // A press held past the drag delay, then moved and let go.
    void pressAndDrag(geom::Point from, geom::Point to) {
        driver.touch(1, ui::TouchPhase::Began, from);
        driver.advance(0.3);
        // Six equal steps, one per frame at 60 frames a second. From x 205 to 400 a step is 32.5
        // points, so the last one lands exactly on the target.
        for (int i = 1; i <= 6; ++i) {
            driver.touch(1, ui::TouchPhase::Moved,
                         {from.x + (to.x - from.x) * float(i) / 6, from.y + (to.y - from.y) * float(i) / 6});
            driver.advance(1.0 / 60);
        }
        driver.touch(1, ui::TouchPhase::Ended, to);
        // Leaves time for whatever follows the release to finish before the log is read.
        driver.advance(0.5);
    }

    ui::HeadlessDriver driver;
    Organizer organizer;
    std::shared_ptr<ZNThumbnailView> tile;
};

}  // namespace

TEST(ZNThumbnailViewNameTest, GeneratedNamesShowAsUntitled) {
    struct Case {
        const char* ID;
        const char* shown;
    };
    // A name counts as generated when the prefix, with a large or small D, and an underscore are
    // followed by a timestamp, with or without a counter, or by a number in brackets. A plain word
    // after the underscore, a space in its place, or nothing at all after it leaves the name as it
    // is.
    for (const Case& c : {Case{"Document_2012-01-31_10-20-30", "Untitled Document"},
                          Case{"document_2012-01-31_10-20-30-2", "Untitled Document"},
                          Case{"Document_(3)", "Untitled Document"}, Case{"Document_Report", "Document_Report"},
                          Case{"Document 2012-01-31_10-20-30", "Document 2012-01-31_10-20-30"},
                          Case{"Document_", "Document_"}, Case{"Trip", "Trip"}}) {
        EXPECT_EQ(ZNThumbnailView::shownName(c.ID), c.shown) << c.ID;
    }
    // A tile without an ID yet shows the same label as a generated name.
    ZNThumbnailView tile;
    EXPECT_EQ(tile.nameLabel().text(), "Untitled Document");
    tile.setDocID("Plan");
    EXPECT_EQ(tile.nameLabel().text(), "Plan");
    EXPECT_EQ(tile.valueForKey("docID").stringValue(), "Plan");
    EXPECT_TRUE(tile.valueForKey("other").isNil());
    tile.setValueForKey(base::Value(std::int64_t(7)), "docTag");
    tile.setValueForKey(base::Value(std::string("x")), "docID");  // only the tag is written
    EXPECT_EQ(tile.docTag(), 7);
    EXPECT_EQ(tile.docID(), "Plan");
}

TEST_F(ZNThumbnailViewTest, TapsGoToTheTileOrTheHeaderAndTheHeaderRenamesOnlyInTheNormalMode) {
    // The tile covers 100 to 310 both ways, so x 205 is its middle, y 250 lies in the picture and
    // y 120 in the header strip.
    driver.tap({205, 250});  // the picture
    // The pause keeps the taps apart as separate gestures.
    driver.advance(0.5);
    driver.tap({205, 120});  // the header
    driver.advance(0.5);
    organizer.mode = 3;
    // The same header tap as before, but in mode 3 the delegate refuses the rename; it becomes the
    // third entry, "pressed".
    driver.tap({205, 120});
    driver.advance(0.5);
    EXPECT_EQ(organizer.log, (std::vector<std::string>{"pressed", "rename", "pressed"}));

    tile->setDelegate(nullptr);
    driver.tap({205, 250});
    driver.advance(0.5);
    // Without a delegate the tap has no effect, so the log keeps its three entries.
    EXPECT_EQ(organizer.log.size(), 3u);
}

TEST_F(ZNThumbnailViewTest, AShortPressThenAMoveDragsTheTileAndWhereItEndsDecides) {
    const geom::Point home = tile->center();
    pressAndDrag({205, 250}, {400, 500});
    // With neither overlap set, the drag ends in "remove": the moving copy is taken away and
    // nothing happens to the note.
    EXPECT_EQ(organizer.log, (std::vector<std::string>{"create", "move", "remove"}));
    EXPECT_EQ(tile->center(), home);  // put back where it started

    organizer.log.clear();
    organizer.trash = organizer.copy = true;  // over both: Delete wins
    pressAndDrag({205, 250}, {300, 300});
    // The copy flag is still true from above, so the second drag ends in "copy".
    organizer.trash = false;
    pressAndDrag({205, 250}, {300, 300});
    EXPECT_EQ(organizer.log, (std::vector<std::string>{"create", "move", "delete", "create", "move", "copy"}));

    // A quick swipe without the press does not drag; in the delete and duplicate modes nothing drags.
    organizer.log.clear();
    driver.drag({{205, 250}, {300, 260}, {400, 270}}, 0.1);
    organizer.mode = 2;
    pressAndDrag({205, 250}, {400, 500});
    // One check covers both gestures, the swipe without a press and the full press and drag in
    // mode 2.
    EXPECT_TRUE(organizer.log.empty());
}

TEST_F(ZNThumbnailViewTest, AReleasedPressLeavesTheNextDragArmedAndSelectingFades) {
    driver.longPress({205, 250}, 0.4);
    driver.advance(0.5);
    // The press was held long enough to allow a drag, but without a move nothing is created.
    EXPECT_EQ(std::count(organizer.log.begin(), organizer.log.end(), "create"), 0);
    // In the normal mode a quick swipe like this does not drag by itself. It does here because the
    // press before it left the drag armed.
    driver.drag({{205, 250}, {260, 260}, {320, 270}}, 0.1);
    driver.advance(0.5);
    EXPECT_EQ(std::count(organizer.log.begin(), organizer.log.end(), "create"), 1);

    tile->setSelected(true);
    EXPECT_TRUE(tile->selected());
    // The alpha has its final value at once, while the opacity animation shows the way there.
    EXPECT_EQ(tile->alpha(), 0.5f);
    ASSERT_TRUE(tile->layer().animationForKey("opacity"));
    driver.advance(0.1);
    tile->setSelected(false);  // turns back from where the fade is
    EXPECT_EQ(tile->alpha(), 1.0f);
    const auto fade = tile->layer().animationForKey("opacity");
    ASSERT_TRUE(fade);
    // The new fade starts from what was on screen after 0.1 seconds, somewhere between 0.5 and 1.
    // A start at exactly 0.5 would make the tile jump before it fades back.
    const float from = std::get<float>(fade->fromValue());
    EXPECT_GT(from, 0.5f);
    EXPECT_LT(from, 1.0f);
}
