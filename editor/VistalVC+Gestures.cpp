// The editor controller's gestures: which recogniser acts in which mode, the pencil stroke, moving and scaling
// the selection, the rubber band, zooming and panning the stage, taps, presses and the context menu.

#include <cmath>
#include <cstdio>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "editor/ZNSelectionView.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeSelection.h"
#include "editor/ZeroEdgeTextView.h"
#include "editor/services/SettingsController.h"
#include "editor/services/ToolbarBottom.h"
#include "editor/services/ToolbarTop.h"
#include "editor/services/VistalVCMedia.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/ItemKeys.h"
#include "model/MainObject.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapeTextBoxModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touch.h"
#include "recognition/ZNCanvas.h"
#include "recognition/ZNRecognitionObject.h"
#include "recognition/core/ZNPointsArray.h"

namespace skemo {

namespace {

using State = ui::GestureRecognizerState;

// A pencil stroke keeps only points at least this far apart.
constexpr float kStrokeSpacing = 8.0f;
// The stage is never zoomed in further than this.
constexpr float kMaximumStageScale = 9.0f;
// The zoom label fades out this long after a zoom ends, over kZoomLabelFade.
constexpr double kZoomLabelDelay = 0.2;
constexpr double kZoomLabelFade = 0.3;
// The new text box a tap on empty canvas makes.
constexpr float kTextBoxWidth = 200.0f;
constexpr float kTextBoxHeight = 50.0f;

double now() { return base::RunLoop::main().clock().now(); }

geom::Point centerOf(const geom::Rect& r) { return {r.midX(), r.midY()}; }

// A distinct key for the delayed fade of the zoom label, so that a new zoom cancels only that request.
const int kZoomLabelFadeKey = 0;

}  // namespace

// ---- Set-up

void VistalVC::setUpGestures() {
    ui::View& stageView = *stage();
    // Gives every recogniser its handler, this controller as delegate, and the stage as its view.
    // The cast down to Recognizer holds because the handler is added to the very object of that
    // type. Recognisers with their own touch counts or durations get them before they are passed
    // in.
    auto make = [&](auto recognizer, auto handler) {
        using Recognizer = typename decltype(recognizer)::element_type;
        recognizer->addTarget(
            this, [this, handler](ui::GestureRecognizer& g) { (this->*handler)(static_cast<Recognizer&>(g)); });
        recognizer->setDelegate(this);
        stageView.addGestureRecognizer(recognizer);
        return recognizer;
    };
    _pinchGesture = make(std::make_shared<ui::PinchGestureRecognizer>(), &VistalVC::handlePinchGesture);
    _stagePanGesture = std::make_shared<ui::PanGestureRecognizer>();
    _stagePanGesture->setMinimumNumberOfTouches(2);
    _stagePanGesture->setMaximumNumberOfTouches(5);
    make(_stagePanGesture, &VistalVC::handleStagePanGesture);
    _tapGesture = make(std::make_shared<ui::TapGestureRecognizer>(), &VistalVC::handleTapGesture);
    _rotateGesture = make(std::make_shared<ui::RotationGestureRecognizer>(), &VistalVC::handleRotateGesture);
    _panGesture = std::make_shared<ui::PanGestureRecognizer>();
    _panGesture->setMinimumNumberOfTouches(1);
    _panGesture->setMaximumNumberOfTouches(1);
    make(_panGesture, &VistalVC::handlePanGesture);
    _doubleTapGesture = std::make_shared<ui::TapGestureRecognizer>();
    _doubleTapGesture->setNumberOfTapsRequired(2);
    make(_doubleTapGesture, &VistalVC::handleDoubleTapGesture);
    _longPressGesture = std::make_shared<ui::LongPressGestureRecognizer>();
    // The two presses work in turn. In select mode a finger held for 0.3 seconds gets only the
    // selection made by handleLongPressGesture; one held for 0.5 seconds selects at 0.2 and gets
    // the context menu when it lifts, unless a drag in between has set preventContextMenu.
    _longPressGesture->setMinimumPressDuration(0.2);
    make(_longPressGesture, &VistalVC::handleLongPressGesture);
    _contextMenuGesture = std::make_shared<ui::LongPressGestureRecognizer>();
    _contextMenuGesture->setMinimumPressDuration(0.4);
    _contextMenuGesture->setAllowableMovement(30.0f);
    make(_contextMenuGesture, &VistalVC::handleContextMenuGesture);

    // The application state announces its mode in the default centre, whichever centre the editor posts to.
    _notificationObservations.push_back(base::NotificationCenter::defaultCenter().addObserver(
        ZNModeChangedNotification, [this](const base::Notification&) { handleModeChange(); }));
    // The observer hears only of later changes, so the touch minimum for the present mode is set
    // here once.
    handleModeChange();
}

// In pan mode one finger is enough to move the canvas. Elsewhere a single finger is left to the
// other handlers, so the stage pan asks for two.
void VistalVC::handleModeChange() {
    if (_stagePanGesture) _stagePanGesture->setMinimumNumberOfTouches(mainObject().mode() == EditorModePan ? 1 : 2);
}

// ---- Acceptance rules

bool VistalVC::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g, const ui::Touch& touch) {
    // The rules run from the top and the first that matches decides, so their order counts.
    // Touches on buttons are refused before the mode is looked at, which keeps stage gestures off
    // them in every mode.
    const std::uint32_t mode = mainObject().mode();
    if (dynamic_cast<const ui::Button*>(touch.view())) return false;
    if (mode == EditorModePan) {
        if (&g == _doubleTapGesture.get() || &g == _panGesture.get() || &g == _longPressGesture.get() ||
            &g == _contextMenuGesture.get() || &g == _rotateGesture.get()) {
            return false;
        }
        if (&g == _stagePanGesture.get() || &g == _pinchGesture.get()) return true;
    }
    if (&g == _pinchGesture.get() && mode != EditorModeText && !_flags.preventPanning) return true;
    if (&g == _doubleTapGesture.get() && mode != EditorModeText) return true;
    // While the text view is showing, a touch inside it belongs to the text. A touch outside still
    // counts as a tap, which lets handleTapGesture end the edit or move it to another item.
    if (&g == _tapGesture.get()) {
        if (!_textView || _textView->isHidden()) return true;
        return !_textView->pointInside(touch.locationInView(_textView.get()), nullptr);
    }
    // Past this point text mode accepts nothing. Pinch and double tap exclude it above, which
    // leaves the tap as its one stage gesture.
    if (mode == EditorModeText) return false;
    // The stage pan gives way while another gesture holds the stage, and also when the finger
    // lands on the visible selection, so that two fingers there scale or turn the items instead of
    // moving the canvas.
    if (&g == _stagePanGesture.get()) {
        if (_flags.preventStagePanning) {
            if (mode != EditorModePan) return false;
        } else if (_selectionView && !_selectionView->isHidden() && _selectionView->superview() &&
                   _selectionView->hitTest(touch.locationInView(_selectionView->superview()))) {
            if (mode != EditorModePan) return false;
        }
    }
    if (&g == _panGesture.get() && _panGesture->numberOfTouches() == 0) return true;
    if (&g == _longPressGesture.get() && mode != EditorModeSelect) return false;
    if (&g == _contextMenuGesture.get() && mode != EditorModeSelect && mode != EditorModePencilSelect) return false;
    // Pencil mode and the two selection modes take what is left, the stage pan and the rotation
    // among them. In a mode such as fill only the one-finger pan gets through here.
    if (mode == EditorModePencil || mode == EditorModePencilSelect || mode == EditorModeSelect) return true;
    return &g == _panGesture.get();
}

