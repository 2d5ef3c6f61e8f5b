/*
 * Keeps a tree of views in step with a tree of layers. The layer holds the geometry, transform,
 * opacity and colour, while the view holds its subviews, recognisers and layout state. A new size
 * goes to boundsSizeChanged(), which asks for layout and resizes the subviews through their own
 * setFrame(), and so on down the tree. The setters for frame, bounds, center, transform and alpha
 * call recordAnimated() before they touch the layer, so that animateNamed() can animate from the
 * old value to the new one. Changes to the tree and the geometry belong on the main thread.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// The changes collected by View::animate(): for each layer and key the value it had before the first change.
struct AnimationCollector {
    double duration = 0.0;
    double delay = 0.0;
    std::vector<std::pair<std::weak_ptr<Layer>, std::pair<std::string, AnimationValue>>> changes;
};

// A stack, because a block of changes may itself call animate(): changes go to the innermost call,
// whose collector is at the back.
std::vector<AnimationCollector>& collectors() {
    static std::vector<AnimationCollector> stack;
    return stack;
}

// The keys here, in shownValue() and in the recordAnimated() calls must match. A key missing from
// both functions gives the same default value twice, and animateNamed() then takes it as
// unchanged.
AnimationValue currentValue(const Layer& layer, const std::string& key) {
    if (key == "position") return layer.position();
    if (key == "bounds") return layer.bounds();
    if (key == "opacity") return layer.opacity();
    if (key == "transform") return layer.transform();
    return {};
}

// The value a layer shows now for a key, so that an animation started in the middle of another starts from
// where the picture is instead of jumping.
AnimationValue shownValue(const Layer& layer, const std::string& key) {
    if (key == "position") return layer.presentationPosition();
    if (key == "bounds") return layer.presentationBounds();
    if (key == "opacity") return layer.presentationOpacity();
    if (key == "transform") return layer.presentationTransform();
    return {};
}

}  // namespace

View::View() : View(geom::Rect{}) {}

// The frame goes straight to the layer, so creating a view inside an animation block records no
// change.
View::View(const geom::Rect& frame) : _layer(Layer::create()) {
    _layer->setDelegate(this);
    _layer->setFrame(frame);
}

View::~View() {
    // The layer, the subviews and the recognisers may have other owners and outlive this view, so
    // their pointers back to it are cleared.
    _layer->setDelegate(nullptr);
    for (auto& sub : _subviews) sub->_superview = nullptr;
    for (auto& g : _recognizers) g->setView(nullptr);
}

geom::Rect View::frame() const { return _layer->frame(); }

void View::setFrame(const geom::Rect& frame) {
    SKEMO_ASSERT_MAIN_THREAD();
    const geom::Size oldSize = _layer->bounds().size;
    const geom::Rect f = frame.standardized();
    recordAnimated("position");
    recordAnimated("bounds");
    // The origin of the bounds is kept, so a scrolled view stays scrolled. A frame of {10, 20,
    // 100, 50} becomes bounds of size 100 by 50 and a position of (60, 45). The layer is set
    // directly, so an override of setBounds() does not run from here.
    geom::Rect b = _layer->bounds();
    b.size = f.size;
    _layer->setBounds(b);
    _layer->setPosition({f.midX(), f.midY()});
    if (oldSize != f.size) boundsSizeChanged(oldSize);
}

geom::Rect View::bounds() const { return _layer->bounds(); }

void View::setBounds(const geom::Rect& bounds) {
    SKEMO_ASSERT_MAIN_THREAD();
    const geom::Size oldSize = _layer->bounds().size;
    recordAnimated("bounds");
    _layer->setBounds(bounds.standardized());
    if (oldSize != _layer->bounds().size) boundsSizeChanged(oldSize);
}

geom::Point View::center() const { return _layer->position(); }

void View::setCenter(geom::Point center) {
    SKEMO_ASSERT_MAIN_THREAD();
    recordAnimated("position");
    _layer->setPosition(center);
}

const geom::AffineTransform& View::transform() const { return _layer->transform(); }

void View::setTransform(const geom::AffineTransform& transform) {
    SKEMO_ASSERT_MAIN_THREAD();
    recordAnimated("transform");
    _layer->setTransform(transform);
}

float View::alpha() const { return _layer->opacity(); }

void View::setAlpha(float alpha) {
    SKEMO_ASSERT_MAIN_THREAD();
    recordAnimated("opacity");
    _layer->setOpacity(std::clamp(alpha, 0.0f, 1.0f));
}

bool View::isHidden() const { return _layer->isHidden(); }
void View::setHidden(bool hidden) { _layer->setHidden(hidden); }
const gfx::Color& View::backgroundColor() const { return _layer->backgroundColor(); }
void View::setBackgroundColor(const gfx::Color& color) { _layer->setBackgroundColor(color); }
bool View::clipsToBounds() const { return _layer->masksToBounds(); }
void View::setClipsToBounds(bool clips) { _layer->setMasksToBounds(clips); }
bool View::isOpaque() const { return _layer->isOpaque(); }
void View::setOpaque(bool opaque) { _layer->setOpaque(opaque); }
float View::contentScaleFactor() const { return _layer->contentsScale(); }
void View::setContentScaleFactor(float scale) { _layer->setContentsScale(scale); }

void View::setContentMode(ContentMode mode) {
    _contentMode = mode;
    _layer->setNeedsDisplayOnBoundsChange(mode == ContentMode::Redraw);
}

void View::setClearsContextBeforeDrawing(bool clears) {
    _clearsContextBeforeDrawing = clears;
    _layer->setClearsContextBeforeDrawing(clears);
}

// The tree.

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, _subviews.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    SKEMO_ASSERT_MAIN_THREAD();
    // Refuses the view itself and its own ancestors, which would close the tree into a loop.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // The reference may point at an entry of _subviews itself, as when bringSubviewToFront()
    // passes *it. The copy stays valid once that entry is erased.
    auto keep = view;
    Window* oldWindow = view->window();
    if (view->_superview == this) {
        auto it = std::find(_subviews.begin(), _subviews.end(), view);
        const auto old = static_cast<std::size_t>(it - _subviews.begin());
        _subviews.erase(it);
        // Erasing moved the later entries down by one. With A, B, C, putting A at 3 erases it from
        // 0 and turns the index into 2, which gives B, C, A.
        if (index > old) --index;
    } else {
        view->willMoveToSuperview(this);
        if (view->_superview) {
            auto& list = view->_superview->_subviews;
            list.erase(std::remove(list.begin(), list.end(), view), list.end());
        }
    }
    index = std::min(index, _subviews.size());
    _subviews.insert(_subviews.begin() + static_cast<std::ptrdiff_t>(index), keep);
    // A mere change of order within the same superview calls neither willMoveToSuperview() nor
    // didMoveToSuperview().
    const bool moved = keep->_superview != this;
    keep->_superview = this;
    // The layer goes right above the layer of the subview below it, so that the two orders agree even when
    // the superview's layer holds layers of its own.
    if (index == 0) {
        _layer->insertSublayerBelow(keep->_layer, _subviews.size() > 1 ? _subviews[1]->_layer.get() : nullptr);
        if (_subviews.size() == 1) _layer->addSublayer(keep->_layer);
    } else {
        _layer->insertSublayerAbove(keep->_layer, _subviews[index - 1]->_layer.get());
    }
    if (moved) keep->didMoveToSuperview();
    if (oldWindow != keep->window()) keep->noteWindowChange();
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(_subviews.begin(), _subviews.end(), [&](auto& v) { return v.get() == sibling; });
    // A sibling that is not found puts the view on top; insertSubviewBelow() puts it at the
    // bottom.
    if (it == _subviews.end()) return addSubview(view);
    std::size_t index = static_cast<std::size_t>(it - _subviews.begin()) + 1;
    insertSubview(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(_subviews.begin(), _subviews.end(), [&](auto& v) { return v.get() == sibling; });
    if (it == _subviews.end()) return insertSubview(view, 0);
    insertSubview(view, static_cast<std::size_t>(it - _subviews.begin()));
}

void View::removeFromSuperview() {
    SKEMO_ASSERT_MAIN_THREAD();
    View* parent = _superview;
    if (!parent) return;
    // The superview's list may hold the last reference, so the view keeps itself alive until the
    // hooks have run.
    auto keep = std::static_pointer_cast<View>(shared_from_this());
    // Read now, because window() climbs the superview chain, which is cut below. The focus is
    // given up while the view is still in its window.
    Window* oldWindow = window();
    if (isFirstResponder()) resignFirstResponder();
    willMoveToSuperview(nullptr);
    auto& list = parent->_subviews;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    _superview = nullptr;
    _layer->removeFromSuperlayer();
    didMoveToSuperview();
    if (oldWindow) noteWindowChange();
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(_subviews.begin(), _subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it != _subviews.end()) insertSubview(*it, _subviews.size());
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(_subviews.begin(), _subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it != _subviews.end()) insertSubview(*it, 0);
}

View* View::viewWithTag(int tag) {
    if (_tag == tag) return this;
    for (auto& sub : _subviews) {
        if (View* found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

bool View::isDescendantOfView(const View* view) const {
    // The walk starts at the view itself, so a view counts as its own descendant; null matches
    // nothing.
    for (const View* v = this; v; v = v->_superview) {
        if (v == view) return true;
    }
    return false;
}

Window* View::window() const {
    const View* v = this;
    while (v->_superview) v = v->_superview;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

// Runs on leaving a window too: window() is then null and the layer keeps its last scale. A view
// is told before its subviews.
void View::noteWindowChange() {
    // Views draw at the density of the screen they are shown on.
    if (Window* w = window(); w && w->screen()) _layer->setContentsScale(w->screen()->scale());
    didMoveToWindow();
    for (auto& sub : _subviews) sub->noteWindowChange();
}

Responder* View::nextResponder() const {
    if (_viewController) return _viewController;
    return _superview;
}

// Layout.

void View::boundsSizeChanged(geom::Size oldSize) {
    setNeedsLayout();
    if (!_autoresizesSubviews) return;
    for (auto& sub : _subviews) sub->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(geom::Size oldSize) {
    if (_autoresizingMask == AutoresizingNone || !_superview) return;
    const geom::Size newSize = _superview->bounds().size;
    geom::Rect f = frame();
    // The change of the superview's size is shared among the flexible parts of each axis in proportion to
    // their present sizes (equally when they are all zero), so a view with flexible margins on both sides
    // keeps its relative place.
    auto distribute = [](float delta, float lead, float size, float trail, bool fl, bool fs, bool ft, float& outLead,
                         float& outSize) {
        // A fixed part counts as 0 and gets no share. Take a superview that grows from 200 to 300
        // and a view at 25, 100 wide, with both margins flexible: the parts are 25, 0 and 75, so
        // the left margin gets 100 * 25 / 100 = 25. The view lands at 50 with its width kept, and
        // the margins stay 1 to 3.
        const float parts[3] = {fl ? lead : 0.0f, fs ? size : 0.0f, ft ? trail : 0.0f};
        const int flexible = int(fl) + int(fs) + int(ft);
        outLead = lead;
        outSize = size;
        if (flexible == 0) return;
        float total = parts[0] + parts[1] + parts[2];
        auto share = [&](int i, bool on) {
            if (!on) return 0.0f;
            // The total can also fall below zero, when the view sticks out of its superview. Equal
            // shares are used then too, so the division only happens with a positive total.
            return total > 0.0f ? delta * parts[i] / total : delta / static_cast<float>(flexible);
        };
        outLead = lead + share(0, fl);
        outSize = size + share(1, fs);
    };
    const unsigned m = _autoresizingMask;
    float x, w, y, h;
    distribute(newSize.width - oldSize.width, f.minX(), f.width(), oldSize.width - f.maxX(),
               m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin,
               x, w);
    distribute(newSize.height - oldSize.height, f.minY(), f.height(), oldSize.height - f.maxY(),
               m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin,
               y, h);
    // A shrinking superview can take more than the view has: 100 wide, flexible in width only,
    // with 150 lost gives -50, held at 0. The virtual setFrame() lets subclasses react and passes
    // the change on to the next level.
    setFrame({x, y, std::max(0.0f, w), std::max(0.0f, h)});
}

void View::layoutIfNeeded() {
    if (_needsLayout) {
        // Cleared before the call, so that a layout asked for during layoutSubviews() stays noted
        // for the next pass.
        _needsLayout = false;
        layoutSubviews();
    }
    // A copy, because laying out a subview may add or remove views here; it also keeps the
    // subviews alive during the loop. They come after their parent, which may just have resized
    // them.
    const auto subs = _subviews;
    for (auto& sub : subs) sub->layoutIfNeeded();
}

geom::Size View::sizeThatFits(geom::Size) const { return bounds().size; }

void View::sizeToFit() {
    const geom::Size s = sizeThatFits(bounds().size);
    geom::Rect f = frame();
    f.size = s;
    setFrame(f);
}

// Conversion.

geom::Point View::convertPointToView(geom::Point p, const View* view) const {
    return _layer->convertPointToLayer(p, view ? view->_layer.get() : nullptr);
}

geom::Point View::convertPointFromView(geom::Point p, const View* view) const {
    return _layer->convertPointFromLayer(p, view ? view->_layer.get() : nullptr);
}

geom::Rect View::convertRectToView(const geom::Rect& r, const View* view) const {
    return _layer->convertRectToLayer(r, view ? view->_layer.get() : nullptr);
}

geom::Rect View::convertRectFromView(const geom::Rect& r, const View* view) const {
    return _layer->convertRectFromLayer(r, view ? view->_layer.get() : nullptr);
}

// Hit testing.

View* View::hitTest(geom::Point p, const Event* event) {
    if (isHidden() || !_userInteractionEnabled || alpha() < 0.01f) return nullptr;
    // A part of a subview outside these bounds is not hit, even where it can be seen.
    if (!pointInside(p, event)) return nullptr;
    // Later subviews lie above earlier ones, so the search starts at the end of the list and the
    // topmost hit wins.
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it) {
        View* sub = it->get();
        // Takes the point from this view's coordinates into the subview's, undoing its position,
        // bounds origin and transform.
        const geom::Point q = sub->_layer->transformToSuperlayer().inverted().apply(p);
        if (View* hit = sub->hitTest(q, event)) return hit;
    }
    return this;
}

bool View::pointInside(geom::Point p, const Event*) const { return bounds().contains(p); }

// Drawing.

void View::drawRect(const geom::Rect&, gfx::Context&) {}

void View::setNeedsDisplay() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (drawsContent()) _layer->setNeedsDisplay();
}

void View::setNeedsDisplayInRect(const geom::Rect& rect) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (drawsContent()) _layer->setNeedsDisplayInRect(rect);
}

// Touches: a plain view passes them on up the responder chain, as a view that does not handle them should.

void View::touchesBegan(const TouchList& touches, const Event& event) {
    // Only a next responder that is itself a View gets the touches; at any other the passing on
    // ends. The three handlers below work the same way.
    if (auto* next = dynamic_cast<View*>(nextResponder())) next->touchesBegan(touches, event);
}

void View::touchesMoved(const TouchList& touches, const Event& event) {
    if (auto* next = dynamic_cast<View*>(nextResponder())) next->touchesMoved(touches, event);
}

void View::touchesEnded(const TouchList& touches, const Event& event) {
    if (auto* next = dynamic_cast<View*>(nextResponder())) next->touchesEnded(touches, event);
}

void View::touchesCancelled(const TouchList& touches, const Event& event) {
    if (auto* next = dynamic_cast<View*>(nextResponder())) next->touchesCancelled(touches, event);
}

// Gestures.

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recogniser serves one view at a time, so it leaves its former one first.
    if (recognizer->view() && recognizer->view() != this) recognizer->view()->removeGestureRecognizer(recognizer.get());
    if (std::find(_recognizers.begin(), _recognizers.end(), recognizer) != _recognizers.end()) return;
    _recognizers.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(_recognizers.begin(), _recognizers.end(), [&](auto& g) { return g.get() == recognizer; });
    if (it == _recognizers.end()) return;
    // The list may hold the last reference, and setView() is still to be called.
    auto keep = *it;
    _recognizers.erase(it);
    keep->setView(nullptr);
}

// LayerDelegate.

void View::drawLayer(Layer& layer, gfx::Context& context) { drawRect(layer.drawingRect(), context); }

// Animations.

void View::recordAnimated(const char* key) {
    auto& stack = collectors();
    if (stack.empty()) return;
    auto& changes = stack.back().changes;
    for (auto& [layer, change] : changes) {
        // Only the first change of a key on a layer is kept. An alpha shown as 1 and set to 0.5,
        // then to 0, gives one animation from 1 to 0.
        if (layer.lock() == _layer && change.first == key) return;
    }
    changes.push_back({_layer, {key, shownValue(*_layer, key)}});
}

bool View::isCollectingAnimations() { return !collectors().empty(); }

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool finished)> completion,
                   double delay) {
    animateNamed({}, duration, changes, std::move(completion), delay);
}

void View::animateNamed(const std::string& name, double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion, double delay) {
    collectors().push_back({duration, delay, {}});
    // The setters put the final values into the layers at once; the animations only show the way
    // there.
    if (changes) changes();
    AnimationCollector collected = std::move(collectors().back());
    collectors().pop_back();

    // The completion runs once, after the last of the animations it covers has ended.
    struct Pending {
        std::size_t remaining = 0;
        bool finished = true;
        std::function<void(bool)> completion;
    };
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    std::vector<std::pair<std::shared_ptr<Layer>, std::shared_ptr<Animation>>> added;
    for (auto& [weak, change] : collected.changes) {
        auto layer = weak.lock();
        if (!layer) continue;
        AnimationValue to = currentValue(*layer, change.first);
        // A value that ends where it was shown needs no animation. A setFrame() that only moves a
        // resting view records position and bounds, but just the position is animated.
        if (to == change.second) continue;
        auto anim = Animation::property(change.first, change.second, to, duration);
        anim->setName(name);
        anim->setBeginOffset(delay);
        anim->setTimingFunction(TimingFunction::EaseInEaseOut);
        // The layer already holds the final value, so without this it would show that value during
        // the delay and then jump back to the start.
        anim->setFillMode(FillMode::Backwards);
        anim->setCompletion([pending](bool finished) {
            // One animation that did not finish is enough to report false for the whole group.
            pending->finished = pending->finished && finished;
            if (--pending->remaining == 0 && pending->completion) pending->completion(pending->finished);
        });
        added.emplace_back(layer, anim);
    }
    // Set before the first addAnimation(), so that a completion running while the others are still
    // being added cannot find too low a count and report the end early.
    pending->remaining = added.size();
    for (auto& [layer, anim] : added) layer->addAnimation(anim, anim->keyPath());
    // With nothing to animate, no animation is left to call the completion. It is handed to
    // deferToNextTurn() instead of being called here, with true as its result, and waits for
    // neither the duration nor the delay.
    if (added.empty() && pending->completion) {
        Layer::deferToNextTurn([pending] { pending->completion(true); });
    }
}

}  // namespace ui
