// The editor controller's in-place editing of labels: the text view laid over the first selected item's label,
// fitted to what is typed, and the canvas moved to keep the label above the keyboard.

#include <algorithm>
#include <cmath>

#include "editor/VistalVC.h"
#include "editor/ZNSelectionView.h"
#include "editor/ZNShapeSelection.h"
#include "editor/ZeroEdgeTextView.h"
#include "editor/services/SettingsController.h"
#include "editor/services/ToolbarTop.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapeTextBoxModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/Framesetter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

namespace {

// Moves the text of the first selected item into a text view and back, and keeps that view between
// the top toolbar and the keyboard. Beginning an edit copies the item's font, colour and text and
// hides its label; the text view appears once the keyboard has shown or changed its frame. Ending
// the edit writes the text back or deletes a text box left empty, so the item must stay selected
// until then. The keyboard handlers share _keyboardRect, which the fitting subtracts from the
// room, and _flags.canvasMovedByKeyboard, the shift that showing applies and hiding takes back.
geom::Point middle(const geom::Rect& r) { return {r.midX(), r.midY()}; }

// The byte offset `characters` UTF-8 characters before the end of a text (its start when it is shorter).
std::size_t offsetBeforeEnd(const std::string& text, std::size_t characters) {
    std::size_t at = text.size();
    while (characters > 0 && at > 0) {
        // Bytes of the form 10xxxxxx continue a character, so the walk goes on to its lead byte.
        // In "aé" (3 bytes) one character back from the end gives 1, not 2, and two or more give
        // 0.
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        --characters;
    }
    return at;
}

}  // namespace

void VistalVC::observeKeyboard() {
    // The keyboard belongs to the toolkit, which announces it in the default centre.
    auto& center = base::NotificationCenter::defaultCenter();
    auto& k = _keyboardObservations;
    const std::pair<const char*, void (VistalVC::*)(const base::Notification&)> handlers[] = {
        {ui::kKeyboardWillShowNotification, &VistalVC::keyboardWillShow},
        {ui::kKeyboardDidShowNotification, &VistalVC::keyboardDidShow},
        {ui::kKeyboardWillChangeFrameNotification, &VistalVC::keyboardWillChangeFrame},
        {ui::kKeyboardDidChangeFrameNotification, &VistalVC::keyboardDidChangeFrame},
        {ui::kKeyboardWillHideNotification, &VistalVC::keyboardWillHide},
        {ui::kKeyboardDidHideNotification, &VistalVC::keyboardDidHide},
    };
    // Each pair is taken apart by name, not by a structured binding: clang before 16 cannot capture bindings.
    for (const auto& entry : handlers) {
        const auto handler = entry.second;
        // The callbacks capture a bare this, so the observations are kept in a member that the
        // destructor clears.
        k.push_back(
            center.addObserver(entry.first, [this, handler](const base::Notification& n) { (this->*handler)(n); }));
    }
}

// Giving up first responder leads to textViewDidEndEditing, which stores the typed text. Saving
// and clearing the stage call this first, while the item is still selected.
void VistalVC::endTextEditing() {
    if (_textView && _textView->isFirstResponder()) _textView->resignFirstResponder();
}

// ---- The text view's delegate

void VistalVC::textViewDidBeginEditing(ui::TextView& textView) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems()) return;
    const auto item = _selectionView->selection().front();
    mainObject().setMode(EditorModeText);
    // The item's own label would otherwise be drawn under the text view that shows the same text.
    item->setTextHidden(true);
    textView.setTextAlignment(static_cast<ui::TextAlignment>(std::clamp(item->textAlignment(), 0, 2)));
    // The font follows the zoom: 20 points at scale 1.5 become 30. When no such font is found, the
    // text view keeps the font it had.
    if (auto font = text::Font::named(item->fontName().value_or("Helvetica"), item->fontSize() * scale())) {
        textView.setFont(font);
    }
    textView.setTextColor(item->textColor());
    textView.setText(item->innerText().value_or(""));
    // The text view is a subview of the stage, so the label's frame is converted from canvas to
    // stage coordinates.
    textView.setCenter(middle(bufferContainer()->convertRectToLayer(item->textFrame(), &stage()->layer())));
}

void VistalVC::textViewDidChange(ui::TextView& textView) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems()) return;
    adjustTextView(textView, *_selectionView->selection().front());
}