bool VistalVC::gestureRecognizerShouldBegin(ui::GestureRecognizer& g) {
    // The flag is cleared at each new start because handleStagePanGesture drops it only when a pan
    // ends or is cancelled. handlePinchGesture reads it to tell whether a pan already owns the
    // frame buffer.
    if (&g == _stagePanGesture.get()) {
        _flags.stagePanningInProgress = false;
        return !_flags.preventStagePanning;
    }
    if (&g == _pinchGesture.get() || &g == _tapGesture.get() || &g == _panGesture.get()) return true;
    if (&g == _rotateGesture.get()) {
        // One finger on the selection is enough for a rotation to begin; the other may rest beside
        // it. A stage zoom under way rules it out, so zooming the canvas does not turn the items.
        if (_flags.stageZoomInProgress || !_selectionView || !_selectionView->superview()) return false;
        for (std::size_t i = 0; i < g.numberOfTouches(); ++i) {
            if (_selectionView->hitTest(g.locationOfTouch(i, _selectionView->superview()))) return true;
        }
        return false;
    }
    if (&g == _longPressGesture.get()) return mainObject().mode() == EditorModeSelect;
    return true;
}

// Answers for a beside b and is not symmetric: a pinch beside a stage pan gets true, a stage pan
// beside a pinch gets false. Pairs not named here are allowed unless b is the tap. Because a pinch
// and a stage pan can overlap, their handlers use stageZoomInProgress and stagePanningInProgress
// to agree on which of them fills the frame buffer and places the stage.
bool VistalVC::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& a, ui::GestureRecognizer& b) {
    if (&a == _panGesture.get() || &a == _stagePanGesture.get()) return false;
    if (&a == _pinchGesture.get() &&
        (&b == _panGesture.get() || &b == _stagePanGesture.get() || &b == _rotateGesture.get())) {
        return true;
    }
    if (&a == _rotateGesture.get() && &b == _stagePanGesture.get()) return false;
    if (&a == _longPressGesture.get() && (&b == _contextMenuGesture.get() || &b == _panGesture.get())) return true;
    if (&a == _doubleTapGesture.get() && &b == _tapGesture.get()) return true;
    if (&a == _tapGesture.get()) return false;
    return &b != _tapGesture.get();
}

// ---- Coordinates and hit tests

geom::Point VistalVC::coordsFromShapeLayerToCALayer(geom::Point point) const {
    // The result is in the coordinates of the buffer layer, which handlePinchGesture scales by the
    // zoom: at zoom 2, touches 100 points apart come out 50 apart. Without the layers a default
    // point comes back, which a caller cannot tell from a real one.
    if (!shapesLayer() || !bufferContainer()) return {};
    return shapesLayer()->layer().convertPointToLayer(point, bufferContainer());
}

