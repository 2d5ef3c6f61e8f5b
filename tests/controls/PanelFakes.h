#pragma once

#include <memory>

#include "controls/ZNSettingsTarget.h"
#include "model/ZNBackground.h"
#include "model/ZNStyle.h"

namespace skemo::fakes {

// What the settings bar would hand the panels: the values they read back. It records nothing, since a panel never
// writes to it; the tests record what the panels send instead.
struct FakeTarget : ZNSettingsTarget {
    std::shared_ptr<ZNStyle> styleValue;
    gfx::Color fill, stroke, text;
    float alpha = 0.0f;
    std::shared_ptr<ZNBackground> background;

    std::shared_ptr<ZNStyle> style() const override { return styleValue; }
    gfx::Color fillColor() const override { return fill; }
    gfx::Color strokeColor() const override { return stroke; }
    gfx::Color textColor() const override { return text; }
    float fillAlpha() const override { return alpha; }
    std::shared_ptr<ZNBackground> canvasBackground() const override { return background; }
};

// The settings bar as a panel sees it: the target and the presenter of its popovers.
struct FakeOwner : ZNMenuControlDelegate {
    ZNSettingsTarget* target = nullptr;
    ui::ViewController* presenter = nullptr;
    ZNSettingsTarget* getTargetForMenu(ZNMenuControl&) override { return target; }
    ui::ViewController* getPresenter(ZNMenuControl&) override { return presenter; }
};

}  // namespace skemo::fakes
