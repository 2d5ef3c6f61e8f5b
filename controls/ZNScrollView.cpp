/*
 * Keeps a touch on a palette page's opacity thumb from starting a scroll, and passes the touches
 * it receives on to the next responder. The gesture check asks rectForSlider where the thumb is
 * now; when a touch ends without a drag, the delegate hears of it after the responder.
 */
#include "controls/ZNScrollView.h"

#include "controls/ZNMenuAlphaSlider.h"
#include "platform/ui/Touch.h"

namespace skemo {

geom::Rect ZNScrollView::rectForSlider() {
    // Once a slider has been found, _searched stays true, so if that slider is destroyed later
    // there is no new search and the result is the null rectangle.
    if (_alphaSlider.expired() && !_searched) {
        for (const auto& page : subviews()) {
            if (dynamic_cast<const ZNPalettePage*>(page.get()) == nullptr) continue;
            for (const auto& inner : page->subviews()) {
                if (auto slider = std::dynamic_pointer_cast<ZNMenuAlphaSlider>(inner)) {
                    _alphaSlider = slider;
                    _searched = true;
                    break;
                }
            }
            if (_searched) break;
        }
    }
    auto slider = _alphaSlider.lock();
    if (!slider) return geom::Rect::null();
    return slider->slider().convertRectToView(slider->thumbRect(), this);
}

bool ZNScrollView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    // The null rectangle contains no point, so without a slider the touch is let through.
    return !rectForSlider().contains(touch.locationInView(this));
}

namespace {

ui::View* nextView(const ui::ScrollView& view) { return dynamic_cast<ui::View*>(view.nextResponder()); }

}  // namespace

void ZNScrollView::touchesBegan(const ui::TouchList& touches, const ui::Event& event) {
    if (ui::View* next = nextView(*this)) next->touchesBegan(touches, event);
}

void ZNScrollView::touchesMoved(const ui::TouchList& touches, const ui::Event& event) {
    if (ui::View* next = nextView(*this)) next->touchesMoved(touches, event);
}

void ZNScrollView::touchesEnded(const ui::TouchList& touches, const ui::Event& event) {
    if (ui::View* next = nextView(*this)) next->touchesEnded(touches, event);
    if (isDragging()) return;
    if (auto* listener = dynamic_cast<ZNScrollViewDelegate*>(delegate()))
        listener->scrollViewTouchesEnded(*this, event);
}

}  // namespace skemo
