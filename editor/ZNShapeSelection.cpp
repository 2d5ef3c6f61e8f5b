/*
 * Keeps the set of selected drawing items and shows it as a dashed box with command buttons over
 * the stage. Items enter through append and leave through removeFromSelection or emptySelection,
 * which also end the watch on their deletion. updateSelection gathers the frames, places the box
 * and then sets the buttons. A move or turn begins with initializePosition or initializeRotation,
 * which set the running value that setTranslation and setRotation add their steps to; setScale
 * needs no such start. Button presses go to the delegate, and changes of the set go out as a
 * notification.
 */
#include "editor/ZNShapeSelection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/base/ToolbarButtonType.h"
#include "controls/base/ZNCustomButton.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeSelectionDelegate.h"
#include "editor/services/VistalVCMedia.h"
#include "model/ColorStrings.h"
#include "model/ItemKeys.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

namespace skemo {

namespace {

constexpr double kFullTurn = 6.283185307179585;

// Angles past a full turn come back into it; the gesture's running angles never grow without end.
float wrapTurn(float angle) {
    // The comparison is made in double, and the float nearest to a full turn lies slightly above
    // the constant, so that float comes back as 0. An angle of 7.0 comes back as about 0.717.
    if (static_cast<double>(angle) > kFullTurn) return std::fmod(angle, static_cast<float>(kFullTurn));
    return angle;
}

// Rounds v to a whole number and then to the nearest multiple of the step, halves going up, with the remainder
// taking the sign of v as the grid has always done (so negative positions lean towards zero).
long snapToStep(float v, long step) {
    // With a step of 10, 27.6 becomes 28 with a remainder of 8 and goes up to 30, 23 goes down to
    // 20, and 25 goes up to 30. For -18 the remainder is -8, which is below 5, so the result is
    // -10. The step must not be 0; callers test for that.
    const long whole = std::lround(v);
    const long r = whole % step;
    return r < step / 2 ? whole - r : whole - r + step;
}

bool isPanOrText(std::uint32_t mode) { return mode == EditorModePan || mode == EditorModeText; }

}  // namespace

// ---- Making

ZNShapeSelection::ZNShapeSelection(MainObject& mainObj, base::NotificationCenter& center)
    : ui::View(geom::Rect::zero()), _mainObj(mainObj), _center(center), _strokeColor(colorWithRGBHex(0x000D5D)) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setHidden(true);
    // The buttons have to exist before the observers are set up, since a meter notification goes
    // straight to the record button.
    makeButtons();
    _modeObservation = _mainObj.addObserver(this, "mode");
    // The block captures this, so the observation must not outlive the overlay; holding it in a
    // member ties the two together.
    _meterObservation =
        _center.addObserver(AudioMeteredNotification, [this](const base::Notification&) { updateVolumeBar(); });
}

ZNShapeSelection::~ZNShapeSelection() = default;

std::shared_ptr<ZNShapeSelection> ZNShapeSelection::create(MainObject& mainObj, base::NotificationCenter& center) {
    return std::make_shared<ZNShapeSelection>(mainObj, center);
}

void ZNShapeSelection::makeButtons() {
    auto make = [this](const std::string& name, std::uint32_t type) {
        auto button = ZNCustomButton::withImageBase(name, type);
        button->setShowsTouchWhenHighlighted(true);
        // The handler's cast to ZNCustomButton holds because this block is attached to nothing but
        // the buttons made here.
        button->addTarget(
            this,
            [this](ui::Control& sender, const ui::Event*) { buttonPressed(static_cast<ZNCustomButton&>(sender)); },
            ui::ControlEventTouchUpInside);
        return button;
    };
    _btnDelete = make("btn_delete_shape", ToolbarButtonTypeDeleteShape);
    _btnSettings = make("btn_properties_shape", ToolbarButtonTypeProperties);
    _btnCopy = make("btn_duplicate_shape", ToolbarButtonTypeDuplicateShape);
    _btnInvert = make("btn_FlipConnection", ToolbarButtonTypeFlipConnection);
    _btnPicker = make("btn_stylepicker", ToolbarButtonTypeStylePicker);
    _btnPicker->setToggle(true);

    _btnRecord = ZNCustomButton::withImageBase("btn_record", ToolbarButtonTypeRecord);
    _btnRecord->setShowsTouchWhenHighlighted(true);
    // For this button the toggle carries the recording state: true means idle, false means a
    // recording runs. setRecordButtonIdle keeps it in step with the picture.
    _btnRecord->setToggle(true);
    _btnRecord->setMainObject(&_mainObj);
    _btnRecord->addTarget(
        this, [this](ui::Control&, const ui::Event*) { recordButtonPressed(); }, ui::ControlEventTouchUpInside);

    // The stop button is never shown: it only travels as the sender of the stop command.
    _btnStop = ZNCustomButton::withImageBase("", ToolbarButtonTypeStop);

    for (const auto& button : {_btnDelete, _btnSettings, _btnCopy, _btnInvert, _btnPicker, _btnRecord}) {
        addSubview(button);
    }
}

