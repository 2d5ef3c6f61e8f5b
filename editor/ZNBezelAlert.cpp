/*
 * Builds a fixed panel of 180 by 180 points and drives it through a timed fade. showFromView
 * places it in a parent and fills in its content, then show centres it, fades it in and books hide
 * on the main run loop. That request is filed under the panel's address, which is how both a
 * repeated show and the destructor find and cancel it. The panel must be owned by a shared
 * pointer, since showFromView asks for one to itself.
 */
#include "editor/ZNBezelAlert.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/text/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace skemo {

namespace {

constexpr unsigned kFlexibleMargins = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                      ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin;

}  // namespace

ZNBezelAlert::ZNBezelAlert() : ui::View(geom::Rect(0.0f, 0.0f, 180.0f, 180.0f)) {
    setAutoresizingMask(kFlexibleMargins);
    setBackgroundColor(gfx::Color::grey(0.0f, 0.3f));
    layer().setCornerRadius(12.0f);
    layer().setShadowColor(gfx::Color::black());
    layer().setShadowOpacity(0.6f);
    layer().setShadowRadius(3.0f);
    layer().setShadowOffset({0.0f, 2.0f});
    // Starts transparent so that the first show has something to fade in from.
    setAlpha(0.0f);

    _iconView = std::make_shared<ui::ImageView>(geom::Rect(0.0f, 10.0f, 180.0f, 120.0f));
    _iconView->setContentMode(ui::ContentMode::Center);
    _iconView->setAutoresizingMask(kFlexibleMargins);
    addSubview(_iconView);

    _label = ui::Label::create(geom::Rect(5.0f, 130.0f, 170.0f, 20.0f));
    _label->setBackgroundColor(gfx::Color::clear());
    _label->setFont(text::Font::named("Helvetica-Bold", 16.5f));
    _label->setTextColor(gfx::Color::white());
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setNumberOfLines(2);
    _label->setAdjustsFontSizeToFitWidth(true);
    _label->setLineBreakMode(ui::LineBreakMode::MiddleTruncation);
    addSubview(_label);
}

// The pending request holds a plain pointer to the panel, so it must not outlive it.
ZNBezelAlert::~ZNBezelAlert() { base::RunLoop::main().cancelPerformRequests(this); }

void ZNBezelAlert::showFromView(ui::View& view, std::shared_ptr<const gfx::Image> icon, std::string message) {
    // Taken before the panel leaves its old parent, whose reference may be the last one keeping it
    // alive.
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    if (superview() != &view) {
        removeFromSuperview();
        view.addSubview(self);
    }
    _iconView->setImage(std::move(icon));
    _label->setText(std::move(message));
    show();
}

void ZNBezelAlert::show() {
    View* parent = superview();
    if (!parent) return;

    // Centred on the whole screen, not on the area below the status bar.
    geom::Rect area = parent->bounds();
    if (const ui::Application* app = ui::Application::shared()) {
        const geom::Rect bar = app->statusBarFrame();
        if (!bar.isEmpty()) {
            // The shorter side is the bar's thickness whether it lies along the top or along a
            // side. With a bar of 320 by 20 and a parent 460 high, the area runs from -20 with
            // height 480, so the centre is at 220 instead of 230.
            const float thickness = std::min(bar.width(), bar.height());
            area.origin.y -= thickness;
            area.size.height += thickness;
        }
    }
    setCenter({area.midX(), area.midY()});

    ui::View::animate(kFadeInDuration, [this] { setAlpha(1.0f); });

    // The panel goes 1.5 seconds after the last show, however often it is shown in between.
    base::RunLoop& loop = base::RunLoop::main();
    loop.cancelPerformRequests(this);
    std::weak_ptr<base::Object> weakSelf = weak_from_this();
    loop.performAfterDelay(this, kVisibleDuration, [this, weakSelf] {
        if (weakSelf.lock()) hide();
    });
}

void ZNBezelAlert::hide() {
    ui::View::animate(kFadeOutDuration, [this] { setAlpha(0.0f); });
}

bool ZNBezelAlert::pointInside(geom::Point, const ui::Event*) const { return false; }

}  // namespace skemo
