/*
 * Keeps a tree of layers, maps coordinates between them, redraws their marked areas and times
 * their animations. Marks gather in one dirty rectangle until displayIfNeeded() draws it into a
 * bitmap that is kept between passes. Animations are stored per layer, but a process-wide clock
 * lists the layers that have some, and tickAnimations() walks that list to end them and report
 * completion. The presentation getters work out the value for the current time on demand and leave
 * the model values alone. Completions and drawing code can call back into the layers, so state is
 * settled before they run.
 */
#include "platform/ui/Layer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Context.h"
#include "platform/ui/LayerDelegate.h"

namespace ui {

namespace {

double steadySeconds(void*) {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Shared by all layers: the time source, the turn counter and the work waiting for a tick.
struct AnimationClock {
    double (*source)(void*) = steadySeconds;
    void* context = nullptr;
    // Goes up by one per tickAnimations() call. Animations and deferred calls are stamped with it,
    // so that work added during a turn waits for a later one.
    unsigned long turn = 0;
    // Layers that hold animations; each removes itself when its last animation goes or when it is destroyed.
    std::vector<Layer*> animated;
    std::vector<std::pair<unsigned long, std::function<void()>>> deferred;
};

AnimationClock& animationClock() {
    static AnimationClock clock;
    return clock;
}

Layer::DisplayObserver& displayObserver() {
    static Layer::DisplayObserver observer;
    return observer;
}

void notifyInvalidated(const Layer& layer, const geom::Rect& r) {
    if (auto& f = displayObserver().didInvalidate) f(layer, r);
}

}  // namespace

Layer::Layer() = default;

Layer::~Layer() {
    // The clock lists layers by raw pointer, so this one must leave the list before its memory
    // goes.
    unregisterAnimated();
    // A sublayer held elsewhere outlives this layer and would keep a dangling back link.
    for (auto& sub : _sublayers) sub->_superlayer = nullptr;
}

void Layer::setBounds(const geom::Rect& bounds) {
    SKEMO_ASSERT_MAIN_THREAD();
    // Compared before the old bounds are overwritten. Moving just the origin, as scrolling does,
    // marks nothing.
    const bool resized = bounds.size != _bounds.size;
    _bounds = bounds;
    if (resized && _needsDisplayOnBoundsChange) setNeedsDisplay();
}

geom::AffineTransform Layer::transformToSuperlayer() const {
    // x' = position + T(x - anchor), with the anchor in the layer's own coordinates.
    const float ax = _bounds.origin.x + _anchorPoint.x * _bounds.size.width;
    // With bounds (0, 0, 100, 50) and anchor (0.5, 0.5) the anchor point is (50, 25). At position
    // (200, 100) and no transform, the layer's (0, 0) lands at (150, 75).
    const float ay = _bounds.origin.y + _anchorPoint.y * _bounds.size.height;
    auto t = geom::AffineTransform::makeTranslation(-ax, -ay);
    t = geom::AffineTransform::concat(t, _transform);
    return geom::AffineTransform::concat(t, geom::AffineTransform::makeTranslation(_position.x, _position.y));
}

geom::Rect Layer::frame() const { return _bounds.applying(transformToSuperlayer()); }

void Layer::setFrame(const geom::Rect& frame) {
    const geom::Rect f = frame.standardized();
    geom::Rect b = _bounds;
    // The bounds origin is kept, so a scrolled layer stays scrolled when it is placed anew.
    b.size = f.size;
    setBounds(b);
    // Frame (10, 20, 100, 50) with a centred anchor gives position (60, 45).
    _position = {f.origin.x + _anchorPoint.x * f.size.width, f.origin.y + _anchorPoint.y * f.size.height};
}

void Layer::setContentsScale(float scale) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (scale > 0.0f && scale != _contentsScale) {
        _contentsScale = scale;
        // The bitmap is rebuilt for the new scale in displayIfNeeded(), which does nothing unless
        // an area is marked.
        if (drawsContent()) setNeedsDisplay();
    }
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, _sublayers.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    // Only the main thread changes the tree of what is shown; work elsewhere comes back on the main queue.
    SKEMO_ASSERT_MAIN_THREAD();
    // Inserting an ancestor would close a ring of owning pointers and make the walks up the tree
    // endless.
    if (!layer || layer.get() == this || isDescendantOf(layer.get())) return;
    auto keep = layer;  // removing it from its old place may drop the last other reference
    if (layer->_superlayer == this) {
        auto it = std::find(_sublayers.begin(), _sublayers.end(), layer);
        const auto old = static_cast<std::size_t>(it - _sublayers.begin());
        _sublayers.erase(it);
        // The index was counted with the layer still in the list. Moving A to index 2 in [A, B, C]
        // erases it first, so 2 becomes 1 and the result is [B, A, C], still just before C.
        if (index > old) --index;
    } else {
        layer->removeFromSuperlayer();
    }
    index = std::min(index, _sublayers.size());
    _sublayers.insert(_sublayers.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->_superlayer = this;
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto it = std::find_if(_sublayers.begin(), _sublayers.end(), [&](auto& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer on top here, and at the very back in
    // insertSublayerBelow().
    if (it == _sublayers.end()) return addSublayer(layer);
    insertSublayer(layer, static_cast<std::size_t>(it - _sublayers.begin()) + 1);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto it = std::find_if(_sublayers.begin(), _sublayers.end(), [&](auto& l) { return l.get() == sibling; });
    if (it == _sublayers.end()) return insertSublayer(layer, 0);
    insertSublayer(layer, static_cast<std::size_t>(it - _sublayers.begin()));
}

void Layer::removeFromSuperlayer() {
    SKEMO_ASSERT_MAIN_THREAD();
    Layer* parent = _superlayer;
    if (!parent) return;
    // The parent may hold the last reference; without this one, the erase would destroy the layer
    // before its back link is cleared. It requires that the layer is owned by a shared_ptr.
    auto keep = shared_from_this();
    auto& list = parent->_sublayers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& l) { return l.get() == this; }), list.end());
    _superlayer = nullptr;
}

// A layer counts as its own descendant, since the walk starts at the layer itself.
bool Layer::isDescendantOf(const Layer* ancestor) const {
    for (const Layer* l = this; l; l = l->_superlayer) {
        if (l == ancestor) return true;
    }
    return false;
}

const Layer* Layer::rootLayer() const {
    const Layer* l = this;
    while (l->_superlayer) l = l->_superlayer;
    return l;
}

// Joins the maps from this layer upward. The loop stops at the root, whose own position and
// transform are therefore left out; for a root the result is the identity.
geom::AffineTransform Layer::transformToRoot() const {
    geom::AffineTransform t;
    for (const Layer* l = this; l->_superlayer; l = l->_superlayer) {
        t = geom::AffineTransform::concat(t, l->transformToSuperlayer());
    }
    return t;
}

geom::Point Layer::convertPointToLayer(geom::Point p, const Layer* other) const {
    const geom::Point inRoot = transformToRoot().apply(p);
    return other ? other->transformToRoot().inverted().apply(inRoot) : inRoot;
}

geom::Point Layer::convertPointFromLayer(geom::Point p, const Layer* other) const {
    const geom::Point inRoot = other ? other->transformToRoot().apply(p) : p;
    return transformToRoot().inverted().apply(inRoot);
}

geom::Rect Layer::convertRectToLayer(const geom::Rect& r, const Layer* other) const {
    if (r.isNull()) return r;
    auto t = transformToRoot();
    // The two maps are joined before the rectangle is mapped, so a turned rectangle is boxed once
    // and does not grow at an extra step through the root.
    if (other) t = geom::AffineTransform::concat(t, other->transformToRoot().inverted());
    return r.applying(t);
}

geom::Rect Layer::convertRectFromLayer(const geom::Rect& r, const Layer* other) const {
    if (r.isNull()) return r;
    auto t = other ? other->transformToRoot() : geom::AffineTransform::identity();
    t = geom::AffineTransform::concat(t, transformToRoot().inverted());
    return r.applying(t);
}

void Layer::setNeedsDisplay() { setNeedsDisplayInRect(_bounds); }

void Layer::setNeedsDisplayInRect(const geom::Rect& rect) {
    SKEMO_ASSERT_MAIN_THREAD();
    // Marks are cut to the bounds, so a layer of zero size, or an area wholly outside, leaves no
    // mark and notifies nobody.
    const geom::Rect r = rect.intersection(_bounds);
    if (r.isNull() || r.isEmpty()) return;
    // One rectangle holds all marks: (0, 0, 10, 10) and (90, 90, 10, 10) together redraw (0, 0,
    // 100, 100).
    _dirty = _dirty.unionWith(r);
    notifyInvalidated(*this, r);
}

bool Layer::drawsContent() const { return _delegate && _delegate->drawsLayer(*this); }

void Layer::drawInContext(gfx::Context& context) {
    if (_delegate) _delegate->drawLayer(*this, context);
}

void Layer::displayTreeIfNeeded() {
    displayIfNeeded();
    // A copy: drawing code may rearrange the tree.
    const auto subs = _sublayers;
    for (const auto& sub : subs) sub->displayTreeIfNeeded();
}

void Layer::displayIfNeeded() {
    if (_dirty.isNull()) return;
    geom::Rect area = _dirty;
    // Cleared before drawing, so that a mark made by the drawing code itself survives for the next
    // pass.
    _dirty = geom::Rect::null();
    if (!drawsContent()) return;
    const geom::Rect b = _bounds;
    // Rounded up so that a part pixel at the edge has room: 10.2 points at scale 2 need 21 pixels.
    const int pw = static_cast<int>(std::ceil(b.size.width * _contentsScale));
    const int ph = static_cast<int>(std::ceil(b.size.height * _contentsScale));
    if (pw <= 0 || ph <= 0) {
        _backing.reset();
        _backingDrawn = false;
        return;
    }
    if (!_backing || _backing->pixelWidth() != pw || _backing->pixelHeight() != ph ||
        _backing->baseScale() != _contentsScale) {
        // A new surface has nothing worth keeping: all of it is drawn.
        _backing = gfx::BitmapContext::create(pw, ph, gfx::BitmapFormat::PremultipliedARGB, _contentsScale);
        area = b;
        _backingDrawn = false;
        if (!_backing) return;
    }
    // The bounds may have changed since the area was marked.
    area = area.intersection(b);
    if (area.isNull() || area.isEmpty()) return;
    {
        gfx::Context& ctx = *_backing;
        // The bitmap outlives this pass, so the shift and clip below must be undone, or they would
        // add up from one pass to the next.
        const gfx::SavedState saved(ctx);
        // Puts the bounds origin at the bitmap's corner: with origin (0, 100), the layer's point
        // (0, 100) is drawn at (0, 0).
        ctx.translate(-b.origin.x, -b.origin.y);
        ctx.clipToRect(area);
        if (_clearsBeforeDrawing) ctx.clearRect(area);
        _drawing = area;
        drawInContext(ctx);
        _drawing = geom::Rect::null();
    }
    _backingDrawn = true;
    if (auto& f = displayObserver().didDraw) f(*this, area);
}

void Layer::setDisplayObserver(DisplayObserver observer) { displayObserver() = std::move(observer); }

// Animations.

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!animation) return;
    // The replaced animation reports its completion here, before the new one is stored.
    if (!key.empty()) removeAnimationForKey(key);
    auto& clock = animationClock();
    // The begin time is an absolute reading of the clock, moved by the animation's offset.
    _animations.push_back({key, animation, currentTime() + animation->beginOffset(), clock.turn});
    registerAnimated();
}