// ---- The selection set

unsigned ZNShapeSelection::countItemsOfType(std::uint32_t shapeType) const {
    return static_cast<unsigned>(std::count_if(_selection.begin(), _selection.end(), [shapeType](const auto& item) {
        return item->shapeType() == shapeType;
    }));
}

// True for an empty selection, as all_of is. Compare locked(): with one of two items locked,
// locked() is true and this is false, so the delete and settings buttons are not hidden on account
// of the lock.
bool ZNShapeSelection::areAllLocked() const {
    return std::all_of(_selection.begin(), _selection.end(), [](const auto& item) { return item->locked(); });
}

bool ZNShapeSelection::locked() const {
    return std::any_of(_selection.begin(), _selection.end(), [](const auto& item) { return item->locked(); });
}

// Returns true just when the item is new to the selection; null, deleted and already selected
// items are refused. It neither announces nor updates the box, so that a caller can add many items
// and do both once.
bool ZNShapeSelection::append(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item || item->deleted()) return false;
    if (std::find(_selection.begin(), _selection.end(), item) != _selection.end()) return false;
    item->setSelected(true);
    _selection.push_back(item);
    // A selected item that is deleted (by the user, by an undo of its creation or before a purge) leaves the
    // selection at once, so that nothing acts on an item that is no longer part of the drawing.
    _deletedObservations[item.get()] = item->addObserver(this, ItemKey::deleted);
    return true;
}

void ZNShapeSelection::forget(const ZNShapeModelObject& item) { _deletedObservations.erase(&item); }

void ZNShapeSelection::addToSelection(const Items& items) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (items.empty()) return;
    for (const auto& item : items) append(item);
    if (_selection.empty()) return;
    // Goes out even when all the given items were selected before, so a listener must not take it
    // as proof that the set has changed.
    announceSelection();
    stopRecordingIfRunning();
    updateSelection();
}

void ZNShapeSelection::addToSelection(const std::shared_ptr<ZNShapeModelObject>& item) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!item || item->deleted()) return;
    if (append(item)) updateConnections();
    announceSelection();
    stopRecordingIfRunning();
    updateSelection();
}

void ZNShapeSelection::addSingleObjectToSelection(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (_selection.size() == 1 && _selection.front() == item) return;
    ZNRendererTransaction transaction;
    if (item) {
        // emptySelection makes no announcement, so listeners hear once of the new set and not
        // first of an empty one.
        emptySelection();
        addToSelection(item);
    } else {
        clearSelection();
    }
}

void ZNShapeSelection::addSingleObjectToSelection(const Items& items) {
    if (items.size() == 1) {
        addSingleObjectToSelection(items.front());
        return;
    }
    ZNRendererTransaction transaction;
    emptySelection();
    addToSelection(items);
}

void ZNShapeSelection::removeFromSelection(const std::shared_ptr<ZNShapeModelObject>& item) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!item || _selection.empty()) return;
    // The mark is cleared before the search, so an item that carries it without being in the
    // selection loses it too.
    item->setSelected(false);
    const auto found = std::find(_selection.begin(), _selection.end(), item);
    // An item that was not selected changes nothing worth announcing.
    if (found == _selection.end()) return;
    forget(*item);
    _selection.erase(found);
    if (!_selection.empty()) {
        updateSelection();
    } else {
        setHidden(true);
    }
    announceSelection();
    stopRecordingIfRunning();
}

// Empties the set without telling the listeners; clearSelection adds the announcement, and callers
// that refill the selection rely on its absence.
void ZNShapeSelection::emptySelection() {
    if (_selection.empty()) return;
    {
        ZNRendererTransaction transaction;
        // The items move to a local list first, so whatever setSelected sets off already finds an
        // empty selection, and the items stay alive until the loop is done.
        const Items items = std::move(_selection);
        _selection.clear();
        for (const auto& item : items) {
            forget(*item);
            item->setSelected(false);
        }
    }
    setFrame(geom::Rect::zero());
    setHidden(true);
    stopRecordingIfRunning();
    hideVolumeBar();
}

