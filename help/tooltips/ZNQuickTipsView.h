#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/View.h"

namespace skemo {

// The quick-tips overlay: a picture of hints for one screen that fades in over it and fades out by itself five
// seconds later. The overlay has no size of its own, so it never takes a touch; its picture view hangs outside
// its bounds and taps reach the screen beneath.
class ZNQuickTipsView : public ui::View {
public:
    explicit ZNQuickTipsView(const geom::Rect& frame = {});
    std::string className() const override { return "ZNQuickTipsView"; }

    static constexpr double kFadeTime = 0.8;
    static constexpr double kShowingTime = 5.0;

    // The picture base name of a screen key, or nothing for a key without a picture.
    std::optional<std::string> pictureNameForKey(const std::string& key) const;

    // Full-screen hints: the screen's application frame, turned for the landscape orientations, with the
    // landscape picture there.
    void showQuickTipsFromView(ui::View& view, const std::string& key, ui::InterfaceOrientation orientation);
    // Hints for a settings panel: the portrait picture, from y 350 in portrait and 230 in landscape.
    void showSettingsTipsFromView(ui::View& view, const std::string& key, ui::InterfaceOrientation orientation);
    // Animated: a fade-out, leaving a pending automatic hide pending. Not animated: cancels the pending hide and
    // is transparent at once.
    void hideAnimated(bool animated);

    const ui::ImageView& pictureView() const { return *_picture; }

private:
    void present(ui::View& view, const geom::Rect& pictureFrame, const std::string& pictureName);

    std::map<std::string, std::string> _pictures;
    std::shared_ptr<ui::ImageView> _picture;
};

}  // namespace skemo
