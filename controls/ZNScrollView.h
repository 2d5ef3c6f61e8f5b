#pragma once

#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace skemo {

class ZNMenuAlphaSlider;

// Marks a view as a page of palette controls, whose opacity slider a ZNScrollView keeps its drags off.
class ZNPalettePage {
public:
    virtual ~ZNPalettePage() = default;
};

// What a ZNScrollView's delegate may also hear: a touch that ended on the content without dragging it.
class ZNScrollViewDelegate : public ui::ScrollViewDelegate {
public:
    virtual void scrollViewTouchesEnded(ui::ScrollView&, const ui::Event&) {}
};

// A scroll view that hands the touches it receives on to the next responder, so that what lies behind it sees
// taps on its content, and that does not start a drag on the thumb of the opacity slider of one of its palette
// pages, so that dragging the thumb moves the slider and not the pages.
class ZNScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    static std::shared_ptr<ZNScrollView> create(const geom::Rect& frame = {}) {
        return std::make_shared<ZNScrollView>(frame);
    }
    std::string className() const override { return "ZNScrollView"; }

    // The slider thumb in this view's coordinates; the null rectangle when no page holds a slider. The slider is
    // searched for until it is found once.
    geom::Rect rectForSlider();

    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;

private:
    std::weak_ptr<ZNMenuAlphaSlider> _alphaSlider;
    bool _searched = false;
};

}  // namespace skemo
