#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "help/tooltips/ZNToolTipCarrier.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace skemo {

class ZNControl;
class ZNCustomButton;

// The owner that configures a control (for panels, the settings bar). Its data-source hooks answer nothing
// unless it overrides them.
class ZNControlDelegate {
public:
    virtual ~ZNControlDelegate() = default;
    virtual std::optional<std::vector<std::shared_ptr<gfx::Image>>> imagesForControl(ZNControl&) {
        return std::nullopt;
    }
    virtual std::optional<base::Array> valuesforControl(ZNControl&) { return std::nullopt; }
};

// The base of every settings control: a plain view with its own table from event number (SettingsEvent) to
// target/action pairs. A control declares the events it can send in its constructor; a registration for an
// event not declared yet is dropped. Targets are not owned: the panels and the bar that register outlive the
// controls they listen to.
class ZNControl : public ui::View, public ZNToolTipCarrier {
public:
    // The object is the sender: the control itself, or the tapped button for a segmented control.
    using Action = std::function<void(ui::View& object)>;

    explicit ZNControl(const geom::Rect& frame = {});
    std::string className() const override { return "ZNControl"; }

    // Declares an event; the first declaration makes the table, which always holds 64.
    virtual void addEvent(std::uint32_t event);
    // Appends the pair to the event's list; nothing when the event is not declared. An empty action is kept and
    // skipped when the event is sent, as a target that does not answer its operation.
    void addTargetWithActionForControlEvents(const void* target, Action action, std::uint32_t event);
    // Calls the event's actions in registration order, each with the object.
    void performActionOnTargetsForEvent(std::uint32_t event, ui::View& object);
    bool hasEventTable() const { return _events.has_value(); }
    bool isEventDeclared(std::uint32_t event) const { return _events && _events->count(event) != 0; }

    std::optional<std::vector<std::shared_ptr<gfx::Image>>> getImages();
    std::optional<base::Array> getValues();

    ZNControlDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNControlDelegate* delegate) { _delegate = delegate; }
    std::uint32_t type() const { return _type; }
    virtual void setType(std::uint32_t type) { _type = type; }
    const std::optional<std::string>& tooltip() const override { return _tooltip; }
    void setTooltip(std::optional<std::string> tooltip) { _tooltip = std::move(tooltip); }
    std::uint32_t tooltipDirection() const override { return _tooltipDirection; }
    void setTooltipDirection(std::uint32_t direction) { _tooltipDirection = direction; }

    const std::vector<std::shared_ptr<ZNCustomButton>>& buttons() const { return _buttons; }

protected:
    std::vector<std::string> _images;
    base::Array _values;
    std::vector<std::shared_ptr<ZNCustomButton>> _buttons;

private:
    struct Entry {
        const void* target;
        Action action;
    };
    ZNControlDelegate* _delegate = nullptr;
    std::uint32_t _type = 0;
    std::optional<std::map<std::uint32_t, std::vector<Entry>>> _events;
    std::optional<std::string> _tooltip;
    std::uint32_t _tooltipDirection = 0;
};

}  // namespace skemo
