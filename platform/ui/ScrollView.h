#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/View.h"

namespace ui {

class PanGestureRecognizer;
class ScrollViewDelegate;

// A view that shows part of a larger content and moves it under a dragging finger. The content offset is the
// bounds' origin. A released drag glides on and slows down at the deceleration rate, or with paging settles on
// the nearest page (the next one when the flick was fast), and with bouncing a drag may pull the content a
// little past its edges before it springs back.
class ScrollView : public View, public GestureRecognizerDelegate {
public:
    static constexpr float kDecelerationRateNormal = 0.998f;
    static constexpr float kDecelerationRateFast = 0.99f;
    // A release faster than this (points per second) turns the page in the flick's direction.
    static constexpr float kPageFlickSpeed = 200.0f;
    static constexpr double kPageSettleDuration = 0.3;

    explicit ScrollView(const geom::Rect& frame = {});
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> create(const geom::Rect& frame = {});
    std::string className() const override { return "ScrollView"; }

    geom::Size contentSize() const { return _contentSize; }
    void setContentSize(geom::Size size);
    geom::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(geom::Point offset, bool animated = false);
    EdgeInsets contentInset() const { return _inset; }
    virtual void setContentInset(const EdgeInsets& inset) { _inset = inset; }
    // Scrolls the least needed to show the rectangle (content coordinates).
    virtual void scrollRectToVisible(const geom::Rect& rect, bool animated);

    bool isPagingEnabled() const { return _paging; }
    void setPagingEnabled(bool paging) { _paging = paging; }
    bool bounces() const { return _bounces; }
    void setBounces(bool bounces) { _bounces = bounces; }
    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);
    float decelerationRate() const { return _decelerationRate; }
    void setDecelerationRate(float rate) { _decelerationRate = rate; }
    bool isDirectionalLockEnabled() const { return _directionalLock; }
    void setDirectionalLockEnabled(bool lock) { _directionalLock = lock; }
    bool showsHorizontalScrollIndicator() const { return _showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { _showsHorizontal = shows; }
    bool showsVerticalScrollIndicator() const { return _showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { _showsVertical = shows; }
    bool scrollsToTop() const { return _scrollsToTop; }
    void setScrollsToTop(bool s) { _scrollsToTop = s; }
    bool bouncesZoom() const { return _bouncesZoom; }
    void setBouncesZoom(bool b) { _bouncesZoom = b; }

    bool isDragging() const { return _dragging; }
    bool isDecelerating() const { return _decelerating; }

    ScrollViewDelegate* delegate() const { return _delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    PanGestureRecognizer& panGestureRecognizer() const { return *_pan; }

    // The smallest and largest offsets the content can rest at.
    geom::Point minimumOffset() const;
    geom::Point maximumOffset() const;

    void setBounds(const geom::Rect& bounds) override;

private:
    void handlePan();
    geom::Point clamped(geom::Point p) const;
    geom::Point pageTarget(geom::Point velocity) const;
    void glideTo(geom::Point target, double duration, std::function<void()> done);
    void stopGlide();

    std::shared_ptr<PanGestureRecognizer> _pan;
    ScrollViewDelegate* _delegate = nullptr;
    geom::Size _contentSize;
    EdgeInsets _inset;
    bool _paging = false;
    bool _bounces = true;
    bool _directionalLock = false;
    bool _showsHorizontal = true;
    bool _showsVertical = true;
    bool _scrollsToTop = true;
    bool _bouncesZoom = true;
    float _decelerationRate = kDecelerationRateNormal;
    bool _dragging = false;
    bool _decelerating = false;
    geom::Point _dragStart;
    int _lockedAxis = -1;  // 0 horizontal, 1 vertical, -1 none yet
    std::shared_ptr<base::Timer> _glide;
};

}  // namespace ui
