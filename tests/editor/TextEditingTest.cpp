// Editing an item's label in place: the text view over the label, what ending the edit does to new, emptied and
// other items and to the undo steps, the fitting of the text view, and the canvas kept above the keyboard.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/ZNShapeSelection.h"
#include "model/ZNShapeTextBoxModel.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/Image.h"
#include "platform/text/Framesetter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "tests/editor/EditorFixture.h"

using skemo::ZNShapeModelObject;
using skemo::ZNShapeTextBoxModel;

namespace {

// Writes a picture where the environment variable names a file, for a person to look at.
void keepPicture(const gfx::Image& picture, const char* variable) {
    const char* path = std::getenv(variable);
    if (!path) return;
    if (auto png = picture.pngData()) base::Files::writeAtomically(path, *png);
}

class TextEditingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->newDocumentNamed("Notes");
        driver.pump();
        ASSERT_TRUE(editor->document());
    }

    base::UndoManager& undo() { return *editor->document()->undoManager(); }
    skemo::ZeroEdgeTextView& textView() { return *editor->textView(); }

    // Where a point of the canvas lies on the stage.
    static geom::Point onStage(geom::Point p) {
        const skemo::MainObject& s = state();
        return {s.canvasPosition().x + p.x * s.canvasScale(), s.canvasPosition().y + p.y * s.canvasScale()};
    }
    // The label's rectangle on the stage as the canvas now stands, in window coordinates.
    geom::Rect labelInWindow(const ZNShapeModelObject& item) {
        const skemo::MainObject& s = state();
        const geom::Rect t = item.textFrame();
        const geom::Point o = onStage(t.origin);
        const geom::Rect r{o.x, o.y, t.width() * s.canvasScale(), t.height() * s.canvasScale()};
        return editor->shapesLayer()->convertRectToView(r, nullptr);
    }

    // A new 200 × 50 text box centred on a point of the canvas, as a double tap on an empty canvas makes it: not
    // an undo step of its own, since ending the edit decides whether it stays.
    std::shared_ptr<ZNShapeTextBoxModel> newTextBox(geom::Point centre) {
        const base::UndoRegistrationOff off(&undo());
        auto box = ZNShapeTextBoxModel::createWithFrame({centre.x - 100, centre.y - 25, 200, 50});
        box->setPosition(centre);
        editor->addShape(box);
        return box;
    }
    // Starts editing the item's label as a tap in text mode or a double tap does: the item becomes the selection
    // and the text view takes the focus, over the label; the keyboard slides in.
    void beginEditing(const std::shared_ptr<ZNShapeModelObject>& item) {
        editor->selectionView()->addSingleObjectToSelection(item);
        ASSERT_TRUE(textView().becomeFirstResponder());
        textView().setHidden(false);
        editor->adjustTextView(textView(), *item);
        driver.advance(ui::Keyboard::kAnimationDuration);
    }
    void endEditing() {
        textView().resignFirstResponder();
        driver.advance(ui::Keyboard::kAnimationDuration);
    }
};

