#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/ZNScrollView.h"
#include "controls/base/ZNControl.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"

namespace skemo {

class ZNBackground;
class ZNCustomButton;
class ZNGradient;
class ZNMenuAlphaSlider;
class ZNShadow;

// The section of the "Settings Styles" resource for menu 1 fill, 2 stroke or 3 text; none when the resource or
// the section is missing.
std::optional<base::Value> settingsStylesSection(std::uint32_t menuType);

// One screen of a paged palette: a grid of toggle buttons, each offering a value (a colour, a shadow, a fill
// gradient, a canvas background, or nil for the photo item). A tap selects the button, makes its value the
// page's value and tells the listeners: event 30 for a gradient button, 31 for a shadow button, 1 for any other,
// always with the page. The owner asks the page to mark the button that matches the current setting.
//
// Button values are Values: a colour as a ColorObject, the others as their objects.
class ZNPaletteContainer : public ZNControl, public ZNPalettePage {
public:
    explicit ZNPaletteContainer(const geom::Rect& frame = {});
    std::string className() const override { return "ZNPaletteContainer"; }

    // A grid page: button i offers values[i] with the kind types[i] (a ToolbarButtonType), row by row, the grid
    // centred in the page; a background button shows imageNames[i]. Nothing without values or kinds or when their
    // counts differ; values beyond rows × columns are not shown.
    void loadContentWithImageNames(const std::vector<std::string>* imageNames, const base::Array* values,
                                   const std::vector<std::uint32_t>* types);
    // A page of shadow buttons (the first page of a colour panel) or of gradient buttons (a later page of the
    // fill panel) from the "Settings Styles" resource, for menu 1 fill, 2 stroke or 3 text.
    void loadStylesContentForMenuType(std::uint32_t menuType, int page);

    void buttonClicked(ZNCustomButton& button);
    void deselectAllAndSelectButton(const ZNCustomButton* button);

    // Each marks the buttons of its kind that match and answers whether any does; none clears the marks. A
    // colour matches by its RGB hex text (alpha is not compared), and the clear colour matches only itself.
    bool selectButtonForColor(const gfx::Color& color);
    bool selectButtonForShadow(const ZNShadow* shadow);
    bool selectButtonForGradient(const ZNGradient* gradient);
    // A background that matches no button of the page marks the page's photo item, when it has one.
    bool selectButtonForBackground(const ZNBackground* background);
    // The page's photo item, which it also marks; none when the page has no photo item.
    ZNCustomButton* currentButton();

    const base::Value& value() const { return _value; }
    void setValue(base::Value value) { _value = std::move(value); }
    int rows() const { return _rows; }
    void setRows(int rows) { _rows = rows; }
    int columns() const { return _columns; }
    void setColumns(int columns) { _columns = columns; }
    int offset() const { return _offset; }
    void setOffset(int offset) { _offset = offset; }
    std::uint32_t selectedBtnType() const { return _selectedBtnType; }
    void setSelectedBtnType(std::uint32_t type) { _selectedBtnType = type; }
    std::uint32_t paletteType() const { return _paletteType; }
    void setPaletteType(std::uint32_t type) { _paletteType = type; }
    // The page never makes a slider of its own: the colour panel places its slider on its first page.
    ZNMenuAlphaSlider* alphaSlider() const { return nullptr; }

    const std::vector<std::shared_ptr<ZNCustomButton>>& contents() const { return _contents; }
    // The "Shadow" and "Opacity" titles of a style page; none on a grid page.
    const std::shared_ptr<ui::Label>& shadowLabel() const { return _shadowLabel; }
    const std::shared_ptr<ui::Label>& opacityLabel() const { return _opacityLabel; }

private:
    std::shared_ptr<ZNCustomButton> makeButton(const geom::Rect& frame, std::uint32_t type, base::Value value);
    std::shared_ptr<ui::Label> makeTitle(const std::string& text, const geom::Rect& frame);

    base::Value _value;
    int _rows = 2;
    int _columns = 2;
    int _offset = 6;
    std::uint32_t _selectedBtnType = 0;
    std::uint32_t _paletteType = 0;
    std::vector<std::shared_ptr<ZNCustomButton>> _contents;
    std::shared_ptr<ui::Label> _shadowLabel, _opacityLabel;
};

}  // namespace skemo
