#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/base/ZNControl.h"

namespace skemo {

// A row of picture buttons of which at most one is selected; each carries a value. A tap selects the tapped
// button and sends event 64 with that button, whose tag is its segment.
class ZNSegmentedControl : public ZNControl {
public:
    explicit ZNSegmentedControl(const geom::Rect& frame = {});
    std::string className() const override { return "ZNSegmentedControl"; }

    int segments() const { return _segments; }
    void setSegments(int segments) { _segments = segments; }
    // Builds `segments` buttons (the lists must hold at least that many entries); none when it is below 1.
    void addSegmentsWithImagesAndValues(std::vector<std::string> images, base::Array values);
    void setType(std::uint32_t type) override;
    void selectSegmentForValue(std::int64_t value);
    void deselectAllButtonsAndSelect(const std::vector<std::shared_ptr<ZNCustomButton>>& buttons,
                                     const ZNCustomButton* selected);
    void buttonClicked(ZNCustomButton& button);

private:
    int _segments = 0;
};

}  // namespace skemo
