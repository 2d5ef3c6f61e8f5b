#pragma once

namespace ui {

class ScrollView;

// What a scroll view tells the object that follows it. Every call has a default that does nothing.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated scroll asked for by code has arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

}  // namespace ui