geom::Rect VistalVC::rectFromShapeLayerToCALayer(const geom::Rect& rect) const {
    if (!shapesLayer() || !bufferContainer()) return geom::Rect::zero();
    return shapesLayer()->layer().convertRectToLayer(rect, bufferContainer());
}

std::shared_ptr<ZNShapeModelObject> VistalVC::hitTestA(geom::Point point, const ui::Event* event) const {
    // An event with touches overrides the point, which otherwise must already be in the buffer
    // layer's coordinates.
    if (event && !event->allTouches().empty()) {
        point = coordsFromShapeLayerToCALayer(event->allTouches().front()->locationInView(shapesLayer()));
    }
    const auto& items = _shapes->items();
    // Later items count as lying on top, so the search runs from the end of the list. Locked items
    // are found too, and callers that must not change them check for that themselves. Items that
    // are not selectable are passed over, which handleTapGesture uses to look beneath one.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->selectable() && (*it)->hitTestForPoint(point)) return *it;
    }
    return nullptr;
}

std::shared_ptr<ZNShapeModelObject> VistalVC::advancedHitTest(geom::Point point, const ui::Event* event) const {
    if (event && !event->allTouches().empty()) {
        point = coordsFromShapeLayerToCALayer(event->allTouches().front()->locationInView(shapesLayer()));
    }
    // The event has been turned into a point by now, so the group is asked about the same spot
    // that found it. If no member lies there, the group itself is the answer.
    auto hit = hitTestA(point);
    if (const auto* group = dynamic_cast<const ZNShapeGroup*>(hit.get())) {
        if (auto member = group->itemForPoint(point)) return member;
    }
    return hit;
}

std::vector<std::shared_ptr<ZNShapeModelObject>> VistalVC::selectionHitTestInRect(const geom::Rect& rect) const {
    const geom::Rect area = rectFromShapeLayerToCALayer(rect);
    std::vector<std::shared_ptr<ZNShapeModelObject>> hits;
    for (const auto& item : _shapes->items()) {
        // Locked items are left out here, unlike in hitTestA, so a rubber band does not pick them
        // up.
        if (item->selectable() && !item->locked() && item->hitTestForRect(area)) hits.push_back(item);
    }
    return hits;
}

// ---- Pinch: scales the selection under the fingers, else zooms the stage through the frame buffer

