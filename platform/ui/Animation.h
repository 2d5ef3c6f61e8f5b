#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"

namespace ui {

// The values an animation can carry between its two ends.
using AnimationValue = std::variant<std::monostate, float, geom::Point, geom::Size, geom::Rect, geom::AffineTransform>;

enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut };

// How long an animation's values hold outside its active time: "forwards" keeps the end value after the end,
// "backwards" shows the start value before the begin, "both" does both.
enum class FillMode { Removed, Forwards, Backwards, Both };

enum class TransitionType { Fade, MoveIn, Push, Reveal };
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

// An explicit animation attached to a layer under a key. Layers never animate on their own: only an animation
// added with Layer::addAnimation changes what is shown, and it never changes the layer's model value.
class Animation {
public:
    enum class Kind { Property, Transition };

    // A property animation of one layer key ("opacity", "position", "bounds", "transform", or
    // "transform.rotation" as an angle in radians on top of the transform) from one value to another.
    static std::shared_ptr<Animation> property(std::string keyPath, AnimationValue from, AnimationValue to,
                                               double duration);
    // A transition of the whole layer, shown as its content sliding or fading in.
    static std::shared_ptr<Animation> transition(TransitionType type, TransitionSubtype subtype, double duration);

    Kind kind() const { return _kind; }
    // The name of the view animation that made it ("showTip"), so that code and tests can tell what runs.
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& keyPath() const { return _keyPath; }
    const AnimationValue& fromValue() const { return _from; }
    const AnimationValue& toValue() const { return _to; }
    void setFromValue(AnimationValue v) { _from = std::move(v); }
    void setToValue(AnimationValue v) { _to = std::move(v); }
    TransitionType transitionType() const { return _type; }
    TransitionSubtype transitionSubtype() const { return _subtype; }

    double duration() const { return _duration; }
    void setDuration(double d) { _duration = d; }
    // Seconds after the moment the animation is added; 0 starts it at once.
    double beginOffset() const { return _beginOffset; }
    void setBeginOffset(double seconds) { _beginOffset = seconds; }
    TimingFunction timingFunction() const { return _timing; }
    void setTimingFunction(TimingFunction t) { _timing = t; }
    bool isRemovedOnCompletion() const { return _removedOnCompletion; }
    void setRemovedOnCompletion(bool r) { _removedOnCompletion = r; }
    FillMode fillMode() const { return _fillMode; }
    void setFillMode(FillMode f) { _fillMode = f; }
    float repeatCount() const { return _repeatCount; }
    void setRepeatCount(float r) { _repeatCount = r; }
    // Runs back to its start value after reaching its end value, which doubles each repeat.
    bool autoreverses() const { return _autoreverses; }
    void setAutoreverses(bool reverses) { _autoreverses = reverses; }

    // Called once when the animation ends, on the turn after it finished; `finished` is false when it was
    // removed before its end.
    using Completion = std::function<void(bool finished)>;
    void setCompletion(Completion c) { _completion = std::move(c); }
    const Completion& completion() const { return _completion; }

    // The eased progress from 0 to 1 at `elapsed` seconds after the begin (clamped).
    double progressAt(double elapsed) const;
    // The value shown `elapsed` seconds after the begin; nothing for a transition.
    AnimationValue valueAt(double elapsed) const;

private:
    Kind _kind = Kind::Property;
    std::string _name;
    std::string _keyPath;
    AnimationValue _from;
    AnimationValue _to;
    TransitionType _type = TransitionType::Fade;
    TransitionSubtype _subtype = TransitionSubtype::FromRight;
    double _duration = 0.25;
    double _beginOffset = 0.0;
    TimingFunction _timing = TimingFunction::Linear;
    bool _removedOnCompletion = true;
    FillMode _fillMode = FillMode::Removed;
    float _repeatCount = 0.0f;
    bool _autoreverses = false;
    Completion _completion;
};

}  // namespace ui
