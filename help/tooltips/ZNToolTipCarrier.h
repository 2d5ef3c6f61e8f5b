#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace skemo {

// Where a control's tooltip sits against it.
enum ToolTipDirection : std::uint32_t {
    ToolTipDirectionNone = 0,   // no arrow
    ToolTipDirectionAbove = 1,  // above the control, the arrow under the label
    ToolTipDirectionBelow = 2,  // below the control, the arrow above the label
};

// What the tooltip registry reads of a registered control: the typed button and the control base carry a tooltip
// text and direction. The registry sits below both, so it knows them only through this.
class ZNToolTipCarrier {
public:
    virtual ~ZNToolTipCarrier() = default;
    virtual const std::optional<std::string>& tooltip() const = 0;
    virtual std::uint32_t tooltipDirection() const = 0;
};

}  // namespace skemo