void VistalVC::textViewDidEndEditing(ui::TextView& textView) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems()) return;
    MainObject& state = mainObject();
    const auto item = _selectionView->selection().front();
    const std::string text = textView.text();
    // Read before the item's text is replaced, because the undo step, the settings reload and the
    // deletion below depend on what the item held before the edit.
    const bool wasEmpty = item->innerText().value_or("").empty();
    const bool textBox = item->shapeType() == ShapeTypeTextBox;
    const auto undo = _document ? _document->undoManager() : nullptr;

    if (!text.empty()) {
        if (textBox && wasEmpty && undo) {
            // A new text box gets its first text: undoing that takes the whole box away again.
            std::weak_ptr<SMDocument> document = _document;
            // Weak references let the undo step outlive the document or the box without keeping
            // either alive; it then does nothing.
            std::weak_ptr<ZNShapeModelObject> box = item;
            undo->registerUndo(item.get(), [document, box] {
                const auto d = document.lock();
                const auto b = box.lock();
                if (d && b) d->deleteItems({b});
            });
        }
        item->setInnerText(text);
        if (wasEmpty && _settingsController) _settingsController->reload();
    } else if (textBox) {
        // The local item still holds the box after it leaves the selection, so the calls further
        // down can use it.
        _selectionView->removeFromSelection(item);
        if (_document) {
            // A box that never had text leaves no trace; one that had text can be brought back.
            std::optional<base::UndoRegistrationOff> off;
            // The guard is made for a box that never had text and lasts to the end of this block,
            // so it covers the deletion.
            if (wasEmpty) off.emplace(undo.get());
            _document->deleteItems({item});
        }
        autoSizeStage();
    } else {
        // Shapes other than text boxes stay on the canvas with an empty label.
        item->setInnerText(std::string());
    }

    item->setTextHidden(false);
    textView.setText("");
    textView.setHidden(true);
    textView.setExclusiveTouch(false);
    // The mode is put back if it is still the text mode. A previous pencil mode becomes
    // EditorModePencilSelect; other modes return as they were.
    if (state.mode() == EditorModeText) {
        state.setMode(state.lastMode() == EditorModePencil ? EditorModePencilSelect : state.lastMode());
    }
    if (_settingsController) _settingsController->hideSettingsAnimated(true);
    _selectionView->updateSelection();
}

// ---- Fitting

void VistalVC::adjustTextView(ui::TextView& textView, ZNShapeModelObject& item) {
    SKEMO_ASSERT_MAIN_THREAD();
    // An empty text view keeps the height of one line.
    const std::string measured = textView.text().empty() ? std::string("X") : textView.text();
    // The text frame gives the least width. A text box is at least as wide as its own rectangle, a
    // connection at least its frame less 10.
    float width = std::round(item.textFrame().width());
    if (item.shapeType() == ShapeTypeTextBox) {
        if (const auto* box = dynamic_cast<const ZNShapeTextBoxModel*>(&item))
            width = std::max(width, box->rect().width());
    } else if (item.shapeType() == ShapeTypeConnection) {
        width = std::max(width, item.frame().width() - 10.0f);
    }
    const float shownWidth = std::ceil(width * scale());
    const float toolbar = _toolbarTop && !_toolbarTop->hidden() ? _toolbarTop->view()->frame().height() : 0.0f;
    const geom::Size need = text::measureText(measured, textView.font(), {shownWidth, 0.0f});
    const float keyboard = _keyboardRect.isNull() ? 0.0f : _keyboardRect.height();
    // The height between the toolbar and the keyboard.
    const float available = view()->bounds().height() - keyboard - toolbar;
    const geom::Rect label = bufferContainer()->convertRectToLayer(item.textFrame(), &stage()->layer());
    const geom::Point centre = middle(label);

    const float h = std::min(need.height, available);
    // Here y counts from the toolbar's lower edge, so that the bottom can be compared with the
    // available height. The x is provisional, as the last line centres the view on the label.
    geom::Rect frame{label.minX() - 14.0f, centre.y - h / 2.0f + 5.0f - toolbar, std::max(shownWidth, need.width), h};
    bool pushedUp = false;
    if (need.height > available) {
        // Taller than the room: it starts right under the toolbar.
        frame.origin.y = toolbar;
    } else if (frame.maxY() > available) {
        // It ends at the keyboard.
        frame.origin.y = toolbar + available - need.height;
        pushedUp = true;
    }
    textView.setFrame(frame.integral());
    textView.setContentInset({-8.0f, 0.0f, 0.0f, 0.0f});
    // With two characters or more, the one before the last is kept in view.
    const std::string& text = textView.text();
    // Both are byte offsets. For "abc" they are 2 and 1, so the "b" is scrolled into view; for one
    // character or none both are 0 and nothing scrolls.
    const std::size_t last = offsetBeforeEnd(text, 1), beforeLast = offsetBeforeEnd(text, 2);
    if (beforeLast < last) textView.scrollRangeToVisible(beforeLast, last - beforeLast);
    // A text that fits without being pushed up is centred on the label, which replaces the
    // provisional y. In the other two cases y stays and x alone is aligned.
    if (need.height <= available && !pushedUp) textView.setCenter(centre);
    textView.setCenter({centre.x, textView.center().y});
}

// ---- The keyboard

