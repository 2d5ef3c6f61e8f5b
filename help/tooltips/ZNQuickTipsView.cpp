/*
 * Shows hint pictures through one reusable overlay. Both show methods work out a frame and a file
 * name from the portrait screen size and the orientation, then hand them to a common step that
 * attaches the overlay, fades it in and schedules its fade-out. Hiding changes only the opacity:
 * the overlay stays in its superview until the next showing moves it.
 */
#include "help/tooltips/ZNQuickTipsView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace skemo {

namespace {

// The main screen's application frame in portrait measure, width before height.
geom::Size portraitFrameSize() {
    const ui::Application* application = ui::Application::shared();
    const ui::Screen* screen = application != nullptr ? application->mainScreen() : nullptr;
    // Without an application or screen a fixed portrait size stands in, so callers get a usable
    // size in either case.
    geom::Size size = screen != nullptr ? screen->applicationFrame().size : geom::Size{768, 1004};
    // Callers swap the sides themselves for landscape, so the result must be upright: 1024 x 748
    // becomes 748 x 1024. Without this, a frame already in landscape would be swapped back to
    // portrait.
    if (size.width > size.height) size = {size.height, size.width};
    return size;
}

}  // namespace

ZNQuickTipsView::ZNQuickTipsView(const geom::Rect& frame) : ui::View(frame) {
    _pictures = {
        {"Organizer", "quicktips_01_manager"},
        {"Help", "quicktips_02_help"},
        {"MainScreen", "quicktips_03_main"},
        {"StrokeSettings", "quicktips_04_settings_stroke"},
        {"FillSettings", "quicktips_05_settings_fill"},
        {"ConnectionSettings", "quicktips_06_settings_connection"},
        {"TextSettings", "quicktips_07_settings_text"},
        {"TextSettings2", "quicktips_07_settings_text2"},
        {"CanvasSettings", "quicktips_08_settings_canvas"},
    };
    _picture = std::make_shared<ui::ImageView>(geom::Rect{});
    _picture->setUserInteractionEnabled(true);
    addSubview(_picture);
    // Starts transparent, so the first showing has something to fade in from.
    setAlpha(0.0f);
}

std::optional<std::string> ZNQuickTipsView::pictureNameForKey(const std::string& key) const {
    auto found = _pictures.find(key);
    if (found == _pictures.end()) return std::nullopt;
    return found->second;
}

void ZNQuickTipsView::showQuickTipsFromView(ui::View& view, const std::string& key,
                                            ui::InterfaceOrientation orientation) {
    const geom::Size portrait = portraitFrameSize();
    const bool landscape = ui::isLandscape(orientation);
    const geom::Size size = landscape ? geom::Size{portrait.height, portrait.width} : portrait;
    const auto base = pictureNameForKey(key);
    // For "Organizer" this gives quicktips_01_manager_L.png in landscape and
    // quicktips_01_manager.png in portrait. An unknown key passes an empty name on.
    present(view, {{0, 0}, size}, base ? *base + (landscape ? "_L.png" : ".png") : std::string());
}

void ZNQuickTipsView::showSettingsTipsFromView(ui::View& view, const std::string& key,
                                               ui::InterfaceOrientation orientation) {
    const geom::Size portrait = portraitFrameSize();
    const bool landscape = ui::isLandscape(orientation);
    // The frame keeps the full screen size and is only moved down. As the picture is centred in
    // it, a 768 x 1004 screen puts the picture's middle at y 852 in portrait (350 + 502) and 614
    // in landscape (230 + 384).
    const geom::Rect frame = landscape ? geom::Rect{0, 230, portrait.height, portrait.width}
                                       : geom::Rect{0, 350, portrait.width, portrait.height};
    const auto base = pictureNameForKey(key);
    present(view, frame, base ? *base + ".png" : std::string());
}

void ZNQuickTipsView::present(ui::View& view, const geom::Rect& pictureFrame, const std::string& pictureName) {
    removeFromSuperview();
    // The overlay hands out a shared pointer to itself here, so it must be owned by one before it
    // is shown.
    view.addSubview(sharedAs<ui::View>());
    _picture->setContentMode(ui::ContentMode::Center);
    _picture->setFrame(pictureFrame);
    // A key without a picture shows an empty overlay, which fades and hides as any other.
    _picture->setImage(pictureName.empty() ? nullptr : std::shared_ptr<const gfx::Image>(ui::imageNamed(pictureName)));
    ui::View::animateNamed("showQuickTips", kFadeTime, [this] { setAlpha(1.0f); });
    std::weak_ptr<ZNQuickTipsView> weak = sharedAs<ZNQuickTipsView>();
    // The delay runs from the start of the fade-in: full opacity comes at 0.8 seconds, the
    // fade-out begins at 5 and ends at 5.8. Passing this as the target lets hideAnimated(false)
    // cancel the request.
    base::RunLoop::main().performAfterDelay(this, kShowingTime, [weak] {
        if (auto overlay = weak.lock()) overlay->hideAnimated(true);
    });
}

void ZNQuickTipsView::hideAnimated(bool animated) {
    if (animated) {
        ui::View::animateNamed("hideQuickTips", kFadeTime, [this] { setAlpha(0.0f); });
        return;
    }
    // A request left pending would start a fade later, and a fade still running would go on being
    // drawn over the new opacity; both must go for the overlay to vanish at once.
    base::RunLoop::main().cancelPerformRequests(this);
    layer().removeAllAnimations();
    setAlpha(0.0f);
}

}  // namespace skemo
