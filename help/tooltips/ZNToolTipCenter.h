#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "help/tooltips/ZNQuickTipsView.h"
#include "help/tooltips/ZNToolTip.h"
#include "platform/ui/InterfaceOrientation.h"

namespace skemo {

// The one registry of controls that carry tooltip texts, filed under the key of their screen ("Organizer",
// "ToolbarTop", "StrokeSettings", ...), and the owner of the quick-tips overlay. Controls are held weakly: a screen
// that is built again registers its new controls, and a control that is gone is never touched.
class ZNToolTipCenter {
public:
    // Made on first use under a lock, from any thread; lives until the process ends.
    static ZNToolTipCenter& sharedCenter();

    ZNToolTipCenter();
    ZNToolTipCenter(const ZNToolTipCenter&) = delete;
    ZNToolTipCenter& operator=(const ZNToolTipCenter&) = delete;

    // Nothing for a missing control or an empty key; the same control registered twice is listed twice.
    void addToolTipObjectForKey(const std::shared_ptr<ui::View>& control, const std::string& key);
    // The key's registered controls that still exist, in registration order.
    std::vector<std::shared_ptr<ui::View>> controlsForKey(const std::string& key) const;

    // One tooltip per registered control, shown from its superview above or below it as its direction says.
    void showToolTipsForKey(const std::string& key);
    // The same, placed in and shown from the given view, one control height away.
    void showToolTipsForKeyInView(const std::string& key, ui::View& view);
    // Hides every tooltip made so far at once.
    void hideToolTips();
    const std::vector<std::shared_ptr<ZNToolTip>>& toolTips() const { return _toolTips; }

    void showQuickTipsFromView(ui::View& view, const std::string& key, ui::InterfaceOrientation orientation);
    void showSettingsTipsFromView(ui::View& view, const std::string& key, ui::InterfaceOrientation orientation);
    void hideQuickTipsAnimated(bool animated);
    ZNQuickTipsView& quickTipsView() const { return *_quickTips; }

private:
    void showToolTips(const std::string& key, ui::View* inView);

    std::map<std::string, std::vector<std::weak_ptr<ui::View>>> _registry;
    std::vector<std::shared_ptr<ZNToolTip>> _toolTips;
    std::shared_ptr<ZNQuickTipsView> _quickTips;
};

}  // namespace skemo