void Layer::removeAnimationForKey(const std::string& key) {
    SKEMO_ASSERT_MAIN_THREAD();
    // Finds the first match. Animations added without a key are all stored under the empty one, so
    // an empty key here removes the oldest of them.
    auto it = std::find_if(_animations.begin(), _animations.end(), [&](auto& r) { return r.key == key; });
    if (it == _animations.end()) return;
    // Taken out before the erase: the completion runs last and may change _animations.
    auto removed = it->animation;
    const bool reported = it->reported;
    _animations.erase(it);
    if (_animations.empty()) unregisterAnimated();
    if (!reported && removed->completion()) removed->completion()(false);
}

void Layer::removeAllAnimations() {
    SKEMO_ASSERT_MAIN_THREAD();
    // The list is moved to a local first, so a completion can add animations to this layer without
    // disturbing the loop.
    auto removed = std::move(_animations);
    _animations.clear();
    unregisterAnimated();
    for (auto& r : removed) {
        if (!r.reported && r.animation->completion()) r.animation->completion()(false);
    }
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (auto& r : _animations) {
        if (r.key == key) return r.animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& r : _animations) keys.push_back(r.key);
    return keys;
}

// Gives the time within one forward run. With duration 2, reversing and repeated twice, the active
// time is 8; at 7 seconds fmod(7, 4) is 3, past the turning point, so the result is 4 - 3 = 1,
// halfway back.
double Layer::localTime(const RunningAnimation& r, double now) {
    const Animation& a = *r.animation;
    const double elapsed = now - r.beginTime;
    const double duration = a.duration();
    // One cycle runs forwards, and back again when the animation reverses; each repeat starts a cycle over.
    const double cycle = a.autoreverses() ? 2.0 * duration : duration;
    if (duration > 0.0 && elapsed >= 0.0 && elapsed < activeDuration(a)) {
        const double t = std::fmod(elapsed, cycle);
        return t > duration ? cycle - t : t;
    }
    // A reversing animation ends where it began.
    if (a.autoreverses() && elapsed >= 0.0) return 0.0;
    // Before the start this is negative, and after the end it exceeds the duration; it is passed
    // on unclamped.
    return elapsed;
}