TEST_F(TextEditingTest, ANewTextBoxLeftEmptyGoesWithoutAnUndoStepAndWithTextOneUndoRemovesIt) {
    state().setMode(skemo::EditorModeSelect);
    auto empty = newTextBox({300, 300});
    beginEditing(empty);
    EXPECT_EQ(state().mode(), skemo::EditorModeText);
    EXPECT_TRUE(empty->textHidden());
    EXPECT_FALSE(textView().isHidden());
    endEditing();
    EXPECT_TRUE(empty->deleted());
    EXPECT_FALSE(editor->selectionView()->hasSelectedItems());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(state().mode(), skemo::EditorModeSelect);

    auto typed = newTextBox({300, 300});
    beginEditing(typed);
    driver.type("Plan");
    endEditing();
    EXPECT_EQ(typed->innerText(), "Plan");
    EXPECT_FALSE(typed->textHidden());
    EXPECT_TRUE(textView().isHidden());
    EXPECT_EQ(textView().text(), "");
    EXPECT_TRUE(services.called("settings.reload"));
    ASSERT_TRUE(undo().canUndo());
    undo().undo();
    EXPECT_TRUE(typed->deleted());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(TextEditingTest, EmptyingALabelDeletesATextBoxWithUndoAndClearsAnyOtherItemsLabel) {
    auto box = newTextBox({300, 300});
    auto shape = square({500, 500}, 120, 50);
    editor->addShape(shape);
    {
        const base::UndoRegistrationOff off(&undo());
        box->setInnerText("Memo");
        shape->setInnerText("Label");
    }
    beginEditing(box);
    EXPECT_EQ(textView().text(), "Memo");
    driver.editCommand("selectAll:");
    driver.backspace();
    endEditing();
    EXPECT_TRUE(box->deleted());
    ASSERT_TRUE(undo().canUndo());
    undo().undo();
    EXPECT_FALSE(box->deleted());
    EXPECT_EQ(box->innerText(), "Memo");

    beginEditing(shape);
    driver.editCommand("selectAll:");
    driver.backspace();
    endEditing();
    EXPECT_FALSE(shape->deleted());
    EXPECT_EQ(shape->innerText(), "");
}

TEST_F(TextEditingTest, EditingEndsInPencilSelectWhenItBeganInPencilModeAndElseInThePreviousMode) {
    for (auto [from, after] : {std::pair{skemo::EditorModePencil, skemo::EditorModePencilSelect},
                               std::pair{skemo::EditorModePan, skemo::EditorModePan},
                               std::pair{skemo::EditorModeSelect, skemo::EditorModeSelect}}) {
        state().setMode(from);
        auto box = newTextBox({300, 300});
        beginEditing(box);
        driver.type("x");
        endEditing();
        EXPECT_EQ(state().mode(), after) << "from mode " << from;
    }
}

TEST_F(TextEditingTest, TheTextViewGrowsDownToTheKeyboardAndThenStartsUnderTheToolbar) {
    // A box a little above where the keyboard will be, so that the text view reaches the keyboard first.
    const skemo::MainObject& s = state();
    const float scale = s.canvasScale();
    const geom::Point low = editor->stage()->convertPointFromView({384, 650}, nullptr);
    auto box = newTextBox({(low.x - s.canvasPosition().x) / scale, (low.y - s.canvasPosition().y) / scale});
    beginEditing(box);
    // Empty, it is one line of the font high, as wide as the box at the zoom.
    const float line = text::measureText("X", textView().font(), {0, 0}).height;
    EXPECT_NEAR(textView().frame().height(), line, 2.0f);
    EXPECT_NEAR(textView().frame().width(), std::ceil(200 * scale), 1.0f);
    EXPECT_EQ(editor->flags().canvasMovedByKeyboard, 0.0f);  // the label is clear of the keyboard
    EXPECT_NEAR(textView().center().x, onStage(box->textFrame().origin).x + box->textFrame().width() * scale / 2, 1.0f);

    const float toolbar = services.controls.top->view()->frame().height();
    const float room = editor->view()->bounds().height() - editor->keyboardRect().height() - toolbar;
    // Line after line it grows until it would pass the keyboard; from then on it ends there.
    bool pinned = false;
    for (int i = 0; i < 60 && !pinned; ++i) {
        driver.type("word word word ");
        pinned = textView().frame().maxY() >= toolbar + room - 1.0f;
    }
    ASSERT_TRUE(pinned);
    EXPECT_NEAR(textView().frame().maxY(), toolbar + room, 1.0f);
    // Taller than the whole room: it starts right under the toolbar and is as tall as the room.
    for (int i = 0; i < 80; ++i) driver.type("word word word ");
    EXPECT_NEAR(textView().frame().minY(), toolbar, 0.5f);
    EXPECT_NEAR(textView().frame().height(), room, 1.0f);
    EXPECT_TRUE(textView().disableScroll());
    endEditing();
}

TEST_F(TextEditingTest, TheKeyboardMovesTheCanvasUpUntilTheLabelIs10PointsAboveItAndHidingMovesItBack) {
    // A box whose label lies behind where the keyboard will be.
    const skemo::MainObject& s = state();
    const float belowKeyboard = 1024 - ui::Keyboard::kPortraitHeight + 60;
    const geom::Point stagePoint = editor->stage()->convertPointFromView({384, belowKeyboard}, nullptr);
    auto box = newTextBox({(stagePoint.x - s.canvasPosition().x) / s.canvasScale(),
                           (stagePoint.y - s.canvasPosition().y) / s.canvasScale()});
    const geom::Point restingCentre = editor->shapesLayer()->center();
    beginEditing(box);
    EXPECT_LT(editor->flags().canvasMovedByKeyboard, 0.0f);
    EXPECT_NEAR(labelInWindow(*box).maxY(), 1024 - ui::Keyboard::kPortraitHeight - 10, 0.5f);
    EXPECT_FALSE(textView().isHidden());

    driver.type("Low");
    textView().resignFirstResponder();
    // The canvas goes back at once in the model and over the keyboard's time on screen.
    EXPECT_EQ(editor->shapesLayer()->center(), restingCentre);
    EXPECT_EQ(editor->flags().canvasMovedByKeyboard, 0.0f);
    const auto keys = driver.animationsOf(editor->shapesLayer()->layer());
    ASSERT_FALSE(keys.empty());
    const auto animation = editor->shapesLayer()->layer().animationForKey(keys.front());
    ASSERT_TRUE(animation);
    EXPECT_DOUBLE_EQ(animation->duration(), ui::Keyboard::kAnimationDuration);
    driver.advance(ui::Keyboard::kAnimationDuration + 0.1);
    EXPECT_TRUE(editor->keyboardRect().isNull());
    EXPECT_EQ(box->innerText(), "Low");
}

TEST_F(TextEditingTest, TextOfEveryScriptIsTypedStoredAndDrawnAsItWasTyped) {
    const std::vector<std::string> texts{"Größe", "图表", "שלום"};
    std::vector<std::shared_ptr<ZNShapeTextBoxModel>> boxes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        boxes.push_back(newTextBox({300, 200 + 150 * static_cast<float>(i)}));
        beginEditing(boxes.back());
        if (texts[i] == "图表") {
            // As an input method sends it: the composition first, then the committed text.
            driver.compose("tu", 2);
            driver.compose("图表", 6);
        }
        driver.type(texts[i]);
        EXPECT_EQ(textView().text(), texts[i]);
        keepPicture(*driver.renderWindow(), "SKEMO_EDITING_PICTURE");
        endEditing();
        EXPECT_EQ(boxes.back()->innerText(), texts[i]);
    }
    const auto picture = driver.renderWindow();
    ASSERT_TRUE(picture);
    keepPicture(*picture, "SKEMO_LABELS_PICTURE");
    for (const auto& box : boxes) {
        // Each label is drawn: dark pixels inside its frame on screen.
        const geom::Rect r = labelInWindow(*box);
        int dark = 0;
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
                dark += picture->pixel(x, y).r < 100 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 20) << *box->innerText();
    }
    // Stored and read back exactly.
    editor->closeDocument();
    ASSERT_TRUE(open("Notes"));
    std::vector<std::string> stored;
    for (const auto& item : editor->shapes()->items()) stored.push_back(item->innerText().value_or(""));
    EXPECT_EQ(stored, texts);
}

