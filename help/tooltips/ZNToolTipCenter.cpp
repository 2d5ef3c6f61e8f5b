/*
 * Turns a screen's key into tooltips on its controls and passes the quick-tips calls to a single
 * overlay. Showing gathers the controls still alive, makes a new tooltip for each, copies text and
 * direction where the control offers them, and converts the control's centre into the coordinates
 * used for placing. The tooltips are kept, so that one call can hide them together.
 */
#include "help/tooltips/ZNToolTipCenter.h"

namespace skemo {

ZNToolTipCenter& ZNToolTipCenter::sharedCenter() {
    // Function-local statics are made once, under the compiler's own lock, whichever thread asks first.
    static ZNToolTipCenter* center = new ZNToolTipCenter();
    // The instance is never deleted, so code running during process exit can still reach it.
    return *center;
}

ZNToolTipCenter::ZNToolTipCenter() : _quickTips(std::make_shared<ZNQuickTipsView>(geom::Rect{})) {}

void ZNToolTipCenter::addToolTipObjectForKey(const std::shared_ptr<ui::View>& control, const std::string& key) {
    if (!control || key.empty()) return;
    _registry[key].push_back(control);
}

std::vector<std::shared_ptr<ui::View>> ZNToolTipCenter::controlsForKey(const std::string& key) const {
    std::vector<std::shared_ptr<ui::View>> controls;
    // A find, unlike the index operator, adds no empty entry for an unknown key.
    auto found = _registry.find(key);
    if (found == _registry.end()) return controls;
    for (const auto& weak : found->second) {
        // Locking keeps each control alive while the caller works through the list; expired links
        // are skipped but stay registered.
        if (auto control = weak.lock()) controls.push_back(std::move(control));
    }
    return controls;
}

void ZNToolTipCenter::showToolTipsForKey(const std::string& key) { showToolTips(key, nullptr); }

void ZNToolTipCenter::showToolTipsForKeyInView(const std::string& key, ui::View& view) { showToolTips(key, &view); }

void ZNToolTipCenter::showToolTips(const std::string& key, ui::View* inView) {
    for (const auto& control : controlsForKey(key)) {
        auto tip = ZNToolTip::create();
        std::uint32_t direction = ToolTipDirectionNone;
        // A control that is not a carrier keeps the direction none, and as both placements need
        // above or below, its tooltip is not shown.
        if (const auto* carrier = dynamic_cast<const ZNToolTipCarrier*>(control.get())) {
            tip->setTitle(carrier->tooltip());
            direction = carrier->tooltipDirection();
            // The title has already sized the label, which the arrow is placed against.
            tip->setDirection(direction);
        }
        tip->setTooltipBackgroundColor(gfx::Color::black());
        tip->setBorderColor(gfx::Color::rgb(0x99 / 255.0f, 0xCC / 255.0f, 0x33 / 255.0f));
        tip->setDuration(3.0f);
        tip->setAnimation(ToolTipAnimationFade);

        ui::View* parent = control->superview();
        const float height = control->frame().size.height;
        // Without a parent there are no coordinates to convert from, and a hidden control gets no
        // visible tip.
        if (parent != nullptr && !control->isHidden()) {
            if (inView != nullptr) {
                const geom::Point centre = parent->convertPointToView(control->center(), inView);
                if (direction == ToolTipDirectionAbove) tip->showFromView(*inView, {centre.x, centre.y - height});
                if (direction == ToolTipDirectionBelow) tip->showFromView(*inView, {centre.x, centre.y + height});
            } else if (ui::View* grand = parent->superview()) {
                // The tooltip is shown from the parent and so lands in the parent's superview; the
                // centre is converted to that view to match.
                const geom::Point centre = parent->convertPointToView(control->center(), grand);
                if (direction == ToolTipDirectionAbove) {
                    // The y is the tooltip's top edge. For a control 40 high centred at 200, above
                    // gives 140, one control height over its top, and below gives 220, its bottom
                    // edge.
                    tip->showFromView(*parent, {centre.x, centre.y - 1.5f * height});
                }
                if (direction == ToolTipDirectionBelow) {
                    tip->showFromView(*parent, {centre.x, centre.y + 0.5f * height});
                }
            }
        }
        _toolTips.push_back(std::move(tip));
    }
}

void ZNToolTipCenter::hideToolTips() {
    // The immediate form also cancels each tooltip's scheduled hide, and does no harm to one that
    // was not shown.
    for (const auto& tip : _toolTips) tip->hideAnimated(false);
}

void ZNToolTipCenter::showQuickTipsFromView(ui::View& view, const std::string& key,
                                            ui::InterfaceOrientation orientation) {
    // Screen hints and settings hints share this overlay, so showing one replaces the other.
    _quickTips->showQuickTipsFromView(view, key, orientation);
}

void ZNToolTipCenter::showSettingsTipsFromView(ui::View& view, const std::string& key,
                                               ui::InterfaceOrientation orientation) {
    _quickTips->showSettingsTipsFromView(view, key, orientation);
}

void ZNToolTipCenter::hideQuickTipsAnimated(bool animated) { _quickTips->hideAnimated(animated); }

}  // namespace skemo
