#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/base/ZNControl.h"
#include "platform/ui/Button.h"

namespace skemo {

// The base of every settings panel: a normal view holding the panel's controls, a compact view holding only
// the compact-mode button, row components laid out in one row or in stacked 56-point rows, and the number of
// rows (levels) the panel takes in the bar.
class ZNMenuControl : public ZNControl {
public:
    static constexpr float kLevelHeight = 56.0f;

    explicit ZNMenuControl(const geom::Rect& frame = {});
    // Keeps a value per listed event (and declares them), but does not declare the compact-mode event.
    ZNMenuControl(const geom::Rect& frame, const std::vector<std::uint32_t>& events);
    std::string className() const override { return "ZNMenuControl"; }

    // Also resets the event's stored value, when the panel keeps values.
    void addEvent(std::uint32_t event) override;
    // Only a panel made with events keeps values, and only for events it has a slot for.
    void setValueForEvent(base::Value value, std::uint32_t event);
    // The stored value (nil when none was stored), or nothing for a panel that keeps none.
    std::optional<base::Value> valueForEvent(std::uint32_t event) const;

    // Re-reads the panel's values from its target; panels override it.
    virtual void update() {}
    void setFrame(const geom::Rect& frame) override;
    bool compactMode() const { return _compactMode; }
    void setCompactMode(bool compact);
    void handleCompactModeButtonTouch(ui::View& sender);
    // Gives the compact-mode button "NAME.png" for the normal state and "NAME_high.png" for the highlighted and
    // the selected ones.
    void setCompactModeImagesNamed(const std::string& name);

    void addComponent(const std::shared_ptr<ui::View>& component);
    const std::vector<std::shared_ptr<ui::View>>& components() const { return _components; }
    void handleComponentsArrangement();
    int levelsNeeded() const { return _levelsNeeded; }
    void setLevelsNeeded(int levels) { _levelsNeeded = levels; }

    ui::View& normalModeView() const { return *_normalModeView; }
    ui::View& compactModeView() const { return *_compactModeView; }
    ui::Button& compactModeButton() const { return *_compactModeButton; }
    std::string description() const;

protected:
    // Makes the normal and compact views and the compact-mode button; subclasses fill the normal view after.
    void buildView();

private:
    std::optional<std::map<std::uint32_t, base::Value>> _eventValues;
    bool _compactMode = false;
    geom::Rect _normalFrame;
    std::shared_ptr<ui::View> _normalModeView;
    std::shared_ptr<ui::View> _compactModeView;
    std::shared_ptr<ui::Button> _compactModeButton;
    std::vector<std::shared_ptr<ui::View>> _components;
    int _levelsNeeded = 0;
};

}  // namespace skemo
