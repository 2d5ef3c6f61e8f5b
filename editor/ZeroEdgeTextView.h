#pragma once

#include <memory>

#include "platform/ui/TextView.h"

namespace skemo {

// The text view laid over an item's label while it is edited. The editor sizes it to the text itself, so once the
// keyboard has appeared it may refuse the text view's own scrolling: with `disableScroll` set, a request to
// scroll is dropped while the view is no taller than its content.
class ZeroEdgeTextView : public ui::TextView {
public:
    explicit ZeroEdgeTextView(const geom::Rect& frame = {}) : ui::TextView(frame) {}
    static std::shared_ptr<ZeroEdgeTextView> create(const geom::Rect& frame = {}) {
        return std::make_shared<ZeroEdgeTextView>(frame);
    }
    std::string className() const override { return "ZeroEdgeTextView"; }

    bool disableScroll() const { return _disableScroll; }
    void setDisableScroll(bool disable) { _disableScroll = disable; }

    void scrollRectToVisible(const geom::Rect& rect, bool animated) override;

private:
    bool _disableScroll = false;
};

}  // namespace skemo
