// The editor's gestures, driven by fingers on the headless screen: which recognisers take a touch in which mode,
// the pencil stroke and what it becomes, zooming and panning the stage, taps, presses and the context menu.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "editor/ZNSelectionView.h"
#include "editor/ZNShapeRenderer.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeLineModel.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "recognition/ZNCanvas.h"
#include "tests/editor/StageFixture.h"

using skemo::EditorModeFill;
using skemo::EditorModePan;
using skemo::EditorModePencil;
using skemo::EditorModePencilSelect;
using skemo::EditorModeSelect;
using skemo::EditorModeText;

namespace {

using Modes = std::array<bool, 6>;

// One row of the table below: a recogniser's name and whether it takes a finger in each mode.
// Modes count from 1 and the array from 0, so mode m is read at modes[m - 1].
struct Acceptance {
    const char* recognizer;
    Modes modes;  // modes 1 to 6
};

}  // namespace

// Puts one finger down in each of the six modes and reads numberOfTouches from the eight
// recognisers: 1 means the recogniser was handed the finger, 0 that it was kept away. This tests
// who receives a touch, not what becomes of it.
TEST_F(DrawingTest, EachModeHandsAFingerToItsOwnRecognisers) {
    const std::vector<std::pair<const char*, ui::GestureRecognizer*>> recognizers = {
        {"pinch", &editor->pinchGesture()},
        {"stage pan", &editor->stagePanGesture()},
        {"tap", &editor->tapGesture()},
        {"rotation", &editor->rotateGesture()},
        {"pan", &editor->panGesture()},
        {"double tap", &editor->doubleTapGesture()},
        {"long press", &editor->longPressGesture()},
        {"context press", &editor->contextMenuGesture()},
    };
    // Rows are found by name, so their order is free, but the spelling has to match the list
    // above: the lookup's result is used without a check for a missing row.
    const Acceptance table[] = {
        {"pinch", {true, true, true, true, false, true}},
        {"stage pan", {true, true, true, true, false, false}},
        {"tap", {true, true, true, true, true, true}},
        {"rotation", {true, true, true, false, false, false}},
        {"pan", {true, true, true, false, false, true}},
        {"double tap", {true, true, true, false, false, true}},
        {"long press", {false, false, true, false, false, false}},
        {"context press", {false, true, true, false, false, false}},
    };
    const geom::Point at = screen({300, 300});
    for (std::uint32_t m = 1; m <= 6; ++m) {
        mode(m);
        driver.touch(1, ui::TouchPhase::Began, at);
        for (const auto& entry : recognizers) {
            // By name, not by a structured binding: clang before 16 cannot capture bindings.
            const auto& name = entry.first;
            const auto& recognizer = entry.second;
            // The std::string makes this a comparison of the letters; two const char pointers
            // would be compared by address.
            const auto row = std::find_if(std::begin(table), std::end(table),
                                          [&](const Acceptance& a) { return std::string(a.recognizer) == name; });
            EXPECT_EQ(recognizer->numberOfTouches() == 1, row->modes[m - 1]) << name << " in mode " << m;
        }
        // Cancelled and not lifted, so that the touch does not end as a tap; the second that
        // follows lets the recognisers settle before the next mode is tried.
        driver.touch(1, ui::TouchPhase::Cancelled, at);
        driver.advance(1.0);
    }

    // A stage zoom keeps the pinch away from further fingers in fill mode.
    mode(EditorModeFill);
    // Set by hand, as no zoom is running here, and taken back below once the finger is gone.
    editor->flags().preventPanning = true;
    driver.touch(1, ui::TouchPhase::Began, at);
    EXPECT_EQ(editor->pinchGesture().numberOfTouches(), 0u);
    driver.touch(1, ui::TouchPhase::Cancelled, at);
    editor->flags().preventPanning = false;
}