// A repeat count of 0 or less means one cycle. Half a second, reversing, three times over lasts 3
// seconds.
double Layer::activeDuration(const Animation& a) {
    const double cycle = a.autoreverses() ? 2.0 * a.duration() : a.duration();
    return a.repeatCount() > 0.0f ? cycle * static_cast<double>(a.repeatCount()) : cycle;
}

// The result points into _animations, so use it before anything adds or removes an animation.
const Layer::RunningAnimation* Layer::runningFor(const std::string& keyPath) const {
    const double now = currentTime();
    const RunningAnimation* found = nullptr;
    for (auto& r : _animations) {
        const Animation& a = *r.animation;
        if (a.kind() != Animation::Kind::Property || a.keyPath() != keyPath) continue;
        const double elapsed = now - r.beginTime;
        const bool before = elapsed < 0.0, after = elapsed >= activeDuration(a);
        const FillMode f = a.fillMode();
        if (before && f != FillMode::Backwards && f != FillMode::Both) continue;
        // Past its end an animation counts only if it is both kept and filling forwards; one due
        // for removal stops showing at once, even before the next tick drops it.
        if (after && (a.isRemovedOnCompletion() || (f != FillMode::Forwards && f != FillMode::Both))) continue;
        found = &r;  // the last one added wins, as it is drawn over the others
    }
    return found;
}