TEST_F(TextEditingTest, ALoadWhileEditingKeepsWhatWasTypedAndDropsAnEmptyNewBox) {
    auto typed = newTextBox({300, 300});
    beginEditing(typed);
    driver.type("half-typed");
    // The organizer opens another document: the editor's document is closed first.
    writeDocument("Other", {{200, 200}}, version("2.1"));
    editor->closeDocument();
    ASSERT_TRUE(open("Other"));
    EXPECT_TRUE(textView().isHidden());
    EXPECT_FALSE(textView().isFirstResponder());
    editor->closeDocument();
    ASSERT_TRUE(open("Notes"));
    ASSERT_EQ(editor->shapes()->count(), 1u);
    EXPECT_EQ(editor->shapes()->items().front()->innerText(), "half-typed");

    // A new box that is still empty when the stage is cleared leaves nothing in the store.
    auto empty = newTextBox({500, 500});
    beginEditing(empty);
    editor->closeDocument();
    ASSERT_TRUE(open("Notes"));
    EXPECT_EQ(editor->shapes()->count(), 1u);
}

TEST_F(TextEditingTest, ClearingTheStageEndsTheEditWhileTheItemIsStillSelected) {
    auto typed = newTextBox({300, 300});
    beginEditing(typed);
    driver.type("abc");
    editor->clearStage();
    EXPECT_EQ(typed->innerText(), "abc");
    EXPECT_FALSE(typed->textHidden());
    EXPECT_FALSE(textView().isFirstResponder());

    auto empty = newTextBox({300, 300});
    beginEditing(empty);
    editor->clearStage();
    EXPECT_TRUE(empty->deleted());
    // The steps of the document that leaves are all gone, the one of the first text included.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(TextEditingTest, OnceTheKeyboardIsUpTheTextViewDoesNotScrollItself) {
    auto& view = textView();
    EXPECT_FALSE(skemo::ZeroEdgeTextView().disableScroll());
    view.setFrame({0, 0, 200, 40});
    view.setContentSize({200, 400});
    view.scrollRectToVisible({0, 300, 10, 10}, false);
    EXPECT_GT(view.contentOffset().y, 0.0f);
    view.setContentOffset({0, 0});
    view.setDisableScroll(true);
    view.scrollRectToVisible({0, 300, 10, 10}, false);
    EXPECT_EQ(view.contentOffset().y, 0.0f);
}

}  // namespace
