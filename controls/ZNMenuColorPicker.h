#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNPagedMenuControl.h"
#include "controls/ZNScrollView.h"
#include "controls/ZNSettingsTarget.h"

namespace skemo {

// The colour panel of the fill, stroke or text menu: a paged palette whose first page holds the shadows and the
// opacity slider, the next pages the colours of the menu's "Colors" list, and for fill a last page of gradients.
// It sends 6 (colour), 28 (gradient), 29 (shadow) and passes on the slider's 3, 4 and 5, always with itself, and
// reads the target's colour, opacity, shadow and gradient back to mark them.
//
// `value` holds the last choice: a ColorObject, a ZNShadow or a ZNGradient, or nil.
class ZNMenuColorPicker : public ZNPagedMenuControl, public ZNMenuControlDelegate {
public:
    // Page kinds.
    static constexpr std::uint32_t kFirstPage = 0, kColorPage = 1, kGradientPage = 2;

    explicit ZNMenuColorPicker(const geom::Rect& frame = {});
    std::string className() const override { return "ZNMenuColorPicker"; }

    // Builds the pages for menu 1 fill, 2 stroke or 3 text, with `rows` rows of 6 colours on each colour page.
    void addContentsWithRows(int rows, std::uint32_t menu);
    // The colours of the menu's "Colors" list in "Settings Styles"; entries that are no colour are left out.
    static std::vector<gfx::Color> loadColorsForMenu(std::uint32_t menu);
    // The opacity slider, made on the first call.
    ZNMenuAlphaSlider& createAlphaSlider();

    // Reads the target's values back: marks the colour (none while the fill has an enabled gradient), the shadow
    // and the gradient, shows the page of the colour or gradient, and sets the slider to the opacity.
    void update() override;
    bool selectButtonForColor(const gfx::Color& color);
    bool selectButtonForShadow(const ZNShadow* shadow);
    bool selectButtonForGradient(const ZNGradient* gradient);

    void handleValueChange(ZNPaletteContainer& page);
    void handleGradientChange(ZNPaletteContainer& page);
    void handleShadowChange(ZNPaletteContainer& page);
    void handleAlphaValueChangeBegan();
    void handleAlphaValueChanged();
    void handleAlphaValueChangeEnded();

    // The delegate's target for this panel.
    ZNSettingsTarget* getTargetForMenu(ZNMenuControl& panel) override;

    const base::Value& value() const { return _value; }
    void setValue(base::Value value) { _value = std::move(value); }
    std::uint32_t activeMenu() const { return _activeMenu; }
    void setActiveMenu(std::uint32_t menu) { _activeMenu = menu; }
    float valueAlpha() const { return _valueAlpha; }
    void setValueAlpha(float alpha) { _valueAlpha = alpha; }
    ZNMenuAlphaSlider* alphaSlider() const { return _alphaSlider.get(); }

private:
    // Asks the pages of a kind in order to mark the value (`clear` false); the first that does is shown, and the
    // pages after it are asked to clear their marks (`clear` true).
    bool markFirstPage(std::uint32_t kind, const std::function<bool(ZNPaletteContainer&, bool clear)>& mark);
    void listenTo(ZNPaletteContainer& page);
    // Takes the page's value, clears the marks of that kind on the other pages, sends the event and, when asked,
    // reads the target back.
    void choose(ZNPaletteContainer& page, const std::function<void(ZNPaletteContainer&)>& clear, std::uint32_t event,
                bool readBack);

    base::Value _value;
    std::uint32_t _activeMenu = 0;
    float _valueAlpha = 0.0f;
    std::shared_ptr<ZNMenuAlphaSlider> _alphaSlider;
};

}  // namespace skemo