void ZNShapeSelection::clearSelection() {
    SKEMO_ASSERT_MAIN_THREAD();
    const std::size_t before = _selection.size();
    emptySelection();
    if (_selection.size() != before) announceSelection();
}

// Posts the whole selection as an array and not just the difference; an empty array says that
// nothing is selected.
void ZNShapeSelection::announceSelection() {
    base::Array items;
    items.reserve(_selection.size());
    for (const auto& item : _selection) items.emplace_back(item);
    _center.post(ZNSelectionChangedNotification, base::Value(std::move(items)));
}

void ZNShapeSelection::observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                                          void*) {
    // The mode decides which buttons show but has no part in the box, so the buttons alone are
    // worked out again.
    if (key == "mode" && &object == &_mainObj) {
        if (!_selection.empty()) updateSelectionButtons();
        return;
    }
    if (key == ItemKey::deleted && change.newValue.boolValue()) {
        for (const auto& item : _selection) {
            if (item.get() == &object) {
                // removeFromSelection takes its argument by reference and erases from the vector,
                // so it gets a copy instead of the slot being erased. The copy also keeps the item
                // alive through the call. The return must follow at once, since the erase
                // invalidates the loop's iterator.
                const auto keep = item;
                removeFromSelection(keep);
                return;
            }
        }
    }
}

// ---- Recording

void ZNShapeSelection::setRecordButtonIdle(bool idle) {
    _btnRecord->setToggle(idle);
    _btnRecord->setImage(ui::StretchableImage(ui::imageNamed(idle ? "btn_record.png" : "btn_record_high.png")),
                         ui::ControlStateNormal);
}

// Called when the selection changes, so that a recording does not run on for an item that is no
// longer the one selected. The delegate gets the stop button as sender, just as if the user had
// ended the recording.
void ZNShapeSelection::stopRecordingIfRunning() {
    if (_btnRecord->toggle()) return;
    if (_delegate) _delegate->selectionButtonPressed(*_btnStop);
    setRecordButtonIdle(true);
}

void ZNShapeSelection::hideVolumeBar() {
    _mainObj.setAudioMeterDiff(0.0f);
    _btnRecord->setNeedsDisplay();
}

void ZNShapeSelection::updateVolumeBar() {
    const float h = _btnRecord->frame().height();
    const float v = _mainObj.audioMixValue();
    // Maps a level from -35 to 0 onto a height from 15 to h - 28. At the laid-out height of 68, a
    // level of -35 gives 15, -17.5 gives 27.5 and 0 gives 40. Levels outside that range are not
    // clamped.
    _mainObj.setAudioMeterDiff((h - 43.0f) * (v + 35.0f) / 35.0f + 15.0f);
    _btnRecord->setNeedsDisplay();
}

// The toggle still holds the state from before the press: true means idle, so the press starts a
// recording, and false means the press ends one. The last line then turns the state over.
void ZNShapeSelection::recordButtonPressed() {
    if (_btnRecord->toggle()) {
        if (_delegate) _delegate->selectionButtonPressed(*_btnRecord);
    } else {
        hideVolumeBar();
        if (_delegate) _delegate->selectionButtonPressed(*_btnStop);
    }
    setRecordButtonIdle(!_btnRecord->toggle());
}

void ZNShapeSelection::buttonPressed(ZNCustomButton& button) {
    if (button.type() == ToolbarButtonTypeStylePicker) {
        // The picker's state is stored in the main object before the delegate is called, so the
        // delegate finds the new value there. updateSelectionButtons later reads it back.
        button.setSelected(!button.isSelected());
        _mainObj.setStylePicked(button.isSelected());
    }
    if (_delegate) _delegate->selectionButtonPressed(button);
}

// ---- The box and its buttons