void VistalVC::handlePinchGesture(ui::PinchGestureRecognizer& gesture) {
    MainObject& state = mainObject();
    State phase = gesture.state();
    // When a finger lifts, the location jumps from the middle of the fingers to the one that is
    // left. Following it would throw the canvas sideways, so the pinch counts as cancelled from
    // here on, with its scale and touch point reset.
    if (gesture.numberOfTouches() < 2) {
        gesture.setScale(1.0f);
        _initTouchPoint = coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer()));
        phase = State::Cancelled;
    }
    if (phase == State::Began && gesture.numberOfTouches() >= 2) {
        _flags.shapeScaleInProgress = false;
        // Where the fingers land decides the whole pinch. One finger on a selection that is not
        // entirely locked makes it scale the items; otherwise it zooms the stage. The flag holds
        // that choice for the callbacks that follow.
        if (_selectionView->hasSelectedItems() && !_selectionView->areAllLocked() && _selectionView->superview()) {
            int hits = 0;
            for (std::size_t i = 0; i < gesture.numberOfTouches() && hits < 2; ++i) {
                if (_selectionView->hitTest(gesture.locationOfTouch(i, _selectionView->superview()))) ++hits;
            }
            _flags.shapeScaleInProgress = hits > 0;
        }
    }

    const std::uint32_t mode = state.mode();
    if (_flags.shapeScaleInProgress && (mode == EditorModeSelect || mode == EditorModePencilSelect)) {
        switch (phase) {
            case State::Began:
                _selectionView->startManipulationForKey(ItemKey::scale);
                _selectionView->startManipulationForKey(ItemKey::rotation);
                _selectionView->initializeScale();
                // The fingers spread a little before the pinch began; the items follow them from the start.
                _selectionView->setScale(gesture.scale());
                break;
            case State::Changed:
                // The scale goes back to 1 after each step, so this is the factor since the last
                // callback: fingers that spread to 1.2 and then to 1.5 in all give 1.2 and 1.25.
                _selectionView->setScale(gesture.scale());
                break;
            case State::Ended:
                _flags.shapeScaleInProgress = false;
                _selectionView->stopManipulationForKey(ItemKey::scale);
                _selectionView->updateConnections();
                autoSizeStage();
                return;
            default:
                // With the flag down, further callbacks of this pinch reach the stage switch
                // below. With one finger left they change nothing there, because no stage zoom was
                // begun.
                _flags.shapeScaleInProgress = false;
                _selectionView->stopManipulationForKey(ItemKey::scale);
                break;
        }
        gesture.setScale(1.0f);
        return;
    }

    switch (phase) {
        case State::Began: {
            _flags.stageZoomInProgress = true;
            _initScale = 1.0f;
            _selectionView->setHidden(true);
            _initTouchPoint = coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer()));
            // A stage pan that is already running has filled the frame buffer, so it is not filled
            // a second time.
            if (!_flags.stagePanningInProgress) updateFrameBuffer();
            toggleFrameBufferOn(true);
            base::RunLoop::main().cancelPerformRequests(&kZoomLabelFadeKey);
            // A finished fade stays on the layer and would keep the label invisible whatever the
            // layer's own opacity, so it is removed before the opacity goes back to 1.
            _labelZoomPercent->layer().removeAnimationForKey("opacity");
            _labelZoomPercent->layer().setOpacity(1.0f);
            _flags.preventPanning = _flags.preventStagePanning = _flags.preventContextMenu = true;
            // The first finger may have begun a stroke before the second landed. Dropping its
            // points and clearing the ink keeps that beginning from becoming an item.
            _points.reset();
            _timestamps.clear();
            canvas()->clearCanvas();
            if (gesture.numberOfTouches() >= 2) hideUI(true);
            // The fingers spread a little before the pinch began; the zoom follows them from the start.
            [[fallthrough]];
        }
        case State::Changed: {
            _flags.stageZoomInProgress = true;
            // The gesture's factor is applied to the current scale and reset at the end of the
            // step, so it is not counted twice. At scale 8 a factor of 1.25 asks for 10 and is
            // held at 9.
            float zoom = scale() * gesture.scale();
            _initScale *= gesture.scale();
            zoom = std::min(zoom, kMaximumStageScale);
            const geom::Size canvasSize = state.canvasSize();
            const geom::Size shown{canvasSize.width * zoom, canvasSize.height * zoom};
            const geom::Point p = coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer()));
            const geom::Point d{std::round(p.x - _initTouchPoint.x), std::round(p.y - _initTouchPoint.y)};
            // The zoomed canvas's longer side is never shorter than the floor of the stage.
            if (shown.width <= kMinimumShownSide && shown.height <= kMinimumShownSide) {
                // A canvas 1000 by 500 gets kMinimumShownSide / 1000, which shows its width at
                // exactly the floor and its height at half of it.
                zoom = shown.width > shown.height ? kMinimumShownSide / canvasSize.width
                                                  : kMinimumShownSide / canvasSize.height;
            }
            setScale(zoom);
            ZNTiledLayer& buffer = *bufferContainer();
            buffer.setTransform(geom::AffineTransform::makeScale(zoom, zoom));
            const geom::Point position = buffer.position();
            // The move d is in canvas units but the layer's position is not, hence the factor: a
            // move of 10 units at zoom 2 shifts the layer by 20 points, before the limits are
            // applied.
            buffer.setPosition(limitedStagePositionForPosition({position.x + zoom * d.x, position.y + zoom * d.y}));
            // Measured again after the layer has been scaled and moved, because another canvas
            // point may now lie under the fingers and the next step has to start from that one.
            _initTouchPoint = coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer()));
            state.setCanvasScale(zoom);
            _flags.preventPanning = _flags.preventStagePanning = true;
            gesture.setScale(1.0f);
            break;
        }
        case State::Ended:
        case State::Cancelled:
        case State::Failed: {
            // A pinch that goes on with one finger is over for the stage; what follows until the last finger
            // lifts changes nothing, so the stage is placed and drawn once.
            if (!_flags.stageZoomInProgress) break;
            state.setCanvasScale(scale());
            shapesCAContainer()->setTransform(geom::AffineTransform::identity());
            // A new pinch within the delay cancels this request by its key, so the label does not
            // fade in the middle of a zoom. The weak pointer covers an editor that is gone before
            // the delay is over.
            base::RunLoop::main().performAfterDelay(&kZoomLabelFadeKey, kZoomLabelDelay,
                                                    [this, weak = weak_from_this()] {
                                                        if (weak.lock()) labelZoomOpacityChangeTo(0.0f);
                                                    });
            _flags.preventPanning = _flags.stageZoomInProgress = _flags.preventStagePanning = false;
            // If a stage pan is still going on, it places the stage when it ends. It does so only
            // once stageZoomInProgress is down, which is why that flag is cleared first.
            if (!_flags.stagePanningInProgress) placeStageAfterGesture();
            _points.reset();
            _timestamps.clear();
            canvas()->clearCanvas();
            hideUI(false);
            break;
        }
        default:
            _flags.stageZoomInProgress = false;
            break;
    }
}

void VistalVC::placeStageAfterGesture() {
    MainObject& state = mainObject();
    {
        // The state, the layers, the selection and the drawing change inside one transaction. The
        // block closes it before the frame buffer is switched off, so the stage is up to date by
        // the time the buffer stops standing in for it.
        ZNRendererTransaction transaction;
        state.setCanvasPosition(bufferFrame().origin);
        positionStage();
        positionBackground();
        _selectionView->setHidden(false);
        _selectionView->updateSelection();
        _renderer->redraw();
    }
    toggleFrameBufferOn(false);
    if (_toolbarTop) {
        const geom::Rect shown = bufferFrame();
        const geom::Size stageSize = stage()->bounds().size;
        // True only when the canvas is smaller than the stage by more than 10 points both ways. On
        // a stage of 1024 by 768, a canvas shown at 800 by 760 gives false, because 768 is not
        // above 770.
        _toolbarTop->shouldZoomIn(stageSize.width > shown.width() + 10.0f && stageSize.height > shown.height() + 10.0f);
    }
}