float Layer::presentationOpacity() const {
    float opacity = _opacity;
    if (auto* r = runningFor("opacity")) {
        auto v = r->animation->valueAt(localTime(*r, currentTime()));
        // A value of another type is ignored and the model value stays.
        if (auto* f = std::get_if<float>(&v)) opacity = *f;
    }
    // A fade transition shows the layer coming in from nothing over its duration.
    const double now = currentTime();
    for (const auto& running : _animations) {
        const Animation& a = *running.animation;
        if (a.kind() != Animation::Kind::Transition || a.transitionType() != TransitionType::Fade) continue;
        const double elapsed = now - running.beginTime;
        if (elapsed < 0.0 || elapsed >= a.duration()) continue;
        // Fades multiply what is there: opacity 0.8 at progress 0.5 shows as 0.4, and two running
        // fades both apply.
        opacity *= static_cast<float>(a.progressAt(elapsed));
    }
    return opacity;
}

geom::Point Layer::presentationPosition() const {
    if (auto* r = runningFor("position")) {
        auto v = r->animation->valueAt(localTime(*r, currentTime()));
        if (auto* p = std::get_if<geom::Point>(&v)) return *p;
    }
    return _position;
}

geom::Rect Layer::presentationBounds() const {
    if (auto* r = runningFor("bounds")) {
        auto v = r->animation->valueAt(localTime(*r, currentTime()));
        if (auto* b = std::get_if<geom::Rect>(&v)) return *b;
    }
    return _bounds;
}