std::optional<geom::Point> ZNShapeSelection::draggableCenter() const {
    // A null rectangle is the neutral start for the union; a zero one would pull the origin into
    // it. The result is the middle of the common frame, not the mean of the items: frames at x
    // 0–10, 20–30 and 90–100 give 50, where the mean would be about 41.7.
    geom::Rect centre = geom::Rect::null();
    for (const auto& item : _selection) {
        if (!item->selectable() || !item->draggable()) continue;
        const auto* group = dynamic_cast<const ZNShapeGroup*>(item.get());
        centre = centre.unionWith(group ? group->realFrame() : item->frame());
    }
    if (centre.isNull()) return std::nullopt;
    return geom::Point(centre.midX(), centre.midY());
}

void ZNShapeSelection::updateSelection() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (_selection.empty()) {
        setHidden(true);
        return;
    }
    setHidden(false);
    const float scale = _mainObj.canvasScale();
    const geom::Point offset = _mainObj.canvasPosition();
    geom::Rect box = geom::Rect::null();
    float widest = 0.0f;
    for (const auto& item : _selection) {
        if (!item->selectable()) continue;
        const geom::Rect& f = item->frame();
        if (f.isNull()) continue;
        // Takes the frame from canvas units to the items' layer: with a scale of 2 and an offset
        // of 10, an origin of 5 lands at 20 and a width of 20 becomes 40.
        box = box.unionWith({offset.x + scale * f.origin.x, offset.y + scale * f.origin.y, scale * f.size.width,
                             scale * f.size.height});
        widest = std::max(widest, item->lineWidth());
    }
    // Stored in canvas units, and before the exits below, so that a drag which carries the
    // selection off the stage still knows where the items are at its next step. With nothing
    // draggable the former centre stays.
    if (const auto centre = draggableCenter()) _selectionCenter = *centre;

    if (box.isNull()) {
        setHidden(true);
        return;
    }
    View* stage = superview();
    ui::Layer* items = _delegate ? _delegate->shapesCALayer() : nullptr;
    if (stage && items) box = items->convertRectToLayer(box, &stage->layer());
    // The margin is added after the conversion, so it keeps its size at every zoom. drawRect and
    // hitTest take kMargin off again.
    const float grow = kMargin + widest / 2.0f;
    box = box.insetBy(-grow, -grow);

    if (stage) {
        // The box may reach 44 points past the stage and is cut there, so a strongly zoomed item
        // does not make a huge view. Beyond that the overlay hides.
        const geom::Rect limit = stage->bounds().insetBy(-44.0f, -44.0f);
        if (!box.intersects(limit) && !limit.contains(box)) {
            setHidden(true);
            return;
        }
        box = box.intersection(limit);
    }
    setFrame(box.integral());
    updateSelectionButtons();
}

// The pointers are borrowed from the selection and hold just as long as the items stay in it.
std::vector<ZNShapeConnectionModel*> ZNShapeSelection::connections() const {
    std::vector<ZNShapeConnectionModel*> found;
    for (const auto& item : _selection) {
        if (auto* connection = dynamic_cast<ZNShapeConnectionModel*>(item.get())) found.push_back(connection);
    }
    return found;
}

void ZNShapeSelection::updateSelectionButtons() {
    const std::uint32_t mode = _mainObj.mode();
    const bool panOrText = isPanOrText(mode);
    const auto selected = connections();
    const bool allLocked = areAllLocked();

    // One connection that can be flipped is enough to offer the button. A straight line does not
    // count, nor does an arc with a radius of 0 or less.
    const bool flippable = std::any_of(selected.begin(), selected.end(), [](const ZNShapeConnectionModel* c) {
        const std::uint32_t style = c->connectionStyle();
        return style != ConnectionStyleStraight && !(style == ConnectionStyleArc && c->filletRadius() <= 0.0f);
    });
    _btnInvert->setHidden(!flippable || panOrText);
    // Equal counts mean that the selection holds nothing but connections, and copying is not
    // offered for those alone. One shape among them brings the button back.
    _btnCopy->setHidden(selected.size() == _selection.size() || panOrText);
    _btnDelete->setHidden(allLocked || mode == EditorModePan);
    _btnSettings->setHidden(allLocked);
    _btnRecord->setHidden(!(_selection.size() <= 1 && _mainObj.audioRecording()));
    _btnPicker->setHidden(panOrText);
    _btnPicker->setSelected(_mainObj.stylePicked());
    layoutButtons();
}