void VistalVC::labelZoomOpacityChangeTo(float opacity) {
    ui::Layer& layer = _labelZoomPercent->layer();
    auto fade = ui::Animation::property("opacity", layer.opacity(), opacity, kZoomLabelFade);
    fade->setTimingFunction(ui::TimingFunction::EaseInEaseOut);
    fade->setRemovedOnCompletion(false);
    fade->setFillMode(ui::FillMode::Both);
    fade->setRepeatCount(0.0f);
    layer.addAnimation(fade, "opacity");
    // The layer's own value is set to the end value that the animation holds, so taking the
    // animation off later causes no jump.
    layer.setOpacity(opacity);
}

void VistalVC::hideUI(bool hide) {
    // fadeIn takes the opposite sense of hide, and any of the three bars may be missing.
    if (_toolbarTop) _toolbarTop->fadeIn(!hide);
    if (_settingsController) _settingsController->fadeIn(!hide);
    if (_toolbarBottom) _toolbarBottom->fadeIn(!hide);
}

// ---- Stage pan: two fingers (one in pan mode) move the canvas through the frame buffer

void VistalVC::handleStagePanGesture(ui::PanGestureRecognizer& gesture) {
    MainObject& state = mainObject();
    const bool panMode = state.mode() == EditorModePan;
    // Once a two-finger pan is down to one finger, its moves are dropped until it ends or is
    // cancelled, so the canvas does not follow the finger that is left.
    if (gesture.numberOfTouches() < 2 && !panMode && gesture.state() != State::Ended &&
        gesture.state() != State::Cancelled) {
        return;
    }
    _flags.stagePanningInProgress = true;
    const State phase = gesture.state();
    ui::View* view = shapesLayer();
    if ((gesture.numberOfTouches() < 2 && !panMode) || phase == State::Ended || phase == State::Cancelled) {
        gesture.setTranslation({0.0f, 0.0f}, view);
        // If a pinch is still zooming, it places the stage and brings the bars back when it ends.
        // The pan then only lowers its own flag.
        if (!_flags.stageZoomInProgress) {
            placeStageAfterGesture();
            hideUI(false);
        }
        _flags.stagePanningInProgress = false;
        return;
    }
    if (phase == State::Began) {
        _selectionView->setHidden(true);
        _points.reset();
        _timestamps.clear();
        canvas()->clearCanvas();
        if (!_flags.stageZoomInProgress) {
            if (panMode && _textView && !_textView->isHidden() && _selectionView->hasSelectedItems() &&
                _flags.canvasMovedByKeyboard != 0.0f) {
                // The keyboard had pushed the canvas up; the pan starts from where the canvas really is.
                const float moved = _flags.canvasMovedByKeyboard;
                geom::Point position = state.canvasPosition();
                state.setCanvasPosition({position.x, position.y - moved});
                geom::Point centre = shapesLayer()->center();
                shapesLayer()->setCenter({centre.x, centre.y - moved});
                const geom::Point buffer = bufferContainer()->position();
                bufferContainer()->setPosition(limitedStagePositionForPosition({buffer.x, buffer.y + moved}));
                _renderer->redraw();
                positionStage();
                positionBackground();
                _selectionView->updateSelection();
                _flags.canvasMovedByKeyboard = 0.0f;
            }
            _initTouchPoint = coordsFromShapeLayerToCALayer(gesture.locationInView(view));
            updateFrameBuffer();
            hideUI(true);
        }
        toggleFrameBufferOn(true);
        gesture.setTranslation({0.0f, 0.0f}, view);
        return;
    }
    if (phase == State::Changed) {
        // During a zoom the pinch already moves the canvas along with the fingers, so the pan only
        // resets its translation; adding it too would move the canvas twice.
        if (!_flags.stageZoomInProgress) {
            const geom::Point t = gesture.translationInView(view);
            const geom::Point position = bufferContainer()->position();
            // The translation is reset after each callback, so t is the step since the last one.
            // It is added without dividing by the scale, because the layer's position is not in
            // zoomed units.
            bufferContainer()->setPosition(limitedStagePositionForPosition({position.x + t.x, position.y + t.y}));
            _initTouchPoint = coordsFromShapeLayerToCALayer(gesture.locationInView(view));
            if (panMode && _textView && !_textView->isHidden() && _selectionView->hasSelectedItems()) {
                // The text view does not move with the buffer layer. Its centre is taken anew from
                // the label's frame, converted to the stage, so that it stays on the item being
                // edited while the canvas slides.
                const geom::Rect label = bufferContainer()->convertRectToLayer(
                    _selectionView->selection().front()->textFrame(), &stage()->layer());
                _textView->setCenter(centerOf(label));
                _flags.canvasMovedByKeyboard = 0.0f;
            }
        }
        gesture.setTranslation({0.0f, 0.0f}, view);
    }
}

// ---- Rotation of the selected items

