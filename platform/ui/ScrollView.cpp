/*
 * Turns pan gestures and requests from code into changes of the bounds' origin, which is the
 * scroll position. While a finger drags, handlePan() sets the offset directly; on release it picks
 * a resting point, by page or by velocity, and glideTo() moves there with a repeating timer. At
 * most one glide is kept, in _glide, and a new drag or offset change stops it first. The delegate
 * hears of the drag's start, its scrolling and its end, then of the deceleration if the content
 * still has to move.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace ui {

namespace {

// Past an edge, a drag moves the content only half as far: the pull of the bounce.
float rubberBand(float v, float lo, float hi) {
    // With limits 0 and 500, -40 becomes -20 and 560 becomes 530.
    if (v < lo) return lo - (lo - v) / 2.0f;
    if (v > hi) return hi + (v - hi) / 2.0f;
    return v;
}

}  // namespace

ScrollView::ScrollView(const geom::Rect& frame) : View(frame) {
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    _pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); });
    _pan->setDelegate(this);
    _pan->setCancelsTouchesInView(true);
    addGestureRecognizer(_pan);
}

ScrollView::~ScrollView() { stopGlide(); }

std::shared_ptr<ScrollView> ScrollView::create(const geom::Rect& frame) { return std::make_shared<ScrollView>(frame); }

bool ScrollView::isScrollEnabled() const { return _pan->isEnabled(); }
// Only the gesture is switched; setContentOffset() does not check it, so code can still scroll.
void ScrollView::setScrollEnabled(bool enabled) { _pan->setEnabled(enabled); }

void ScrollView::setContentSize(geom::Size size) { _contentSize = size; }

geom::Point ScrollView::minimumOffset() const { return {-_inset.left, -_inset.top}; }

geom::Point ScrollView::maximumOffset() const {
    const geom::Point lo = minimumOffset();
    const geom::Size b = bounds().size;
    // A content 1000 high with a bottom inset of 20 in a view 400 high can go down to 620. The
    // outer max covers content smaller than the view: both limits are then equal, and std::clamp
    // never gets a high limit below the low one.
    return {std::max(lo.x, _contentSize.width + _inset.right - b.width),
            std::max(lo.y, _contentSize.height + _inset.bottom - b.height)};
}

geom::Point ScrollView::clamped(geom::Point p) const {
    const geom::Point lo = minimumOffset(), hi = maximumOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::setBounds(const geom::Rect& b) {
    const geom::Point old = bounds().origin;
    View::setBounds(b);
    // A change of size alone is not reported as scrolling.
    if (old != b.origin && _delegate) _delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(geom::Point offset, bool animated) {
    stopGlide();
    if (!animated) {
        geom::Rect b = bounds();
        b.origin = offset;
        setBounds(b);
        return;
    }
    glideTo(offset, 0.3, [this] {
        if (_delegate) _delegate->scrollViewDidEndScrollingAnimation(*this);
    });
}

void ScrollView::scrollRectToVisible(const geom::Rect& rect, bool animated) {
    const geom::Rect b = bounds();
    geom::Point o = b.origin;
    if (rect.maxX() > b.maxX()) o.x = rect.maxX() - b.width();
    // Compared with the adjusted o.x, not the old origin, so for a rectangle wider than the view
    // the left edge wins. The vertical axis works alike: with 0 to 400 showing, a rectangle from
    // 450 to 500 gives 100, and one from 50 to 600 gives first 200, then 50.
    if (rect.minX() < o.x) o.x = rect.minX();
    if (rect.maxY() > b.maxY()) o.y = rect.maxY() - b.height();
    if (rect.minY() < o.y) o.y = rect.minY();
    o = clamped(o);
    if (o != b.origin) setContentOffset(o, animated);
}

// The completion passed to glideTo() is not run for a glide stopped here, so an interrupted
// animation is not reported as finished.
void ScrollView::stopGlide() {
    if (_glide) _glide->invalidate();
    _glide.reset();
}

void ScrollView::glideTo(geom::Point target, double duration, std::function<void()> done) {
    stopGlide();
    Application* app = Application::shared();
    if (!app || duration <= 0.0) {
        setContentOffset(target, false);
        if (done) done();
        return;
    }
    const geom::Point from = contentOffset();
    const double start = Layer::currentTime();
    // shared_from_this() needs the view to be owned by a shared_ptr already. The timer holds it
    // weakly, so a running glide does not keep the view alive.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    // Each step of the glide eases out: fast at first, slowing to a stop at the target.
    _glide =
        app->runLoop().scheduleTimer(1.0 / 60.0, true, [weak, from, target, start, duration, done](base::Timer& timer) {
            auto self = weak.lock();
            if (!self) return timer.invalidate();
            const double t = std::min(1.0, (Layer::currentTime() - start) / duration);
            // Halfway through the time e is 1 - 0.125 = 0.875, so most of the way is already
            // covered.
            const double e = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
            geom::Rect b = self->bounds();
            b.origin = {static_cast<float>(from.x + (target.x - from.x) * e),
                        static_cast<float>(from.y + (target.y - from.y) * e)};
            // The base version skips this class's own notification, so the delegate is told once
            // per step, by the next line.
            self->View::setBounds(b);
            if (self->_delegate) self->_delegate->scrollViewDidScroll(*self);
            if (t >= 1.0) {
                timer.invalidate();
                // Released before done() runs, so that a glide started from the completion is not
                // dropped here.
                self->_glide.reset();
                if (done) done();
            }
        });
}

// Each axis moves at most one page from where the drag began. With pages 320 wide and a drag from
// 320, a slow release at 500 rounds 1.56 to page 2 and gives 640; a release at 330 with speed -300
// also gives 640, though rounding alone would stay on page 1.
geom::Point ScrollView::pageTarget(geom::Point v) const {
    const geom::Size page = bounds().size;
    const geom::Point o = contentOffset();
    auto pick = [&](float offset, float start, float size, float speed, float lo, float hi) {
        if (size <= 0.0f) return offset;
        const float startPage = std::round(start / size);
        float p = std::round(offset / size);
        if (speed > kPageFlickSpeed)
            p = startPage - 1;  // content flicked right: the previous page
        else if (speed < -kPageFlickSpeed)
            p = startPage + 1;
        p = std::clamp(p, startPage - 1, startPage + 1);
        return std::clamp(p * size, lo, hi);
    };
    const geom::Point lo = minimumOffset(), hi = maximumOffset();
    return {pick(o.x, _dragStart.x, page.width, v.x, lo.x, hi.x),
            pick(o.y, _dragStart.y, page.height, v.y, lo.y, hi.y)};
}

void ScrollView::handlePan() {
    const GestureRecognizerState s = _pan->state();
    if (s == GestureRecognizerState::Began) {
        stopGlide();
        // A stopped glide does not run the completion that would clear this flag.
        _decelerating = false;
        _dragging = true;
        _dragStart = contentOffset();
        _lockedAxis = -1;
        if (_delegate) _delegate->scrollViewWillBeginDragging(*this);
    }
    if (s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed) {
        geom::Point t = _pan->translationInView(this);
        if (_directionalLock) {
            if (_lockedAxis < 0 && (t.x != 0.0f || t.y != 0.0f)) _lockedAxis = std::fabs(t.x) >= std::fabs(t.y) ? 0 : 1;
            if (_lockedAxis == 0) t.y = 0.0f;
            if (_lockedAxis == 1) t.x = 0.0f;
        }
        const geom::Point lo = minimumOffset(), hi = maximumOffset();
        // The translation is taken from the start of the drag, not from the last event, so the
        // halving past an edge is applied once to the whole distance and does not build up.
        geom::Point want{_dragStart.x - t.x, _dragStart.y - t.y};
        want = _bounces ? geom::Point{rubberBand(want.x, lo.x, hi.x), rubberBand(want.y, lo.y, hi.y)} : clamped(want);
        setContentOffset(want, false);
        return;
    }
    if (s != GestureRecognizerState::Ended && s != GestureRecognizerState::Cancelled) return;
    _dragging = false;
    // A cancelled drag counts as released at rest, but still goes on below, so content left past
    // an edge or between pages settles.
    const geom::Point v = s == GestureRecognizerState::Ended ? _pan->velocityInView(this) : geom::Point{};
    geom::Point target;
    double duration;
    if (_paging) {
        target = pageTarget(v);
        duration = kPageSettleDuration;
    } else {
        // The content glides on as far as a steady slow-down at the deceleration rate (per millisecond) takes it.
        const float reach = _decelerationRate / (1.0f - _decelerationRate) / 1000.0f;
        // At the normal rate 0.998 reach is about 0.499, so a release at 1000 points per second
        // carries about 499 points and takes 0.5 seconds. Clamping the target also makes content
        // pulled past an edge spring back.
        target = clamped({contentOffset().x - v.x * reach, contentOffset().y - v.y * reach});
        duration = std::clamp(std::hypot(v.x, v.y) / 2000.0, 0.25, 1.5);
    }
    const bool decelerate = target != contentOffset();
    if (_delegate) _delegate->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;
    _decelerating = true;
    if (_delegate) _delegate->scrollViewWillBeginDecelerating(*this);
    glideTo(target, duration, [this] {
        _decelerating = false;
        if (_delegate) _delegate->scrollViewDidEndDecelerating(*this);
    });
}

}  // namespace ui