geom::AffineTransform Layer::presentationTransform() const {
    geom::AffineTransform shown = _transform;
    if (auto* r = runningFor("transform")) {
        auto v = r->animation->valueAt(localTime(*r, currentTime()));
        if (auto* t = std::get_if<geom::AffineTransform>(&v)) shown = *t;
    }
    // A turn given as an angle can go all the way round, which two transforms cannot say.
    if (auto* r = runningFor("transform.rotation")) {
        auto v = r->animation->valueAt(localTime(*r, currentTime()));
        // The angle is added to the transform found above, so both kinds of animation can run
        // together.
        if (auto* angle = std::get_if<float>(&v)) shown = shown.rotated(*angle);
    }
    return shown;
}

void Layer::registerAnimated() {
    if (_registered) return;
    animationClock().animated.push_back(this);
    _registered = true;
}

void Layer::unregisterAnimated() {
    if (!_registered) return;
    auto& list = animationClock().animated;
    // The slot is nulled rather than erased; tickAnimations() sweeps the nulls after its walk.
    std::replace(list.begin(), list.end(), this, static_cast<Layer*>(nullptr));
    _registered = false;
}

void Layer::tick(double now, unsigned long turn) {
    // Holds the ended animations, as the erase below may drop the last other reference. Their
    // completions wait until the loop is over because they may change _animations.
    std::vector<std::shared_ptr<Animation>> done;
    for (auto it = _animations.begin(); it != _animations.end();) {
        const Animation& a = *it->animation;
        // The turn test holds back even a zero-length animation: added in turn 5, it can end in
        // turn 6 at the earliest.
        const bool ended = it->turnAdded < turn && now - it->beginTime >= activeDuration(a);
        if (ended && !it->reported) {
            done.push_back(it->animation);
            if (a.isRemovedOnCompletion()) {
                it = _animations.erase(it);
                continue;
            }
            // A kept animation stays to hold its end value but reports its end only once.
            it->reported = true;
        }
        ++it;
    }
    // Done before the completions, which may add animations and register the layer again, or
    // destroy it; the loop after this uses just the local list.
    if (_animations.empty()) unregisterAnimated();
    for (auto& a : done) {
        if (a->completion()) a->completion()(true);
    }
}

// The time passed in must come from the same clock as currentTime(), since begin times were read
// from it.
void Layer::tickAnimations(double now) {
    auto& clock = animationClock();
    const unsigned long turn = ++clock.turn;
    // Completions may add and remove animations anywhere; walk a snapshot and skip layers that went away.
    const auto layers = clock.animated;
    for (Layer* l : layers) {
        // A destroyed or emptied layer has had its slot in the live list nulled, so its pointer in
        // the snapshot is no longer found there and is not followed.
        if (l && std::find(clock.animated.begin(), clock.animated.end(), l) != clock.animated.end()) {
            l->tick(now, turn);
        }
    }
    auto& list = clock.animated;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    // Due calls are moved out before any runs. One that defers another call then adds to the
    // shared list freely, and the new call bears this turn's stamp and waits.
    std::vector<std::function<void()>> due;
    auto& deferred = clock.deferred;
    for (auto it = deferred.begin(); it != deferred.end();) {
        if (it->first < turn) {
            due.push_back(std::move(it->second));
            it = deferred.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& call : due) call();
}

bool Layer::hasPendingAnimations() {
    auto& clock = animationClock();
    for (Layer* l : clock.animated) {
        if (!l) continue;
        for (auto& r : l->_animations) {
            // An animation kept for its end value has already reported, so it does not count as
            // pending.
            if (!r.reported) return true;
        }
    }
    return !clock.deferred.empty();
}

void Layer::deferToNextTurn(std::function<void()> call) {
    auto& clock = animationClock();
    clock.deferred.emplace_back(clock.turn, std::move(call));
}

double Layer::currentTime() {
    auto& clock = animationClock();
    return clock.source(clock.context);
}

// A null source brings back the steady clock and drops the context. Stored begin times are not
// converted, so a switch during an animation shifts its progress.
void Layer::setTimeSource(double (*source)(void*), void* context) {
    auto& clock = animationClock();
    clock.source = source ? source : steadySeconds;
    clock.context = source ? context : nullptr;
}

}  // namespace ui