void ZNShapeSelection::layoutButtons() {
    const geom::Rect b = bounds();
    // The buttons go to the corners of the part of the box that can be seen, so they stay in reach
    // when the box runs past the visible area.
    geom::Rect visible = b;
    if (_delegate) {
        const geom::Rect area =
            superview() ? convertRectFromView(_delegate->visibleArea(), superview()) : _delegate->visibleArea();
        // Buttons stay where they are when the box and the visible area have nothing in common.
        if (b.isNull() || (!area.intersects(b) && !area.contains(b) && !b.contains(area))) return;
        visible = area.intersection(b).integral();
    }
    if (visible.isNull()) return;
    const float x = visible.minX(), y = visible.minY(), w = visible.width(), h = visible.height();
    // Below 90 points on either side the smaller buttons are used, to leave more room between the
    // corners.
    _miniState = w < 90.0f || h < 90.0f;
    const float o = _miniState ? kMiniButtonSide : kButtonSide;
    _btnCopy->setFrame({x, y, o, o});
    _btnDelete->setFrame({x + w - o, y, o, o});
    _btnSettings->setFrame({x + w - o, y + h - o, o, o});
    _btnInvert->setFrame({x, y + h - o, o, o});
    _btnPicker->setFrame({x + w - o - o, y + h - o, o, o});
    _btnRecord->setFrame({x + w + 25.0f - o, (y + h) / 2.0f - 34.0f, 48.0f, 68.0f});
}

void ZNShapeSelection::setFrame(const geom::Rect& frame) {
    const geom::Rect next = frame.isNull() ? geom::Rect::zero() : frame;
    // Read before the base class takes the new frame, or the comparison below would find no
    // difference. A mere move needs no redraw, since the dashes are drawn relative to the bounds.
    const geom::Size before = this->frame().size;
    ui::View::setFrame(next);
    if (before != next.size) setNeedsDisplay();
}

void ZNShapeSelection::drawRect(const geom::Rect&, gfx::Context& context) {
    const geom::Rect box = bounds().insetBy(kMargin, kMargin).integral();
    if (box.isNull() || box.isEmpty()) return;
    gfx::SavedState saved(context);
    const float dash[] = {5.0f, 6.0f};
    context.setLineWidth(1.0f);
    context.setLineCap(gfx::LineCap::Butt);
    context.setLineJoin(gfx::LineJoin::Bevel);
    context.setLineDash(0.0f, dash);
    context.setShouldAntialias(true);
    context.setStrokeColor(_strokeColor);
    context.strokeRect(box);
}

// ---- Hit tests

bool ZNShapeSelection::hitTest(geom::Point point) const {
    if (isHidden()) return false;
    // The point is in the superview's coordinates, as frame() is. The margin around the dashed box
    // does not count as a hit.
    return frame().insetBy(kMargin, kMargin).contains(point);
}

bool ZNShapeSelection::hitTestFor(geom::Point point) const {
    return std::any_of(_selection.begin(), _selection.end(),
                       [point](const auto& item) { return item->hitTestForPoint(point); });
}

// Buttons can lie past the bounds, as the record button's offset of 25 allows, so visible ones are
// tested by their own frames and still get their touches.
bool ZNShapeSelection::pointInside(geom::Point point, const ui::Event*) const {
    if (bounds().contains(point)) return true;
    return std::any_of(subviews().begin(), subviews().end(),
                       [point](const auto& button) { return !button->isHidden() && button->frame().contains(point); });
}

// ---- Moving, scaling, rotating

void ZNShapeSelection::initializePosition() {
    if (_selection.empty()) return;
    updateSelection();
    // The update has to run first, since it sets _selectionCenter. The drag then starts from the
    // true centre and not from one left by an earlier gesture.
    _realPosition = _selectionCenter;
}

void ZNShapeSelection::setTranslation(geom::Point step) {
    if (_selection.empty()) return;
    // The running position keeps the fractions that rounding takes off the target. From 10, a step
    // of 0.3 moves nothing, and a second one reaches 10.6 and moves the items by 1.
    _realPosition = {_realPosition.x + step.x, _realPosition.y + step.y};
    geom::Point target{std::round(_realPosition.x), std::round(_realPosition.y)};
    if (_mainObj.canvasSnapping() && _snapping) {
        const int g = _mainObj.canvasGridSize();
        // When the grid gets too dense on screen, every fifth line is used. With a grid of 20 and
        // a scale of 0.25, 5 is not above 6 (20 / 3 in whole numbers), so the step is 100; at a
        // scale of 0.5 it stays 20.
        const int factor = _mainObj.canvasScale() * static_cast<float>(g) <= static_cast<float>(g / 3) ? 5 : 1;
        const long s = static_cast<long>(g * factor);
        // A grid of no size cannot be snapped to; the move then keeps to whole points.
        if (s > 0) {
            target = {static_cast<float>(snapToStep(_realPosition.x, s)),
                      static_cast<float>(snapToStep(_realPosition.y, s))};
        }
    }
    const geom::Point move{target.x - _selectionCenter.x, target.y - _selectionCenter.y};
    if (move.x == 0.0f && move.y == 0.0f) return;
    ZNRendererTransaction transaction;
    for (const auto& item : Items(_selection)) {
        if (!item->draggable()) continue;
        const geom::Point p = item->position();
        item->setPosition({p.x + move.x, p.y + move.y});
    }
    updateSelection();
}