// Draws three shapes one after another on the same stage and checks what each became. Circle,
// rectangle and line arrive as shape types 10, 4 and 6.
TEST_F(DrawingTest, APencilStrokeBecomesAnItemOfTheRecognisedKind) {
    struct Case {
        const char* name;
        std::vector<geom::Point> path;
        std::uint32_t shapeType;
    };
    const Case cases[] = {
        {"circle", circle({300, 300}, 80), 10},
        {"rectangle", rectangle({300, 600}, 200, 120), 4},
        {"line", {{450, 100}, {750, 120}}, 6},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        stroke(c.path);
        // The count goes up inside the assertion, so it runs 1, 2, 3 with the strokes. On an empty
        // stage the IDs run the same way, which is why the count also serves as the expected ID
        // below.
        ASSERT_EQ(listed().size(), ++count) << c.name;
        const auto& item = listed().back();
        EXPECT_EQ(item->shapeType(), c.shapeType) << c.name;
        EXPECT_EQ(item->ID(), count) << c.name;
        // One is right for each case because the three kinds differ; a second circle among the
        // cases would need 2.
        EXPECT_EQ(storedOfType(c.shapeType), 1u) << c.name;
    }
    // The live ink is empty again once the stroke is an item.
    EXPECT_FALSE(editor->canvas()->points());
    EXPECT_FALSE(editor->strokePoints());
}

TEST_F(DrawingTest, AStrokeShorterThanTheSpacingMakesNothing) {
    const geom::Point a = screen({300, 300});
    // The finger wanders about 10 points in all (3 + 3.6 + 3.6), but no sample lies more than 7
    // from where it started. The offsets are added after the conversion, so they are screen
    // distances and not canvas ones.
    driver.drag({a, {a.x + 3, a.y}, {a.x + 5, a.y + 3}, {a.x + 7, a.y}});
    driver.advance(1.0);
    EXPECT_EQ(listed().size(), 0u);
    EXPECT_TRUE(stored().empty());
}

// Drawing from the centre of one item to the centre of another leaves a connection in place of the
// line, and the undo stack sees that as a single action.
TEST_F(DrawingTest, ALineFromOneItemToAnotherBecomesAConnectionUndoneInOneStep) {
    const auto a = place({200, 300});
    const auto b = place({600, 300});
    // Forgets the steps that placed the two items. Without this, canUndo would still be true after
    // the one undo at the end.
    undo()->removeAllActions();
    stroke({{200, 300}, {600, 300}});

    ASSERT_EQ(editor->connections().size(), 1u);
    // A raw pointer that is still read after the undo: undoing marks the connection as deleted and
    // keeps the object.
    const auto* connection = dynamic_cast<skemo::ZNShapeConnectionModel*>(editor->connections().front().get());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->obj1(), a.get());
    EXPECT_EQ(connection->obj2(), b.get());
    // The connection has the stroke's ID; the line the stroke was is gone from the store.
    EXPECT_EQ(connection->ID(), 3u);
    // Type 6 is a line and type 11 a connection, so the store holds the result and not the stroke
    // it came from.
    EXPECT_EQ(storedOfType(6), 0u);
    EXPECT_EQ(storedOfType(11), 1u);
    // The two items and the connection: listed() counts connections along with the items.
    EXPECT_EQ(listed().size(), 3u);

    EXPECT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_TRUE(connection->deleted());
    EXPECT_FALSE(undo()->canUndo());
}

