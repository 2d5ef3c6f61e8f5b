/*
 * Drives the selection overlay over real items and checks the selected set, the box, the buttons,
 * the gestures and the style setters. Changes go in through the overlay or the shared editor
 * state, and results are read from the items, the overlay's frame, the notices counted by the
 * fixture and the button codes its delegate collects. Item positions are in canvas coordinates
 * while the overlay's frame is in stage coordinates, so zoom and canvas position matter wherever
 * the two are compared. Gestures call an initialize method before their steps, and start and stop
 * manipulation around them when undo is under test.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "controls/base/ToolbarButtonType.h"
#include "editor/services/VistalVCMedia.h"
#include "model/ColorStrings.h"
#include "model/ItemKeys.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/ui/Window.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/selection/SelectionFixture.h"

using namespace skemo;

namespace {

// Counts the announcements of every key made on an observable.
class KeyRecorder : public base::KeyValueObserver {
public:
    // Keeps the key alone, in order of arrival and with repeats, so that a key announced twice
    // shows up as two entries.
    void observeValueForKey(const std::string& key, base::Observable&, const base::Change&, void*) override {
        keys.push_back(key);
    }
    std::vector<std::string> keys;
};

geom::Point centreOf(const geom::Rect& r) { return {r.midX(), r.midY()}; }

}  // namespace

// ---- The set and its announcements

TEST_F(SelectionTest, EveryRealChangeIsAnnouncedOnceAndNoChangeIsNotAnnounced) {
    auto a = item({100, 100}, 40), b = item({300, 100}, 40);

    selection->clearSelection();  // already empty
    EXPECT_EQ(selectionNotices, 0);

    selection->addToSelection(a);
    EXPECT_EQ(selectionNotices, 1);
    // The notice carries the selected items as they are after the change, so its count is compared
    // with the size of the selection.
    ASSERT_EQ(lastNotice.count(), 1u);
    EXPECT_EQ(lastNotice.at(0).asObject<ZNShapeModelObject>(), a);
    EXPECT_TRUE(a->selected());
    EXPECT_FALSE(selection->isHidden());

    selection->addSingleObjectToSelection(a);  // the single selected item again
    EXPECT_EQ(selectionNotices, 1);

    // The count goes from 1 to 2. A replacement built from a separate clear and add would reach 3
    // and show observers an empty selection in between.
    selection->addSingleObjectToSelection(b);  // one announcement, not a clear and an add
    EXPECT_EQ(selectionNotices, 2);
    EXPECT_FALSE(a->selected());
    EXPECT_EQ(selection->selection(), ZNShapeSelection::Items{b});

    // b is selected already, so only a joins, behind it. The list is given as a, b but the
    // selection reads b, a, and the whole call makes one announcement.
    selection->addToSelection(ZNShapeSelection::Items{a, b});
    EXPECT_EQ(selectionNotices, 3);
    EXPECT_EQ(selection->selection(), (ZNShapeSelection::Items{b, a}));  // in the order they were selected
    EXPECT_EQ(lastNotice.count(), 2u);

    selection->addToSelection(ZNShapeSelection::Items{});  // an empty list
    EXPECT_EQ(selectionNotices, 3);

    auto outsider = item({500, 500}, 40);
    selection->removeFromSelection(outsider);  // not selected
    selection->removeFromSelection(nullptr);
    EXPECT_EQ(selectionNotices, 3);

    // Leaves a selected, so that the clear below is a real change and is announced.
    selection->removeFromSelection(b);
    EXPECT_EQ(selectionNotices, 4);
    EXPECT_FALSE(b->selected());

    selection->clearSelection();
    EXPECT_EQ(selectionNotices, 5);
    EXPECT_EQ(lastNotice.count(), 0u);
    EXPECT_FALSE(a->selected());
    EXPECT_TRUE(selection->isHidden());
    // Clearing also resets the frame to zero, so no box is left over from the last selection.
    EXPECT_EQ(selection->frame(), geom::Rect::zero());

    selection->addSingleObjectToSelection(nullptr);  // nil clears, and an empty selection announces nothing
    EXPECT_EQ(selectionNotices, 5);
}

// Deletion goes through the document, not the overlay, so the selection has to drop the item by
// itself and announce that once. The second half follows ownership: an item must not stay alive
// because it was once selected.
TEST_F(SelectionTest, ASelectionHoldsNoDeletedOrPurgedItem) {
    auto a = item({100, 100}, 40), b = item({300, 100}, 40);
    selection->addToSelection(ZNShapeSelection::Items{a, b});
    const int before = selectionNotices;

    document->deleteItems({a});
    EXPECT_EQ(selection->selection(), ZNShapeSelection::Items{b});
    EXPECT_EQ(selectionNotices, before + 1);

    // A deleted item never joins.
    selection->addToSelection(a);
    selection->addToSelection(ZNShapeSelection::Items{a});
    EXPECT_EQ(selection->selection(), ZNShapeSelection::Items{b});

    // Once the document purges the deleted items, nothing of them is left alive in the selection.
    std::weak_ptr<ZNShapeModelObject> gone = a;
    document->deleteItems({b});
    EXPECT_TRUE(selection->selection().empty());
    EXPECT_TRUE(selection->isHidden());
    std::weak_ptr<ZNShapeModelObject> goneToo = b;
    // The owners let go one after another: the list being drawn, the document's items, the undo
    // actions and at last the two local pointers. A weak pointer that still holds after this means
    // that something else, such as the selection, keeps a reference.
    list->removeAllObjects();
    document->items.clear();
    undo().removeAllActions();
    a.reset();
    b.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(goneToo.expired());
}

// The two lock questions differ on an empty selection: all locked is true with nothing to
// contradict it, while locked is false because no locked item is found. With one locked item among
// three the answers swap, to locked but not all locked.
TEST_F(SelectionTest, CountsAndLocksOfTheSelection) {
    auto a = item({100, 100}, 40, 1), b = item({300, 100}, 40, 2);
    auto c = connect(a, b);
    EXPECT_TRUE(selection->areAllLocked());  // an empty selection
    EXPECT_FALSE(selection->locked());
    selection->addToSelection(ZNShapeSelection::Items{a, b, c});
    EXPECT_EQ(selection->countItemsOfType(ZNShapeConnectionModel::kShapeType), 1u);
    EXPECT_EQ(selection->countItemsOfType(a->shapeType()), 2u);
    EXPECT_FALSE(selection->hasSelectedItem());
    a->setLocked(true);
    EXPECT_TRUE(selection->locked());
    EXPECT_FALSE(selection->areAllLocked());
}

// ---- The box

TEST_F(SelectionTest, TheBoxReachesTheMarginBeyondTheItemsAtTheStageZoomAndHitTestsInside) {
    // With this zoom and position a canvas x lands on the stage at 10 + 2x and a y at 20 + 2y, so
    // the item's centre (100, 100) appears at (210, 220).
    state().setCanvasScale(2.0f);
    state().setCanvasPosition({10, 20});
    auto a = item({100, 100}, 40);  // frame 77..123 with its line width of 3 and the 24-point floor
    a->setLineWidth(4);
    selection->addToSelection(a);
    const geom::Rect f = a->frame();
    const geom::Rect onStage{10 + 2 * f.minX(), 20 + 2 * f.minY(), 2 * f.width(), 2 * f.height()};
    // The margin of 24 is added after the zoom, in stage points, so it does not grow with the
    // scale. The result is then brought to whole points. The selection centre below stays in
    // canvas coordinates.
    EXPECT_EQ(selection->frame(), onStage.insetBy(-24, -24).integral());
    EXPECT_EQ(selection->selectionCenter(), centreOf(f));

    EXPECT_TRUE(selection->hitTest(centreOf(onStage)));
    // Ten points left of the item is within the margin of 24, so the point lies inside the
    // overlay's frame but does not hit the box. hitTest takes stage points, and hitTestFor below
    // takes canvas points.
    EXPECT_FALSE(selection->hitTest({onStage.minX() - 10, onStage.midY()}));  // in the margin
    EXPECT_TRUE(selection->hitTestFor({100, 100}));
    EXPECT_FALSE(selection->hitTestFor({300, 300}));
    selection->setHidden(true);
    EXPECT_FALSE(selection->hitTest(centreOf(onStage)));
}

// Hidden does not mean empty: the far item stays selected while the overlay is out of sight, which
// is why the test clears it before the second half.
TEST_F(SelectionTest, ABoxFarOffTheStageHidesTheOverlayAndOneAcrossItsEdgeIsCut) {
    auto far = item({3000, 100}, 40);
    selection->addToSelection(far);
    EXPECT_TRUE(selection->isHidden());
    selection->clearSelection();

    auto edge = item({760, 100}, 100);
    selection->addToSelection(edge);
    EXPECT_FALSE(selection->isHidden());
    // The square alone reaches x = 760 + 50 = 810, and the margin would take the box to at least
    // 834. The frame stops 44 points beyond the stage's 768, at 812.
    EXPECT_EQ(selection->frame().maxX(), 768 + 44);
}

// The overlay draws itself into a bitmap of its own size, so pixel coordinates are the overlay's
// own and no buttons or items can cover the line.
TEST_F(SelectionTest, TheBoxIsADashedLineInsideTheMargin) {
    auto a = item({200, 200}, 100);
    selection->addToSelection(a);
    const geom::Rect b = selection->bounds();
    auto bitmap = gfx::BitmapContext::create(int(b.width()), int(b.height()));
    selection->drawRect(b, *bitmap);
    // The top edge runs at y = 22: dashes of 5 on and 6 off from the left corner.
    const int y = 22;
    // Counted from x = 22, the first dash covers 22 to 27, the gap 27 to 33 and the next dash 33
    // to 38. The samples at 24, 29 and 35 fall into these in turn.
    EXPECT_GT(bitmap->pixel(24, y).a, 0);
    EXPECT_EQ(bitmap->pixel(29, y).a, 0);
    EXPECT_GT(bitmap->pixel(35, y).a, 0);
    EXPECT_EQ(bitmap->pixel(int(b.width() / 2), int(b.height() / 2)).a, 0);  // nothing inside
    EXPECT_EQ(bitmap->pixel(10, 10).a, 0);                                   // nor in the margin
}

// ---- The buttons

TEST_F(SelectionTest, ButtonsShowByModeLockAndAudioSwitch) {
    auto a = item({100, 100}, 40, 1), b = item({300, 300}, 40, 2);
    auto elbow = connect(a, b);
    elbow->setConnectionStyle(ConnectionStyleElbow);
    auto straight = connect(b, item({500, 300}, 40, 3));
    straight->setConnectionStyle(ConnectionStyleStraight);

    struct Case {
        const char* what;
        ZNShapeSelection::Items items;
        std::uint32_t mode;
        bool locked;
        bool audio;
        // delete, settings, duplicate, flip, picker, record
        std::array<bool, 6> shown;
    };
    // In select mode a lock takes away delete and settings but leaves duplicate and the picker.
    // Record needs the audio switch and a single item. Duplicate needs something besides a
    // connection, so it is missing for a lone elbow and back for an elbow with an item. Pan mode
    // keeps settings alone, and text mode adds delete to it.
    const Case cases[] = {
        {"one item", {a}, EditorModeSelect, false, false, {true, true, true, false, true, false}},
        {"one item, audio on", {a}, EditorModeSelect, false, true, {true, true, true, false, true, true}},
        {"two items, audio on", {a, b}, EditorModeSelect, false, true, {true, true, true, false, true, false}},
        {"locked", {a}, EditorModeSelect, true, false, {false, false, true, false, true, false}},
        {"pan mode", {a}, EditorModePan, false, false, {false, true, false, false, false, false}},
        {"text mode", {a}, EditorModeText, false, false, {true, true, false, false, false, false}},
        {"straight connection", {straight}, EditorModeSelect, false, false, {true, true, false, false, true, false}},
        {"elbow connection", {elbow}, EditorModeSelect, false, false, {true, true, false, true, true, false}},
        {"elbow and item", {a, elbow}, EditorModeSelect, false, false, {true, true, true, true, true, false}},
        {"elbow, pan mode", {elbow}, EditorModePan, false, false, {false, true, false, false, false, false}},
    };
    // Locks and the audio switch are set before selecting, and the mode afterwards. The case's
    // mode thus reaches an overlay that is already showing, and no call to updateSelection stands
    // between the change and the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state().setMode(EditorModeSelect);
        state().setAudioRecording(c.audio);
        for (const auto& i : c.items) i->setLocked(c.locked);
        selection->addSingleObjectToSelection(c.items);
        state().setMode(c.mode);  // the overlay follows the mode by itself
        const std::array<bool, 6> shown = {
            !selection->deleteButton().isHidden(), !selection->settingsButton().isHidden(),
            !selection->copyButton().isHidden(),   !selection->invertButton().isHidden(),
            !selection->pickerButton().isHidden(), !selection->recordButton().isHidden()};
        EXPECT_EQ(shown, c.shown);
        // The cases share their items, so a lock left on would carry over into the next one.
        for (const auto& i : c.items) i->setLocked(false);
        selection->clearSelection();
    }
    // An arc with a fillet radius flips; one without does not.
    state().setMode(EditorModeSelect);
    // For an arc the flip button depends on the radius as well as on the style. The radius is
    // changed on the item itself while it is selected, and updateSelection then makes the overlay
    // look at it again.
    elbow->setConnectionStyle(ConnectionStyleArc);
    selection->addToSelection(elbow);
    EXPECT_TRUE(selection->invertButton().isHidden());
    elbow->setFilletRadius(10);
    selection->updateSelection();
    EXPECT_FALSE(selection->invertButton().isHidden());
}

TEST_F(SelectionTest, ButtonsSitInTheCornersOfTheVisiblePartAtFullAndMiniSize) {
    // With audio on and one item selected the record button is shown too, so its frame can be
    // checked along with the others.
    state().setAudioRecording(true);
    // A box of 200 × 200 with its margins, at (100, 100) on the stage.
    auto a = item({200, 200}, 150);
    a->setLineWidth(2);
    selection->addToSelection(a);
    const geom::Rect f = selection->frame();
    ASSERT_GE(f.width(), 90);

    struct Case {
        const char* what;
        geom::Rect visible;
        bool mini;
    };
    // The first visible area holds the whole overlay. The second starts 60 points below its top,
    // which still leaves room for full-size buttons. The third leaves a strip 80 points high, and
    // that switches the overlay to mini buttons.
    const Case cases[] = {
        {"all visible", {0, 0, 768, 1004}, false},
        {"top cut off", {0, f.minY() + 60, 768, 1004}, false},
        {"little visible", {0, f.maxY() - 80, 768, 1004}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        visible = c.visible;
        selection->updateSelection();
        // The visible area is converted into the overlay's own coordinates and cut to its bounds.
        // The buttons keep to the corners of this rectangle, so they stay in reach when part of
        // the box is off screen.
        const geom::Rect v =
            selection->convertRectFromView(c.visible, stage.get()).intersection(selection->bounds()).integral();
        // A mini button is 0.6 of the full size: 44 × 0.6 = 26.4. The picker sits one button width
        // to the left of settings, hence the two subtractions of o. The record button keeps its 48
        // by 68 in both sizes.
        const float o = c.mini ? 26.4f : 44.0f;
        const float x = v.minX(), y = v.minY(), w = v.width(), h = v.height();
        EXPECT_EQ(selection->miniState(), c.mini);
        EXPECT_EQ(selection->copyButton().frame(), geom::Rect(x, y, o, o));
        EXPECT_EQ(selection->deleteButton().frame(), geom::Rect(x + w - o, y, o, o));
        EXPECT_EQ(selection->settingsButton().frame(), geom::Rect(x + w - o, y + h - o, o, o));
        EXPECT_EQ(selection->invertButton().frame(), geom::Rect(x, y + h - o, o, o));
        EXPECT_EQ(selection->pickerButton().frame(), geom::Rect(x + w - o - o, y + h - o, o, o));
        EXPECT_EQ(selection->recordButton().frame(), geom::Rect(x + w + 25 - o, (y + h) / 2 - 34, 48, 68));
    }
    // The record button reaches outside the overlay, and still takes touches there.
    const geom::Rect record = selection->recordButton().frame();
    // The loop ended in the mini state, where the button's right edge lies 25 - 26.4 + 48 = 46.6
    // points beyond the visible part. pointInside must therefore accept more than the overlay's
    // bounds, yet still refuse a point beyond the button.
    ASSERT_GT(record.maxX(), selection->bounds().maxX());
    EXPECT_TRUE(selection->pointInside({record.maxX() - 2, record.midY()}, nullptr));
    EXPECT_FALSE(selection->pointInside({record.maxX() + 30, record.midY()}, nullptr));

    // A visible area that misses the box leaves the buttons where they were.
    const geom::Rect before = selection->copyButton().frame();
    // This area starts at y = 2000, far below the box, so the intersection is empty and gives no
    // corners to place buttons in. They keep the frames of the last mini case.
    visible = {0, 2000, 768, 100};
    selection->updateSelection();
    EXPECT_EQ(selection->copyButton().frame(), before);
}

// Events are sent to the controls directly, so the flip button answers even though it is hidden
// for a plain item. Comparing the whole list of codes also shows that the touch-downs added
// nothing.
TEST_F(SelectionTest, ButtonsSendTheirCodesAndThePickerTogglesTheStylePick) {
    auto a = item({200, 200}, 100);
    selection->addToSelection(a);
    for (ZNCustomButton* button : {&selection->deleteButton(), &selection->settingsButton(), &selection->copyButton(),
                                   &selection->invertButton()}) {
        button->sendActionsForControlEvents(ui::ControlEventTouchDown);  // a touch-down does nothing
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{2, 30, 15, 33}));

    pressed.clear();
    // Both presses send the same code, 46. Whether the pick is on is told by the shared state and
    // the button's selected look, which have to change together.
    selection->pickerButton().sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(state().stylePicked());
    EXPECT_TRUE(selection->pickerButton().isSelected());
    selection->pickerButton().sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(state().stylePicked());
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{46, 46}));
}

TEST_F(SelectionTest, RecordingStartsAndStopsFromTheRecordButtonAndEndsWithAnySelectionChange) {
    state().setAudioRecording(true);
    auto a = item({200, 200}, 100), b = item({400, 400}, 100);
    selection->addToSelection(a);
    ZNCustomButton& record = selection->recordButton();
    // toggle is true at rest and false while recording. It decides which code the next press
    // sends: 35 to start, 36 to stop.
    EXPECT_TRUE(record.toggle());

    record.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(pressed, std::vector<std::uint32_t>{35});
    EXPECT_FALSE(record.toggle());

    // Pressed again: the stop command, and the bar goes.
    state().setAudioMeterDiff(20);
    // The level set just before gives the stop something to reset, so the zero below is a real
    // change.
    record.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{35, 36}));
    EXPECT_TRUE(record.toggle());
    EXPECT_EQ(state().audioMeterDiff(), 0.0f);

    // Selecting another item while recording stops the recording.
    pressed.clear();
    record.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Nobody presses the button here. The change of selection sends the 36 itself, after the 35 of
    // the start, and puts the button back to its resting state.
    selection->addSingleObjectToSelection(b);
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{35, 36}));
    EXPECT_TRUE(record.toggle());
}

TEST_F(SelectionTest, TheLevelBarFollowsTheMeteredInputLevel) {
    state().setAudioRecording(true);
    selection->addToSelection(item({200, 200}, 100));
    // The expected heights are worked out from a button height of 68, so this has to hold before
    // the table means anything.
    ASSERT_EQ(selection->recordButton().frame().height(), 68.0f);
    struct Case {
        float decibels;
        float height;
    };
    // (68 - 43) × (v + 35) / 35 + 15
    const Case cases[] = {{-120.0f, 25.0f * -85.0f / 35.0f + 15.0f}, {-35.0f, 15.0f}, {0.0f, 40.0f}};
    for (const Case& c : cases) {
        // Setting the level is only half of it: the overlay takes the new value when the metering
        // notice is posted.
        state().setAudioMixValue(c.decibels);
        center.post(AudioMeteredNotification);
        EXPECT_NEAR(state().audioMeterDiff(), c.height, 1e-4) << c.decibels;
    }
    selection->clearSelection();  // hides the bar
    EXPECT_EQ(state().audioMeterDiff(), 0.0f);
}

// ---- Moving, scaling, rotating

TEST_F(SelectionTest, MovesSnapTheCentreToTheGridStepOfTheZoom) {
    struct Case {
        const char* what;
        float zoom;
        bool snapping;
        std::vector<geom::Point> steps;
        geom::Point centre;
    };
    // With snapping on, the centre goes to the nearest line in both directions, so y = 47 becomes
    // 50 even in a sideways move. At zoom 1 the lines are 10 apart: 103 + 4 = 107 gives 110, and
    // 103 + 1 = 104 gives 100. At zoom 0.25 they are 50 apart: 133 gives 150 and 107 gives 100.
    const Case cases[] = {
        {"up to the next line", 1.0f, true, {{4, 0}}, {110, 50}},
        {"back to the line before", 1.0f, true, {{1, 0}}, {100, 50}},
        {"a step of 50 when zoomed out", 0.25f, true, {{30, 0}}, {150, 50}},
        {"a small step stays on the line of 50", 0.25f, true, {{4, 0}}, {100, 50}},
        {"without snapping to whole points", 1.0f, false, {{2.4f, 0}}, {105, 47}},
        {"and the fractions add up", 1.0f, false, {{2.4f, 0}, {2.4f, 0}}, {108, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state().setCanvasScale(c.zoom);
        state().setCanvasSnapping(c.snapping);
        auto a = item({103, 47}, 40);
        selection->addSingleObjectToSelection(a);
        // Records where the move starts, and must come after selecting. It does not snap by
        // itself: the centre is still (103, 47) when the first step arrives.
        selection->initializePosition();
        ASSERT_EQ(selection->selectionCenter(), geom::Point(103, 47));
        // Steps add up before rounding. Two of 2.4 give 107.8 and so 108; rounding after each
        // would give 105, then 107.4, and end at 107.
        for (const geom::Point& step : c.steps) selection->setTranslation(step);
        EXPECT_EQ(centreOf(a->frame()), c.centre);
        EXPECT_EQ(selection->selectionCenter(), c.centre);
        selection->clearSelection();
    }

    // Switched off for one programmatic move, snapping keeps to whole points even with the grid on.
    state().setCanvasScale(1.0f);
    state().setCanvasSnapping(true);
    auto b = item({103, 47}, 40);
    selection->addToSelection(b);
    // With the grid in force 103 + 1 = 104 would snap back to 100 and y to 50. The result (104,
    // 47) shows that the grid is passed over while the state's own snapping switch stays on.
    selection->disableSnapping();
    selection->initializePosition();
    selection->setTranslation({1, 0});
    EXPECT_EQ(b->position(), geom::Point(104, 47));
    selection->enableSnapping();
}

// The connection has one end in the selection and one outside. Its frame has to change because a
// moved, while b stays where it was, so the connection does not pull its other end along.
TEST_F(SelectionTest, AMoveCarriesOnlyDraggableUnlockedItemsAndReroutesTheirConnections) {
    state().setCanvasSnapping(false);
    auto a = item({100, 100}, 40, 1), b = item({300, 100}, 40, 2), locked = item({100, 300}, 40, 3);
    auto c = connect(a, b);
    locked->setLocked(true);
    selection->addToSelection(ZNShapeSelection::Items{a, c, locked});
    // Kept for comparison: the test asks for a different route without fixing its exact shape.
    const geom::Rect routeBefore = c->frame();
    selection->initializePosition();
    selection->setTranslation({0, 30});
    EXPECT_EQ(a->position(), geom::Point(100, 130));
    EXPECT_EQ(b->position(), geom::Point(300, 100));
    EXPECT_EQ(locked->position(), geom::Point(100, 300));
    EXPECT_NE(c->frame(), routeBefore);
}

// The limit applies to the box on the stage, in points, and not to the items' size on the canvas.
// The same two items are therefore refused at a tiny zoom and scaled at normal zoom.
TEST_F(SelectionTest, ScalingIsRefusedUnderTheFiftyPointBox) {
    auto a = item({200, 200}, 20), b = item({260, 200}, 20);
    a->setLineWidth(0.5f);
    b->setLineWidth(0.5f);
    state().setCanvasScale(0.02f);
    selection->addToSelection(ZNShapeSelection::Items{a, b});
    ASSERT_LT(selection->frame().width(), 50.0f);
    selection->setScale(2.0f);
    // Neither scale nor position may change: a refusal that still moved the items apart would be
    // half a gesture.
    EXPECT_EQ(a->scaleXY(), geom::Point(1, 1));
    EXPECT_EQ(a->position(), geom::Point(200, 200));

    state().setCanvasScale(1.0f);
    // Measures the box again at the new zoom, and the assertion makes sure that the limit is
    // cleared before scaling is tried.
    selection->updateSelection();
    ASSERT_GE(selection->frame().width(), 50.0f);
    selection->setScale(2.0f);
    // Each item grows and moves away from the middle of both, at (230, 200).
    EXPECT_EQ(a->scaleXY(), geom::Point(2, 2));
    // a lies 30 left of the middle at x = 230. Scaled by 2 the distance becomes 60, so it lands at
    // 170, and b lands at 290 on the other side.
    EXPECT_EQ(a->position(), geom::Point(170, 200));
    EXPECT_EQ(b->position(), geom::Point(290, 200));
}

TEST_F(SelectionTest, RotationSnapsToTheAngleFilter) {
    struct Case {
        bool snapping;
        float angle;
        float rotation;
    };
    const float fifteen = static_cast<float>(15.0 * std::numbers::pi / 180.0);
    // 0.2 radians is about 11.5 degrees, nearer to 15 than to 0, and 0.1 is about 5.7 degrees,
    // nearer to 0. Without snapping the angle passes through unchanged.
    const Case cases[] = {{true, 0.2f, fifteen}, {true, 0.1f, 0.0f}, {false, 0.2f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        state().setCanvasSnapping(c.snapping);
        auto a = item({200, 200}, 60);
        selection->addSingleObjectToSelection(a);
        selection->initializeRotation();
        selection->setRotation(c.angle);
        EXPECT_NEAR(a->rotation(), c.rotation, 1e-5);
        EXPECT_EQ(a->position(), geom::Point(200, 200));  // the only item turns about its own centre
        selection->clearSelection();
    }

    // Two items turn about the middle of both: a quarter turn takes the left one above it.
    state().setCanvasSnapping(true);
    auto left = item({100, 200}, 40), right = item({300, 200}, 40);
    selection->addToSelection(ZNShapeSelection::Items{left, right});
    selection->initializeRotation();
    selection->setRotation(static_cast<float>(std::numbers::pi / 2));
    // The middle is (200, 200) and left starts 100 to its left. With y pointing down, a positive
    // quarter turn takes the offset (-100, 0) to (0, -100), which is above. Snapping is on and
    // keeps the quarter turn as it is.
    EXPECT_EQ(left->position(), geom::Point(200, 100));
    EXPECT_EQ(right->position(), geom::Point(200, 300));
}

// The connection runs from a selected item to one outside the selection and is not selected
// itself. Its frame is part of the comparison, so undo has to restore the route as well as the
// items.
TEST_F(SelectionTest, EachGestureIsOneUndoStepThatPutsItemsAndConnectionsBack) {
    state().setCanvasSnapping(false);
    auto a = item({100, 100}, 40, 1), b = item({300, 100}, 40, 2), other = item({300, 400}, 40, 3);
    auto c = connect(a, other);
    selection->addToSelection(ZNShapeSelection::Items{a, b});
    // Drops whatever the setup recorded, so that a second undo step found later can only come from
    // the gesture.
    undo().removeAllActions();

    struct Gesture {
        const char* what;
        std::vector<const char*> keys;
        std::function<void()> begin;
        std::function<void(int)> step;
    };
    // Pinch and rotation also move the two items about their common middle, but name just their
    // own key. The comparison after the undo still demands the old positions.
    const Gesture gestures[] = {
        {"move",
         {ItemKey::position},
         [&] { selection->initializePosition(); },
         [&](int) {
             selection->setTranslation({7, 5});
         }},
        {"pinch", {ItemKey::scale}, [&] { selection->initializeScale(); }, [&](int) { selection->setScale(1.2f); }},
        {"rotation",
         {ItemKey::rotation},
         [&] { selection->initializeRotation(); },
         [&](int) { selection->setRotation(0.3f); }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        const auto before = std::make_tuple(a->position(), a->scale(), a->rotation(), b->position(), b->scale(),
                                            b->rotation(), c->frame());
        // Beginning, steps and end each run in events of their own, as a real gesture spreads over
        // many. Without the start and stop around them the four steps could end up as separate
        // undo steps.
        inEvent([&] {
            for (const char* key : g.keys) selection->startManipulationForKey(key);
            g.begin();
        });
        for (int i = 0; i < 4; ++i) inEvent([&] { g.step(i); });
        inEvent([&] {
            for (const char* key : g.keys) selection->stopManipulationForKey(key);
        });
        // Guards against a gesture that did nothing, which would make the undo check pass for no
        // reason. Position serves for all three, because with two items pinch and rotation move
        // them too.
        ASSERT_NE(std::get<0>(before), a->position());
        ASSERT_TRUE(undo().canUndo());
        inEvent([&] { undo().undo(); });
        // One undo has to empty the history. If the steps had been recorded one by one, something
        // would be left here.
        EXPECT_FALSE(undo().canUndo()) << "more than one step";
        const auto after = std::make_tuple(a->position(), a->scale(), a->rotation(), b->position(), b->scale(),
                                           b->rotation(), c->frame());
        EXPECT_EQ(after, before);
        // The next gesture starts with an empty history.
        undo().removeAllActions();
    }
}

TEST_F(SelectionTest, AFillOpacityDragOverTheSelectionIsOneUndoStepForTheUnlockedItems) {
    auto a = item({100, 100}, 40), locked = item({300, 100}, 40);
    a->setFillAlpha(0.5f);
    locked->setFillAlpha(0.5f);
    locked->setLocked(true);
    selection->addToSelection(ZNShapeSelection::Items{a, locked});
    undo().removeAllActions();
    inEvent([&] { selection->startManipulationForKey(ItemKey::fillAlpha); });
    // Each value arrives in its own event, like a slider being dragged. The undo must go from 0.9
    // straight back to 0.5, without stopping at 0.7 or 0.6.
    for (float alpha : {0.6f, 0.7f, 0.9f}) inEvent([&] { selection->setFillAlpha(alpha); });
    inEvent([&] { selection->stopManipulationForKey(ItemKey::fillAlpha); });
    EXPECT_EQ(a->fillAlpha(), 0.9f);
    EXPECT_EQ(locked->fillAlpha(), 0.5f);
    inEvent([&] { undo().undo(); });
    EXPECT_EQ(a->fillAlpha(), 0.5f);
    EXPECT_FALSE(undo().canUndo());
}

// ---- Style proxies

TEST_F(SelectionTest, EachStyleProxyWritesTheItemsOfItsRuleAnnouncesItsKeyAndMarksOneRedraw) {
    auto plain = item({100, 100}, 40, 1), locked = item({300, 100}, 40, 2), end = item({300, 400}, 40, 3);
    plain->setInnerText(std::string("Start"));  // so that text styles have something to redraw
    auto link = connect(plain, end);
    link->setConnectionStyle(ConnectionStyleElbow);
    locked->setLocked(true);
    // Observers are registered by plain pointer, so the recorder has to outlive the connections
    // kept below it. The observations are cleared at the end while it still exists.
    KeyRecorder recorder;
    std::vector<base::Connection> observations;
    observations.push_back(selection->observable().addObserver(&recorder, std::string(ItemKey::fillColor)));
    for (const char* key : {ItemKey::fontName, ItemKey::fontSize, ItemKey::textColor, ItemKey::textAlignment,
                            ItemKey::locked, ItemKey::connectionStyle, ItemKey::filletRadius, ItemKey::headArrowStyle,
                            ItemKey::tailArrowStyle, ItemKey::connectionInverted}) {
        observations.push_back(selection->observable().addObserver(&recorder, key));
    }

    // The rule a setter follows: all selected items, those not locked, or the connections among
    // them. The link is unlocked, so it is expected to change under each of the three.
    enum Target { Every, Unlocked, Connections };
    using Item = ZNShapeModelObject;
    auto shadow = std::make_shared<ZNShadow>();
    shadow->setOffset({4, 4});
    struct Case {
        const char* key;
        Target target;
        bool announced;
        std::function<void()> set;
        // A text of the item's value, to see whether the setter reached it.
        std::function<std::string(const Item&)> read;
    };
    auto number = [](double v) { return std::to_string(v); };
    auto colour = [](const gfx::Color& c) { return stringFromColor(c).value_or(std::string("none")); };
    // Gives null for an item that is not a connection. The readers then answer "-" both before and
    // after, which counts as unchanged.
    auto asLink = [](const Item& i) { return dynamic_cast<const ZNShapeConnectionModel*>(&i); };
    // Values are read as text so that colours, numbers and styles go through one comparison. The
    // items are shared by all cases, so each new value must differ from what the item holds by
    // then, or the change goes unseen. The locked case has to stay last, because it leaves all
    // three items locked and would block the cases that skip locked ones.
    const Case cases[] = {
        {"style", Unlocked, false, [&] { selection->setFillShadow(shadow); },
         [](const Item& i) { return std::string(i.style() && i.style()->fillShadow() ? "shadow" : "none"); }},
        {"strokeColor", Every, false, [&] { selection->setStrokeColor(gfx::Color::rgb(1, 0, 0)); },
         [&](const Item& i) { return colour(i.strokeColor()); }},
        {"lineWidth", Unlocked, false, [&] { selection->setLineWidth(7); },
         [&](const Item& i) { return number(i.lineWidth()); }},
        {"dashStyle", Unlocked, false, [&] { selection->setDashStyle(2); },
         [&](const Item& i) { return number(i.dashStyle()); }},
        {"fillColor", Every, true, [&] { selection->setFillColor(gfx::Color::rgb(0, 1, 0)); },
         [&](const Item& i) { return colour(i.fillColor()); }},
        {"fillAlpha", Unlocked, false, [&] { selection->setFillAlpha(0.25f); },
         [&](const Item& i) { return number(i.fillAlpha()); }},
        {"fontName", Every, true, [&] { selection->setFontName(std::string("Courier")); },
         [](const Item& i) { return i.fontName().value_or("none"); }},
        {"fontSize", Every, true, [&] { selection->setFontSize(30); },
         [&](const Item& i) { return number(i.fontSize()); }},
        {"textColor", Every, true, [&] { selection->setTextColor(gfx::Color::rgb(0, 0, 1)); },
         [&](const Item& i) { return colour(i.textColor()); }},
        {"textAlignment", Every, true, [&] { selection->setTextAlignment(2); },
         [&](const Item& i) { return number(i.textAlignment()); }},
        {"connectionStyle", Connections, true, [&] { selection->setConnectionStyle(ConnectionStyleSCurve); },
         [&](const Item& i) { return asLink(i) ? number(asLink(i)->connectionStyle()) : "-"; }},
        {"filletRadius", Connections, true, [&] { selection->setFilletRadius(12); },
         [&](const Item& i) { return asLink(i) ? number(asLink(i)->filletRadius()) : "-"; }},
        {"headArrowStyle", Connections, true, [&] { selection->setHeadArrowStyle(4); },
         [&](const Item& i) { return asLink(i) ? number(asLink(i)->headArrowStyle()) : "-"; }},
        {"tailArrowStyle", Connections, true, [&] { selection->setTailArrowStyle(5); },
         [&](const Item& i) { return asLink(i) ? number(asLink(i)->tailArrowStyle()) : "-"; }},
        {"connectionInverted", Connections, true, [&] { selection->invertConnections(); },
         [&](const Item& i) { return asLink(i) ? number(asLink(i)->connectionInverted()) : "-"; }},
        {"locked", Every, true, [&] { selection->setLocked(true); }, [&](const Item& i) { return number(i.locked()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Without a selection nothing is written.
        const ZNShapeSelection::Items all{plain, locked, link};
        std::vector<std::string> before;
        for (const auto& i : all) before.push_back(c.read(*i));
        c.set();
        for (std::size_t k = 0; k < all.size(); ++k) EXPECT_EQ(c.read(*all[k]), before[k]);

        selection->addToSelection(all);
        // A locked item refuses some values itself, so it is only checked where the rule passes it by.
        marks.clear();
        // The call without a selection and the selecting itself may have left entries, and just
        // the next call is to be counted.
        recorder.keys.clear();
        c.set();
        const bool plainChanged = c.read(*plain) != before[0];
        const bool lockedChanged = c.read(*locked) != before[1];
        const bool linkChanged = c.read(*link) != before[2];
        // The plain item is unlocked and no connection, so it is passed by under the Connections
        // rule alone.
        EXPECT_EQ(plainChanged, c.target != Connections);
        EXPECT_EQ(linkChanged, true);
        if (c.target == Unlocked || c.target == Connections) {
            EXPECT_FALSE(lockedChanged);
        }
        if (c.announced) {
            // One entry for three selected items: the overlay announces the key once for itself,
            // not once per item written.
            EXPECT_EQ(recorder.keys, std::vector<std::string>{c.key});
        } else {
            EXPECT_TRUE(recorder.keys.empty());
        }
        // The redraw is marked once for the whole change, however many items were written.
        EXPECT_EQ(marks.size(), 1u) << "the stage redraws once";
        // The next case begins with its call on an empty selection, so the selection must be gone
        // by then.
        selection->clearSelection();
        undo().removeAllActions();
    }
    observations.clear();
}

TEST_F(SelectionTest, AStyleIsMergedIntoTheUnlockedItemsOnly) {
    // mergeStyle passes locks by, so this is where the overlay's own rule decides: only unlocked items.
    auto styled = item({100, 100}, 40), locked = item({300, 100}, 40);
    // The item starts with a text shadow of its own. A setter that replaced the whole style would
    // lose it, and one that merges adds the fill shadow beside it.
    auto own = std::make_shared<ZNStyle>();
    own->setTextShadow(std::make_shared<ZNShadow>());
    styled->setStyle(own);
    locked->setLocked(true);
    selection->addToSelection(ZNShapeSelection::Items{styled, locked});
    auto shadow = std::make_shared<ZNShadow>();
    selection->setFillShadow(shadow);
    ASSERT_TRUE(styled->style());
    EXPECT_TRUE(styled->style()->fillShadow());
    EXPECT_TRUE(styled->style()->textShadow());  // merged, not replaced
    // The locked item may have no style at all, so the pointer is tested before the shadow is
    // read.
    EXPECT_FALSE(locked->style() && locked->style()->fillShadow());
}

// With nothing selected the getters still answer, and not always with zero: font size is 6,
// alignment 1 and head arrow style 1. The arrow values given to the link below, 3 and 2, differ
// from these defaults, so a default cannot be taken for a value read from it.
TEST_F(SelectionTest, GettersReadTheFirstItemOrTheirDefaults) {
    EXPECT_FALSE(selection->style());
    EXPECT_TRUE(selection->fillColor().isNone());
    EXPECT_TRUE(selection->strokeColor().isNone());
    EXPECT_TRUE(selection->textColor().isNone());
    EXPECT_EQ(selection->fillAlpha(), 0.0f);
    EXPECT_EQ(selection->lineWidth(), 0.0f);
    EXPECT_EQ(selection->dashStyle(), 0u);
    EXPECT_FALSE(selection->fontName());
    EXPECT_EQ(selection->fontSize(), 6.0f);
    EXPECT_EQ(selection->textAlignment(), 1);
    EXPECT_EQ(selection->connectionStyle(), 0u);
    EXPECT_EQ(selection->filletRadius(), 0.0f);
    EXPECT_EQ(selection->headArrowStyle(), 1u);
    EXPECT_EQ(selection->tailArrowStyle(), 0u);

    auto a = item({100, 100}, 40, 1), b = item({300, 100}, 40, 2);
    auto link = connect(a, b);
    link->setHeadArrowStyle(3);
    link->setTailArrowStyle(2);
    a->setLineWidth(5);
    selection->addToSelection(ZNShapeSelection::Items{a, link});
    EXPECT_EQ(selection->lineWidth(), 5.0f);
    // The getter does not search on for a connection: the link with style 3 is selected too, but
    // stands second, so the default 1 comes back.
    EXPECT_EQ(selection->headArrowStyle(), 1u);  // the first item is not a connection
    // Replaces the selection with the same items in the other order, which puts the link first.
    selection->addSingleObjectToSelection(ZNShapeSelection::Items{link, a});
    EXPECT_EQ(selection->headArrowStyle(), 3u);
    EXPECT_EQ(selection->tailArrowStyle(), 2u);
}

// ---- How it looks

TEST_F(SelectionTest, APictureOfTheOverlayOverTwoConnectedItems) {
    // The record button is part of the picture, and it needs the audio switch and a single
    // selected item. That is why only a is selected although two items are drawn.
    state().setAudioRecording(true);
    auto a = item({200, 200}, 120, 1), b = item({480, 260}, 100, 2);
    auto link = connect(a, b);
    link->setConnectionStyle(ConnectionStyleElbow);
    ui::HeadlessDriver driver;
    stage->setBackgroundColor(gfx::Color::white());
    // The stage needs a window before anything can be rendered. Then the selection is made, the
    // items are redrawn and the driver is pumped, so that the picture holds the finished state.
    driver.window()->addSubview(stage);
    selection->addToSelection(ZNShapeSelection::Items{a});
    renderer->redraw();
    driver.pump();
    const auto picture = driver.renderWindow();
    ASSERT_TRUE(picture);
    // SKEMO_SELECTION_PICTURE=file keeps the picture for a person to look at.
    if (const char* path = std::getenv("SKEMO_SELECTION_PICTURE")) {
        // Reached only when the variable is set. An ordinary run writes no file and relies on the
        // pixel checks below.
        const auto png = picture->pngData();
        ASSERT_TRUE(png);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    const gfx::Image* bitmap = picture.get();
    const geom::Rect f = selection->frame();
    // The corner buttons show their pictures (the placeholders' blue) inside the overlay's corners.
    const auto copy = bitmap->pixel(int(f.minX()) + 5, int(f.minY()) + 5);
    EXPECT_GT(copy.b, 200);
    EXPECT_LT(copy.r, 50);
    const auto del = bitmap->pixel(int(f.maxX()) - 5, int(f.minY()) + 5);
    EXPECT_GT(del.b, 200);
    // The record button stands right of the box, half-way down.
    const auto record = bitmap->pixel(int(f.maxX()) + 5, int(f.midY()));
    EXPECT_GT(record.b, 200);
}