void VistalVC::handleRotateGesture(ui::RotationGestureRecognizer& gesture) {
    const std::uint32_t mode = mainObject().mode();
    if ((mode != EditorModeSelect && mode != EditorModePencilSelect) || !_selectionView->hasSelectedItems()) return;
    // Held until the turn ends or is cancelled, so two fingers that turn the items do not begin to
    // drag the canvas as well.
    _flags.preventStagePanning = true;
    switch (gesture.state()) {
        case State::Began:
            _selectionView->startManipulationForKey(ItemKey::scale);
            _selectionView->startManipulationForKey(ItemKey::rotation);
            _selectionView->initializeRotation();
            break;
        case State::Changed:
            _selectionView->setRotation(gesture.rotation());
            break;
        case State::Ended:
        case State::Cancelled:
            _selectionView->stopManipulationForKey(ItemKey::rotation);
            _selectionView->updateConnections();
            autoSizeStage();
            _flags.preventStagePanning = false;
            break;
        default:
            _selectionView->stopManipulationForKey(ItemKey::rotation);
            break;
    }
    // Resetting makes each callback report a step, not the whole angle: a turn that has reached
    // 0.1 and then 0.3 radians is passed on as 0.1 and 0.2.
    gesture.setRotation(0.0f);
}

// ---- One finger: a pencil stroke, or moving the selection and the rubber band

void VistalVC::handlePanGesture(ui::PanGestureRecognizer& gesture) {
    // While a pinch holds this flag, the one-finger pan does nothing but remove a rubber band that
    // it may have left on the stage.
    if (_flags.preventPanning) {
        _stageSelection->clearSelection();
        return;
    }
    const std::uint32_t mode = mainObject().mode();
    if (mode == EditorModePencil) {
        _stageSelection->clearSelection();
        strokeGesture(gesture);
    } else if (mode == EditorModeSelect || mode == EditorModePencilSelect) {
        selectionDragGesture(gesture);
    }
}

void VistalVC::strokeGesture(ui::PanGestureRecognizer& gesture) {
    ZNCanvas& ink = *canvas();
    switch (gesture.state()) {
        case State::Began:
            unselectAllShapes();
            _points = std::make_shared<ZNPointsArray>();
            _timestamps.clear();
            ink.setPoints(_points);
            _timeStamp = now();
            // The pan begins once the finger has moved a little; the stroke starts where it landed, and the
            // place where the pan began is its next point.
            previousLocation = gesture.locationInView(&ink) - gesture.translationInView(&ink);
            [[fallthrough]];
        case State::Changed: {
            // A pinch or a stage pan that took over has dropped the points. The remaining moves of
            // this finger then draw nothing until the next stroke begins.
            if (!_points) return;
            location = gesture.locationInView(&ink);
            // The first point carries the time at which the pan began, not the time of this
            // callback. Points and timestamps are added in pairs, here and below, so both lists
            // keep the same length for the recogniser.
            if (_points->length() == 0) {
                _points->addCGPoint(previousLocation);
                _timestamps.push_back(_timeStamp);
            }
            // The distance runs from the last point kept, so slow moves add up. From (0, 0), a
            // finger at (3, 4) is 5 away and is skipped; at (6, 8) it is 10 away and is kept.
            if (std::hypot(location.x - previousLocation.x, location.y - previousLocation.y) < kStrokeSpacing) return;
            _points->addCGPoint(location);
            _timestamps.push_back(now());
            ink.draw();
            previousLocation = location;
            break;
        }
        // Ended, cancelled and failed strokes all finish here. A stroke whose points were dropped
        // by a pinch arrives without any and only has its ink cleared.
        default: {
            // The stroke leaves the editor before it is recognised: the recognition object hands the new item
            // back through shapeProcessed, which may begin another gesture's bookkeeping.
            auto points = std::move(_points);
            auto times = std::move(_timestamps);
            _points.reset();
            _timestamps.clear();
            // A stroke whose finger never moved the spacing from where it began has only its first point and
            // makes no item.
            if (points && points->length() > 1) _recognitionObj->processShapeForPoints(points, times);
            ink.clearCanvas();
            break;
        }
    }
}