// Rebuilds the same scene for each case, draws one line that misses a condition for joining, and
// expects an ordinary line that a single undo takes away.
TEST_F(DrawingTest, LinesThatDoNotJoinTwoItemsStayLines) {
    struct Case {
        const char* name;
        std::vector<geom::Point> line;
    };
    // The first line runs from 30 left to 30 right of the centre of the item at (200, 300), so
    // both ends meet the same item. The third starts at (300, 700), the middle of the line drawn
    // from (200, 700) to (400, 700): touching a line does not count as touching an item.
    const Case cases[] = {
        {"both ends on one item", {{170, 300}, {230, 300}}},
        {"one end on empty canvas", {{200, 300}, {320, 150}}},
        {"starting on a line", {{300, 700}, {200, 300}}},
        {"ending on a connection", {{200, 300}, {400, 410}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->clearStage();
        driver.pump();
        place({200, 300});
        place({600, 300});
        // A line and a connection to draw onto.
        stroke({{200, 700}, {400, 700}});
        place({400, 500});
        stroke({{400, 500}, {600, 300}});
        ASSERT_EQ(editor->connections().size(), 1u);
        // Taken once the scene stands: three items, one line and one connection make 5, and the
        // stroke under test has to make it 6.
        const std::size_t before = listed().size();
        // Comes after the scene is built, so the undo below can reach nothing but the stroke under
        // test.
        undo()->removeAllActions();

        stroke(c.line);
        ASSERT_EQ(listed().size(), before + 1);
        const auto line = listed().back();
        EXPECT_EQ(line->shapeType(), 6u);
        EXPECT_EQ(editor->connections().size(), 1u);
        undo()->undo();
        EXPECT_TRUE(line->deleted());
    }

    // With fewer than two items nothing is joined.
    editor->clearStage();
    // The same stroke joins two items in the connection test above; here nothing stands at (600,
    // 300).
    place({200, 300});
    stroke({{200, 300}, {600, 300}});
    EXPECT_EQ(editor->connections().size(), 0u);
    EXPECT_EQ(listed().back()->shapeType(), 6u);
}

// Two items share at most one connection. While it lives, a further line between them stays a
// line; after it was deleted, such a line brings the old object back instead of making a new one.
TEST_F(DrawingTest, ALineBetweenItemsJoinedBeforeRevivesTheirConnection) {
    const auto a = place({200, 300});
    const auto b = place({600, 300});
    stroke({{200, 300}, {600, 300}});
    ASSERT_EQ(editor->connections().size(), 1u);
    auto* connection = dynamic_cast<skemo::ZNShapeConnectionModel*>(editor->connections().front().get());
    // Set to known values so that the revival can be seen to overwrite them with the defaults from
    // the state.
    connection->setHeadArrowStyle(3);
    connection->setTailArrowStyle(0);

    // A second line while they are joined stays a line.
    stroke({{210, 310}, {590, 310}});
    EXPECT_EQ(listed().back()->shapeType(), 6u);
    EXPECT_EQ(editor->connections().size(), 1u);

    // Once their connection is deleted, a line drawn the other way brings it back with its arrowheads swapped.
    document().deleteItems({editor->connections().front()});
    ASSERT_TRUE(connection->deleted());
    // Counted after the deletion, so an equal count later shows that the stroke left neither a
    // line nor a second connection in the list.
    const std::size_t listedBefore = listed().size();
    // Read before the stroke, as these are the values it will use. With defaults of head 2 and
    // tail 0, the revived connection would have head 0 and tail 2.
    const std::uint32_t head = state().headArrowStyle(), tail = state().tailArrowStyle();
    stroke({{600, 330}, {200, 330}});
    EXPECT_FALSE(connection->deleted());
    EXPECT_EQ(editor->connections().size(), 1u);
    EXPECT_EQ(listed().size(), listedBefore);
    // Revived with today's defaults, turned round.
    EXPECT_EQ(connection->headArrowStyle(), tail);
    EXPECT_EQ(connection->tailArrowStyle(), head);
    EXPECT_EQ(storedOfType(11), 1u);
    // The ends keep their places although the line ran from b to a; the swapped arrowheads alone
    // carry the new direction.
    EXPECT_EQ(connection->obj1(), a.get());
    EXPECT_EQ(connection->obj2(), b.get());
}

// Closes the fingers far enough to pass the lower limit, then spreads them often enough to pass
// the upper one, and checks that the scale stops at 0.6 and at 9.
TEST_F(DrawingTest, APinchZoomsTheStageWithinItsFloorAndCapAndRedrawsOnceAtTheEnd) {
    // A fixed canvas size, filled into the stage, gives the zoom a known starting point that does
    // not depend on the items placed.
    state().setCanvasAutoSizeOn(false);
    state().setCanvasSize({1000, 800});
    editor->setStageContentMode(skemo::StageContentModeFill, true);
    driver.pump();
    place({500, 400});
    driver.pump();
    const geom::Point centre = screen({500, 400});

    // Empties the driver's record, so that the draws counted below come from the pinch and not
    // from placing the item.
    driver.clearLogs();
    // The distance between the fingers goes from 600 to 60, a factor of 0.1, but the scale stops
    // at 0.6.
    driver.pinch(centre, 600, 60, 12);
    driver.pump();
    EXPECT_FLOAT_EQ(state().canvasScale(), 0.6f);
    EXPECT_FLOAT_EQ(editor->scale(), 0.6f);
    // During the gesture the frame buffer stands in for the canvas; the items are drawn once, at its end.
    std::size_t itemDraws = 0;
    for (const auto& draw : driver.draws()) itemDraws += draw.layer == editor->shapesCALayer() ? 1 : 0;
    EXPECT_EQ(itemDraws, 1u);
    EXPECT_FALSE(editor->flags().stageZoomInProgress);
    EXPECT_FALSE(editor->flags().preventPanning);

    driver.advance(1.0);
    // One spread from 40 to 500 is a factor of 12.5, which takes 0.6 to 7.5 and so stays under the
    // cap; the second one would pass 9. The others show that the scale then stays there.
    for (int i = 0; i < 4; ++i) {
        // The point is converted anew each time, because the zoom before it may have changed where
        // canvas (500, 400) lies on the screen.
        driver.pinch(screen({500, 400}), 40, 500, 8);
        driver.advance(1.0);
    }
    EXPECT_FLOAT_EQ(state().canvasScale(), 9.0f);
    // The zoom label showed the zoom and fades out after it.
    EXPECT_EQ(editor->labelZoomPercent()->text(), "900%");
    EXPECT_FLOAT_EQ(editor->labelZoomPercent()->layer().opacity(), 0.0f);
}

// The same pinch over the same selected item is made in two modes: in select mode it changes the
// item and leaves the stage, in pencil mode the other way round.
TEST_F(DrawingTest, APinchOnTheSelectionScalesItsItemsInSelectModeAndZoomsInPencilMode) {
    const auto item = place({300, 300}, 100);
    mode(EditorModeSelect);
    editor->selectionView()->addSingleObjectToSelection(item);
    driver.pump();
    const float zoom = state().canvasScale();
    // The fingers go from 60 to 120 apart, a factor of 2, which is the scale expected of the item.
    driver.pinch(screen({300, 300}), 60, 120, 8);
    driver.pump();
    EXPECT_NEAR(item->scale(), 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(state().canvasScale(), zoom);
    // The whole pinch is one undo step.
    undo()->undo();
    EXPECT_FLOAT_EQ(item->scale(), 1.0f);

    driver.advance(1.0);
    mode(EditorModePencil);
    // Selected again after the mode change, so that the pinch surely starts over a selected item
    // and the mode alone decides.
    editor->selectionView()->addSingleObjectToSelection(item);
    driver.pinch(screen({300, 300}), 60, 120, 8);
    driver.pump();
    EXPECT_FLOAT_EQ(item->scale(), 1.0f);
    // The tolerance is scaled by the old zoom too, so the check is a relative one: 5 percent of
    // the starting zoom.
    EXPECT_NEAR(state().canvasScale(), 2.0f * zoom, 0.05f * zoom);
}

TEST_F(DrawingTest, OneFingerInPanModeMovesTheStageAndDrawsNothing) {
    mode(EditorModePan);
    const geom::Point before = state().canvasPosition();
    const geom::Point a = screen({400, 400});
    // The finger goes 90 to the left and 60 up. The canvas position follows it, so x has to
    // shrink.
    driver.drag({a, {a.x - 30, a.y - 20}, {a.x - 60, a.y - 40}, {a.x - 90, a.y - 60}});
    driver.pump();
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(editor->strokePoints());
    EXPECT_FALSE(editor->canvas()->points());
    const geom::Point after = state().canvasPosition();
    EXPECT_NE(after, before);
    EXPECT_LT(after.x, before.x);
}

TEST_F(DrawingTest, TwoFingersPanTheStageInPencilMode) {
    const geom::Point before = state().canvasPosition();
    const geom::Point a = screen({400, 400});
    driver.twoFingerPan(a, {a.x - 80, a.y - 60});
    driver.pump();
    EXPECT_TRUE(listed().empty());
    EXPECT_LT(state().canvasPosition().x, before.x);
}

TEST_F(DrawingTest, ATapInFillModeFillsTheItemAndSelectsIt) {
    const auto item = place({300, 300});
    state().setFillColor(gfx::Color::rgb(1.0f, 0.0f, 0.0f));
    mode(EditorModeFill);
    driver.tap(screen({300, 300}));
    driver.pump();
    // Both sides are compared at full alpha, so the check covers the colour and says nothing about
    // the opacity of the fill.
    EXPECT_EQ(item->fillColor().withAlpha(1.0f), gfx::Color::rgb(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(editor->selectionView()->hasSelectedItem());
    EXPECT_EQ(editor->selectionView()->selection().front(), item);
}

// Taps three times on a spot covered by two items. The first tap takes the upper one, the next the
// one beneath, and after the lowest it starts again at the top.
TEST_F(DrawingTest, RepeatedTapsWalkDownAStackOfItems) {
    const auto bottom = place({300, 300});
    // Placed second, so it lies above the first; (305, 305) is halfway between the two centres and
    // inside both.
    const auto top = place({310, 310});
    mode(EditorModeSelect);
    const auto selected = [&] {
        return editor->selectionView()->hasSelectedItem() ? editor->selectionView()->selection().front() : nullptr;
    };
    driver.tap(screen({305, 305}));
    // A second passes between taps so that two of them do not count as a double tap.
    driver.advance(1.0);
    EXPECT_EQ(selected(), top);
    driver.tap(screen({305, 305}));
    driver.advance(1.0);
    EXPECT_EQ(selected(), bottom);
    driver.tap(screen({305, 305}));
    driver.advance(1.0);
    EXPECT_EQ(selected(), top);
    // A tap on empty canvas clears the selection.
    driver.tap(screen({700, 700}));
    driver.advance(1.0);
    EXPECT_FALSE(editor->selectionView()->hasSelectedItems());
}

TEST_F(DrawingTest, ATapOnAnItemInPencilModeEntersTheTemporarySelection) {
    const auto item = place({300, 300});
    driver.tap(screen({300, 300}));
    driver.advance(1.0);
    EXPECT_EQ(state().mode(), EditorModePencilSelect);
    EXPECT_TRUE(item->selected());
    // A drag that starts off the selection goes back to the pencil and draws.
    stroke({{500, 600}, {700, 610}});
    EXPECT_EQ(state().mode(), EditorModePencil);
    EXPECT_EQ(listed().size(), 2u);
}

// In select mode the starting point decides: a drag that begins on an item moves it, one that
// begins on empty canvas opens the selection rectangle.
TEST_F(DrawingTest, DraggingMovesTheSelectionAndTheRubberBandSelects) {
    const auto a = place({200, 200});
    const auto b = place({400, 200});
    mode(EditorModeSelect);
    undo()->removeAllActions();
    // Here stroke() is just a finger moving: the shift of 60 in both directions is added to the
    // item's position, and one undo takes back the whole drag.
    stroke({{200, 200}, {260, 260}});
    EXPECT_EQ(a->position(), geom::Point(260, 260));
    undo()->undo();
    EXPECT_EQ(a->position(), geom::Point(200, 200));

    // The rectangle from (100, 100) to (500, 300) takes in both centres, (200, 200) and (400,
    // 200).
    stroke({{100, 100}, {500, 300}});
    const auto& selection = editor->selectionView()->selection();
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_TRUE(b->selected());
    EXPECT_TRUE(editor->stageSelection()->isHidden());
}

TEST_F(DrawingTest, TheContextPressAfterADragOpensNoMenuAndTheNextOneDoes) {
    const auto item = place({300, 300});
    mode(EditorModeSelect);
    // A place no press in this test can give, so finding it unchanged shows that the context press
    // did not record a position.
    const geom::Point unset{-1000, -1000};
    editor->flags().contextMenuTouchPosition = unset;
    // A slow, short drag of the item: both presses begin under it, and it moves the item before the finger lifts.
    const geom::Point from = screen(item->position());
    std::vector<geom::Point> path;
    // Twenty steps of one screen point each, spread over a second: slow enough for the presses to
    // start, long enough for the item to move.
    for (int i = 0; i <= 20; ++i) path.push_back({from.x + static_cast<float>(i), from.y});
    driver.drag(path, 1.0);
    driver.advance(1.0);
    ASSERT_GT(item->position().x, 310.0f);
    // The drag leaves no block behind; if the flag stayed set, the long press below could not open
    // its menu.
    EXPECT_FALSE(editor->flags().preventContextMenu);
    EXPECT_EQ(editor->flags().contextMenuTouchPosition, unset);
    EXPECT_FALSE(editor->isFirstResponder());
    driver.longPress(screen(item->position()), 0.6);
    driver.advance(1.0);
    // The menu opens over the press (what it offers is the editor's action half's choice), and pasted items will
    // go there, in canvas coordinates.
    EXPECT_TRUE(editor->isFirstResponder());
    EXPECT_NEAR(editor->flags().contextMenuTouchPosition.x, item->position().x, 1.0f);
    EXPECT_NEAR(editor->flags().contextMenuTouchPosition.y, item->position().y, 1.0f);
    // The menu controller is shared by the whole process, so the menu is closed here and not left
    // open for the next test.
    ui::MenuController::shared().setMenuVisible(false);
}

TEST_F(DrawingTest, ADoubleTapOnEmptyCanvasInSelectModeMakesOneTextBox) {
    mode(EditorModeSelect);
    driver.doubleTap(screen({400, 500}));
    driver.advance(1.0);
    ASSERT_EQ(listed().size(), 1u);
    const auto& box = listed().front();
    EXPECT_EQ(box->shapeType(), 9u);
    EXPECT_EQ(box->position(), geom::Point(400, 500));
    EXPECT_FALSE(editor->textView()->isHidden());
    EXPECT_TRUE(box->selected());

    // On a locked item a double tap starts nothing.
    editor->textView()->resignFirstResponder();
    editor->textView()->setHidden(true);
    const auto locked = place({200, 200});
    locked->setLocked(true);
    driver.doubleTap(screen({200, 200}));
    driver.advance(1.0);
    EXPECT_TRUE(editor->textView()->isHidden());
    // The text box and the locked item; the double tap added no third.
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(DrawingTest, ATapOnAnItemWithANotePlaysIt) {
    const auto item = place({300, 300});
    // The cast holds because Exports::makeMedia makes a fakes::Media, and the editor hands out
    // that object as its media.
    auto& media = static_cast<fakes::Media&>(*editor->media());
    media.notes.insert(item->ID());
    state().setAudioRecording(true);
    // Cleared right before the tap, so that the line found below was caused by it.
    services.log.clear();
    driver.tap(screen({300, 300}));
    driver.advance(1.0);
    const std::string expected = "media.playAudio " + skemo::SMDocument::documentsDirectory() +
                                 "/.data/Drawing.smp/audio/" + std::to_string(item->ID()) + ".caf";
    EXPECT_TRUE(services.called(expected));
}

// Draws through the gestures, renders the window and reads single pixels, so it covers the way
// from finger to picture.
TEST_F(DrawingTest, DrawnStrokesShowOnTheStage) {
    stroke(circle({250, 250}, 90));
    stroke(rectangle({650, 250}, 220, 140));
    place({250, 600});
    place({650, 600});
    stroke({{250, 600}, {650, 600}});
    ASSERT_EQ(editor->connections().size(), 1u);
    driver.advance(1.0);
    const auto picture = driver.renderWindow();
    ASSERT_TRUE(picture);
    // With this variable set to a folder the picture is also saved there to be looked at; without
    // it the test writes no file.
    if (const char* folder = std::getenv("SKEMO_PICTURE_DUMP")) {
        const auto png = picture->pngData();
        std::ofstream(std::string(folder) + "/stage-strokes.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    const float displayScale = driver.screen().scale();
    // Takes a canvas point to the screen and then multiplies by the display scale, as the picture
    // is measured in pixels. The result is the mean of red, green and blue, low for ink and high
    // for bare canvas.
    auto shade = [&](geom::Point canvas) {
        const geom::Point at = screen(canvas);
        const auto p = picture->pixel(static_cast<int>(at.x * displayScale), static_cast<int>(at.y * displayScale));
        return (p.r + p.g + p.b) / 3;
    };
    // The circle's outline, drawn in the default ink, and the canvas inside it.
    EXPECT_LT(shade({340, 250}), 120);
    EXPECT_GT(shade({250, 250}), 200);
    // The rectangle's top edge, and the connection between the two squares.
    EXPECT_LT(shade({650, 180}), 120);
    // The probes follow from the shapes: the circle's right edge is at 250 + 90 = 340, the
    // rectangle's top at 250 - 140 / 2 = 180, and the connection's middle at (250 + 650) / 2 =
    // 450.
    EXPECT_LT(shade({450, 600}), 120);
}