void VistalVC::keyboardWillShow(const base::Notification& n) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems() || !_textView || !_textView->isFirstResponder()) return;
    const auto item = _selectionView->selection().front();
    // Each showing starts from no shift, since keyboardDidShow may leave this value untouched.
    _flags.canvasMovedByKeyboard = 0.0f;
    _keyboardRect = view()->convertRectFromView(
        ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey), nullptr);
    _textView->setCenter(middle(bufferContainer()->convertRectToLayer(item->textFrame(), &stage()->layer())));
    _textView->setDisableScroll(true);
    if (_stageSelection) _stageSelection->clearSelection();
}

void VistalVC::keyboardDidShow(const base::Notification& n) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems() || !_textView || !_textView->isFirstResponder()) return;
    const auto item = _selectionView->selection().front();
    _keyboardRect = view()->convertRectFromView(
        ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey), nullptr);
    const geom::Rect keyboard = view()->layer().convertRectToLayer(_keyboardRect, &shapesLayer()->layer());
    const geom::Rect label = bufferContainer()->convertRectToLayer(item->textFrame(), &stage()->layer());
    // How far the canvas goes up so that the label's bottom is 10 points above the keyboard.
    const float move = keyboard.minY() - (label.midY() + label.height() / 2.0f + 10.0f);
    if (mainObject().mode() != EditorModeText) _flags.canvasMovedByKeyboard = move;
    // In text mode the canvas moves just when the keyboard covers the label. A label ending at 395
    // above a keyboard at 400 gives -5 but no overlap, so the shift stays 0.
    if (keyboard.intersects(label)) _flags.canvasMovedByKeyboard = std::min(move, 0.0f);
    const geom::Point c = shapesLayer()->center();
    shapesLayer()->setCenter({c.x, c.y + _flags.canvasMovedByKeyboard});
    adjustTextView(*_textView, *item);
    item->setTextHidden(true);
    _textView->setHidden(false);
    _selectionView->updateSelection();
}

void VistalVC::keyboardWillChangeFrame(const base::Notification& n) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems() || !_textView || !_textView->isFirstResponder()) return;
    const auto item = _selectionView->selection().front();
    const geom::Rect end = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey);
    _keyboardRect = view()->convertRectFromView(end, nullptr);
    _textView->setCenter(middle(bufferContainer()->convertRectToLayer(item->textFrame(), &stage()->layer())));
    // A keyboard moved off the screen's left edge (split or undocked) leaves the text view as it is.
    if (!(end.minX() < 0.0f)) textViewDidChange(*_textView);
    if (_stageSelection) _stageSelection->clearSelection();
}

void VistalVC::keyboardDidChangeFrame(const base::Notification& n) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!_selectionView || !_selectionView->hasSelectedItems() || !_textView || !_textView->isFirstResponder()) return;
    const auto item = _selectionView->selection().front();
    // A zero and a null rectangle both count as no keyboard height in adjustTextView, so the fit
    // below uses the whole height under the toolbar.
    _keyboardRect = geom::Rect::zero();
    if (ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey).minX() < 0.0f) {
        _keyboardRect = geom::Rect::null();
        return;
    }
    adjustTextView(*_textView, *item);
    item->setTextHidden(true);
    _textView->setHidden(false);
}

void VistalVC::keyboardWillHide(const base::Notification& n) {
    SKEMO_ASSERT_MAIN_THREAD();
    // No selection is required here: ending the edit may have removed an empty text box from it,
    // and the canvas must still come back.
    if (_flags.canvasMovedByKeyboard == 0.0f || !shapesLayer()) return;
    const auto duration = n.userInfo.find(ui::kKeyboardAnimationDurationUserInfoKey);
    const double seconds = duration != n.userInfo.end() ? duration->second.asReal().value_or(0.0) : 0.0;
    // The shift is copied for the animation because the flag is cleared right after; a second hide
    // then finds 0 and does not move the canvas again.
    const float moved = _flags.canvasMovedByKeyboard;
    ui::View::animate(seconds, [this, moved] {
        const geom::Point c = shapesLayer()->center();
        shapesLayer()->setCenter({c.x, c.y - moved});
        if (_selectionView) _selectionView->updateSelection();
    });
    _flags.canvasMovedByKeyboard = 0.0f;
}

void VistalVC::keyboardDidHide(const base::Notification&) {
    SKEMO_ASSERT_MAIN_THREAD();
    // First responder is not asked for, unlike in the showing handlers, because the text view may
    // already have given it up.
    if (!_selectionView || !_selectionView->hasSelectedItems() || !_textView) return;
    const auto item = _selectionView->selection().front();
    _keyboardRect = geom::Rect::null();
    const geom::Point at = item->position();
    _textView->setCenter(bufferContainer()->convertPointToLayer(at, &stage()->layer()));
    positionStage();
}

}  // namespace skemo