void VistalVC::selectionDragGesture(ui::PanGestureRecognizer& gesture) {
    MainObject& state = mainObject();
    ui::View* superview = _selectionView->superview();
    if (gesture.state() == State::Began) {
        const bool onSelection = _selectionView->hasSelectedItems() && superview &&
                                 _selectionView->hitTest(gesture.locationInView(superview));
        const auto item = hitTestA(coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer())));
        if ((!item || !item->selected()) && state.mode() == EditorModePencilSelect) {
            // A drag that leaves the temporary selection draws a stroke from where it began.
            state.setMode(state.lastMode());
            handlePanGesture(gesture);
            return;
        }
        // Dragging an unlocked item outside the selection selects it and moves it in one go. A
        // locked item does not qualify, so a drag from it draws a rubber band, just as on empty
        // canvas.
        if (item && !onSelection && !item->locked()) {
            _selectionView->addSingleObjectToSelection(item);
            _dragMovesSelection = true;
        } else {
            _dragMovesSelection = onSelection;
        }
    }
    // A rubber band empties the selection view when it begins and fills it only when it ends, so
    // this stays false for its whole length and the drag keeps to the branch it began in.
    if (gesture.state() != State::Began) _dragMovesSelection = _selectionView->hasSelectedItems();

    if (_dragMovesSelection) {
        switch (gesture.state()) {
            case State::Began: {
                _selectionView->startManipulationForKey(ItemKey::position);
                _selectionView->initializePosition();
                // The finger moved a little before the drag began; the selection follows it from the start.
                const geom::Point t = gesture.translationInView(shapesLayer());
                // Screen points become canvas units: at scale 2, a finger that moves 30 points
                // moves the items by 15. The translation is reset after each callback, so these
                // are steps and not totals.
                _selectionView->setTranslation({t.x / scale(), t.y / scale()});
                break;
            }
            case State::Changed: {
                const geom::Point t = gesture.translationInView(shapesLayer());
                _selectionView->setTranslation({t.x / scale(), t.y / scale()});
                // A finger that has dragged the selection is not asking for the context menu, so
                // the press running alongside shows none when it lifts.
                _flags.preventContextMenu = true;
                break;
            }
            case State::Ended:
                _selectionView->stopManipulationForKey(ItemKey::position);
                autoSizeStage();
                _flags.preventContextMenu = true;
                break;
            default:
                _selectionView->stopManipulationForKey(ItemKey::position);
                break;
        }
        gesture.setTranslation({0.0f, 0.0f}, stage());
        return;
    }

    switch (gesture.state()) {
        case State::Began:
            _selectionView->clearSelection();
            _stageSelection->startSelection(gesture.locationInView(stage()));
            break;
        case State::Changed: {
            _stageSelection->endSelection(gesture.locationInView(stage()));
            _flags.preventContextMenu = true;
            ZNRendererTransaction transaction;
            const auto inside = selectionHitTestInRect(_stageSelection->selectionFrame());
            // The items are marked directly, without going through the selection view, because a
            // filled selection view would turn the next callback into a move. Only items whose
            // state differs are set.
            for (const auto& item : _shapes->items()) {
                const bool selected = std::find(inside.begin(), inside.end(), item) != inside.end();
                if (item->selected() != selected) item->setSelected(selected);
            }
            break;
        }
        case State::Ended:
        case State::Cancelled: {
            // The frame is read before the band is cleared, since it decides what goes into the
            // selection.
            const geom::Rect band = _stageSelection->selectionFrame();
            _stageSelection->clearSelection();
            _flags.preventContextMenu = true;
            ZNRendererTransaction transaction;
            _selectionView->clearSelection();
            _selectionView->addToSelection(selectionHitTestInRect(band));
            break;
        }
        default:
            break;
    }
}

// ---- Taps

void VistalVC::handleTapGesture(ui::TapGestureRecognizer& gesture) {
    // Quick tips go away in whatever state the gesture is; everything below waits for a recognised
    // tap.
    ZNToolTipCenter::sharedCenter().hideQuickTipsAnimated(false);
    if (gesture.state() != ui::GestureRecognizerStateRecognized) return;
    MainObject& state = mainObject();
    const geom::Point p = coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer()));
    auto item = hitTestA(p);

    if (_media && item && _document) {
        // A tap on an item without a recording stops playback, while a tap on empty canvas leaves
        // it running.
        if (_media->exsistAudioFileWithID(item->ID())) {
            if (state.audioRecording()) {
                char path[1024];
                // For the directory /docs, a document with ID A and item 7 this gives
                // /docs/.data/A.smp/audio/7.caf. A path longer than 1023 characters is cut off
                // there.
                std::snprintf(path, sizeof path, "%s/%s/%s.smp/audio/%u.caf", _documentsDirectoryPath.c_str(), ".data",
                              _document->ID().c_str(), item->ID());
                _media->playAudio(path);
            }
        } else {
            _media->stopPlaying();
        }
    }

    const std::uint32_t mode = state.mode();
    if (mode == EditorModeSelect || mode == EditorModePencil || mode == EditorModePencilSelect) {
        if (item) {
            // A tap on an item while drawing switches to the temporary selection mode, so the next
            // drag can move it. A tap on empty canvas in that mode goes back to the mode before.
            if (mode == EditorModePencil) state.setMode(EditorModePencilSelect);
            if (_selectionView->hasSelectedItem() && _selectionView->selection().front() == item) {
                // A tap on the one selected item reaches the item under it: taps walk down a stack.
                item->setSelectable(false);
                auto below = hitTestA(p);
                item->setSelectable(true);
                if (below) item = below;
            }
        } else {
            if (state.mode() == EditorModePencilSelect) state.setMode(state.lastMode());
            if (_textView) _textView->resignFirstResponder();
            hideSettingsIfShown(true);
            state.setStylePicked(false);
        }
        // While a style is being picked, the tapped item serves as the source of the style. The
        // early return keeps it from being selected as well.
        if (state.stylePicked()) {
            if (item) {
                pickSelectionStyleFrom(item);
                return;
            }
            state.setStylePicked(false);
        } else {
            unselectAllShapesExcept(item);
        }
    } else if (mode == EditorModeText) {
        // A tap on the item that is already selected does not start its edit again.
        if (!_flags.preventTextInput &&
            (!item || (_selectionView->hasSelectedItems() && _selectionView->selection().front() != item))) {
            handleTextInputTapForPoint(p);
        }
    } else if (mode == EditorModeFill) {
        if (item) item->setFillColor(state.fillColor());
        unselectAllShapesExcept(item);
    } else if (mode == EditorModePan) {
        if (_textView) _textView->resignFirstResponder();
    }
    if (!item) hideSettingsIfShown(true);
}