void ZNShapeSelection::setScale(float factor) {
    const auto centre = draggableCenter();
    if (!centre) return;
    const geom::Rect f = frame();
    // Tests the box as it stands on the stage, margin included, and not the size the factor would
    // lead to.
    if (f.width() < 50.0f || f.height() < 50.0f) return;
    const geom::Point m = *centre;
    {
        ZNRendererTransaction transaction;
        for (const auto& item : Items(_selection)) {
            if (!item->draggable()) continue;
            const geom::Point p = item->position();
            const geom::Point s = item->scaleXY();
            // Moves the item along the line from the common centre: with the centre at 100 and the
            // item at 140, a factor of 1.5 puts it at 160. The factor applies to the present
            // values, so successive calls multiply.
            item->setPosition({m.x + factor * (p.x - m.x), m.y + factor * (p.y - m.y)});
            item->setScaleXY({factor * s.x, factor * s.y});
        }
        // Comes before the box is measured, so that connections in the selection count with their
        // new frames.
        updateConnections();
        updateSelection();
    }
}

void ZNShapeSelection::initializeRotation() {
    if (_selection.empty()) return;
    // A single item starts from its own angle, so snapping brings it to whole multiples of the
    // filter. Several items have no common angle and start from 0, so their turn is what snaps.
    _initRotation = _selection.size() == 1 ? _selection.front()->rotation() : 0.0f;
    _realRotation = _initRotation;
}

void ZNShapeSelection::setRotation(float angle) {
    ZNRendererTransaction transaction;
    const auto centre = draggableCenter();
    _realRotation = wrapTurn(_realRotation + angle);
    if (_mainObj.canvasSnapping() && _snapping) {
        const long n = static_cast<long>(_mainObj.canvasAngleFilter());
        // Without a filter angle there is nothing to snap to.
        if (n > 0) {
            const long degrees = std::lround(_realRotation * 180.0 / std::numbers::pi);
            const long r = degrees % n;
            const long snapped = r < n / 2 ? degrees - r : degrees - r + n;
            // From here on the angle is the part still to be turned. With a filter of 15, an item
            // at 10 degrees and a step of 3, the running 13 snaps to 15 and the item turns by 5.
            // _initRotation then becomes 15, so the next small step adds nothing.
            angle = static_cast<float>(static_cast<double>(snapped) * std::numbers::pi / 180.0) - _initRotation;
        }
    }
    _initRotation = wrapTurn(_initRotation + angle);
    if (centre) {
        const geom::Point m = *centre;
        const float c = std::cos(angle), s = std::sin(angle);
        for (const auto& item : Items(_selection)) {
            if (!item->draggable()) continue;
            const float turned = item->rotation() + angle;
            const geom::Point p = item->position();
            const float dx = p.x - m.x, dy = p.y - m.y;
            // Turns the item's position around the common centre; its own rotation follows
            // separately, so the group turns as one body.
            item->setPosition({m.x + dx * c - dy * s, m.y + dx * s + dy * c});
            item->setRotation(turned);
        }
    }
    updateSelection();
}

void ZNShapeSelection::startManipulationForKey(std::string_view key) {
    for (const auto& item : _selection) {
        if (!item->locked()) item->startManipulation(key);
    }
}

void ZNShapeSelection::stopManipulationForKey(std::string_view key) {
    // Walks over a copy, unlike the start, so an item whose change ends up altering the selection
    // does not upset the loop.
    for (const auto& item : Items(_selection)) {
        if (!item->locked()) item->stopManipulation(key);
    }
}

void ZNShapeSelection::updateConnections() {
    for (const auto& item : Items(_selection)) item->updateConnections();
}

}  // namespace skemo