void VistalVC::handleDoubleTapGesture(ui::TapGestureRecognizer& gesture) {
    if (gesture.state() != ui::GestureRecognizerStateRecognized) return;
    // handleTapGesture checks this flag, so a tap handled while this call runs does not enter text
    // input a second time.
    _flags.preventTextInput = true;
    handleTextInputTapForPoint(coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer())));
    _flags.preventTextInput = false;
}

void VistalVC::handleTextInputTapForPoint(geom::Point point) {
    auto item = hitTestA(point);
    // The hit test above uses the exact point; the rounded one is for placing a new box on whole
    // units.
    point = {std::round(point.x), std::round(point.y)};
    if (item && item->locked()) return;
    if (!_textView) return;
    ZNRendererTransaction transaction;
    // A hidden text view means that no edit is running. Only then does a tap on empty canvas make
    // a new box; with an edit running, it just ends that edit.
    if (_textView->isHidden()) {
        if (!item) {
            // The new box is not an undo step of its own: ending the edit decides whether it stays.
            base::UndoRegistrationOff off(_document ? _document->undoManager().get() : nullptr);
            // A tap at (300.4, 99.7) is rounded to (300, 100) and gives a box at (200, 75), 200
            // wide and 50 high, with the tap in its middle.
            const geom::Rect frame =
                geom::Rect{point.x - kTextBoxWidth / 2, point.y - kTextBoxHeight / 2, kTextBoxWidth, kTextBoxHeight}
                    .integral();
            item = ZNShapeTextBoxModel::createWithFrame(frame);
            if (item) {
                item->setPosition(point);
                // One above the highest position in use puts the new box in front of the existing
                // items.
                item->setZPosition(highestZPosition() + 1.0f);
                addShape(item);
                autoSizeStage();
            }
        }
        if (item) {
            _selectionView->addSingleObjectToSelection(item);
            _textView->becomeFirstResponder();
            _textView->setHidden(false);
            adjustTextView(*_textView, *item);
        }
    } else {
        // The running edit is ended before the selection moves, so that whatever ending it does
        // still finds the item it belongs to selected.
        _textView->resignFirstResponder();
        if (item) {
            _selectionView->addSingleObjectToSelection(item);
            _textView->becomeFirstResponder();
            adjustTextView(*_textView, *item);
        }
    }
    _selectionView->updateSelection();
}

// ---- Presses

void VistalVC::handleLongPressGesture(ui::LongPressGestureRecognizer& gesture) {
    if (gesture.state() == State::Began) {
        const geom::Point p = coordsFromShapeLayerToCALayer(gesture.locationInView(shapesLayer()));
        ZNRendererTransaction transaction;
        // Each new press starts with the menu allowed. A drag that follows sets the flag again, so
        // only a press that stays in place keeps its menu.
        _flags.preventContextMenu = false;
        ui::View* superview = _selectionView->superview();
        const bool onSelection = _selectionView->hasSelectedItems() && superview &&
                                 _selectionView->hitTest(gesture.locationInView(superview));
        // A press on the selection leaves it as it is, so several selected items stay together for
        // the menu or a drag.
        if (!onSelection) {
            if (auto item = hitTestA(p)) {
                if (!item->locked()) _selectionView->addSingleObjectToSelection(item);
            } else {
                _selectionView->clearSelection();
                _stageSelection->clearSelection();
                // On empty canvas the rubber band is started as soon as the press is recognised.
                // If the finger then drags, selectionDragGesture starts it again from its own
                // point; if it lifts, the band is cleared below.
                _stageSelection->startSelection(gesture.locationInView(stage()));
            }
        }
    } else if (gesture.state() == State::Ended) {
        _stageSelection->clearSelection();
    }
}

void VistalVC::handleContextMenuGesture(ui::LongPressGestureRecognizer& gesture) {
    if (gesture.state() != State::Ended) return;
    // The flag suppresses one menu and is used up by it, so a later press is not held back by an
    // earlier drag.
    if (_flags.preventContextMenu) {
        _flags.preventContextMenu = false;
        return;
    }
    const geom::Point at = gesture.locationInView(view().get());
    becomeFirstResponder();
    ui::MenuController& menu = ui::MenuController::shared();
    // The target is a square of 10 points around the finger: a touch at (100, 200) gives (95,
    // 195), 10 by 10.
    menu.setTargetRect({at.x - 5.0f, at.y - 5.0f, 10.0f, 10.0f}, view().get());
    menu.update();
    menu.setMenuVisible(true, true);
    const geom::Point onStage = view()->convertPointToView(at, stage());
    // The position is kept in the buffer layer's coordinates, the same ones that hitTestA takes,
    // so it does not depend on how the stage is zoomed or moved afterwards.
    _flags.contextMenuTouchPosition = stage()->layer().convertPointToLayer(onStage, bufferContainer());
}

}  // namespace skemo
