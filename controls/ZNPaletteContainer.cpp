/*
 * Fills a palette page with toggle buttons, lets a tap choose one, and marks the button that fits
 * a given setting. One loader takes its values from lists handed in, the other from the "Settings
 * Styles" resource; both go through makeButton and append to _contents, which the marking methods
 * walk. Rows, columns and offset are read while loading, so they must be set first. A tap runs
 * buttonClicked, which updates the marks and the stored choice and then raises an event; the
 * selectButtonFor methods raise none themselves.
 */
#include "controls/ZNPaletteContainer.h"

#include <algorithm>
#include <cmath>

#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "controls/base/ZNCustomButton.h"
#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ZNBackground.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"

namespace skemo {

namespace {

constexpr const char* kFrameImage = "colorbox34x34.png";
constexpr const char* kFrameImageHigh = "colorbox34x34_high.png";

geom::Size frameImageSize() {
    // Both loaders size their cells from this picture; if it can't be found, the buttons are still
    // made but have no extent.
    const auto frame = ui::imageNamed(kFrameImage);
    return frame ? frame->size() : geom::Size{};
}

// The clear colour travels as grey (white 0, alpha 0) or, once it has been through an ARGB hex text, as RGB zeros;
// both are the no-colour choice, which black must not match.
bool isClearColor(const gfx::Color& color) {
    return color == gfx::Color::clear() || color == gfx::Color::rgb(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

std::optional<base::Value> settingsStylesSection(std::uint32_t menuType) {
    const std::string path = base::resourcePath("Settings Styles.plist");
    if (path.empty()) return std::nullopt;
    auto list = base::PropertyList::readFile(path);
    if (!list) return std::nullopt;
    const char* key = menuType == 1 ? "fill" : menuType == 2 ? "stroke" : menuType == 3 ? "text" : "";
    const base::Value& section = (*list)[key];
    if (!section.isDictionary()) return std::nullopt;
    // The reference points into the list read above, so the section is copied out before that list
    // is destroyed.
    return section;
}

ZNPaletteContainer::ZNPaletteContainer(const geom::Rect& frame) : ZNControl(frame) {
    addEvent(SettingsEventPaletteValue);
    addEvent(SettingsEventPaletteGradient);
    addEvent(SettingsEventPaletteShadow);
}

std::shared_ptr<ZNCustomButton> ZNPaletteContainer::makeButton(const geom::Rect& frame, std::uint32_t type,
                                                               base::Value value) {
    auto button = ZNCustomButton::create(frame);
    button->setToggle(true);
    button->setType(type);
    button->setValue(std::move(value));
    button->setAdjustsImageWhenHighlighted(false);
    // The frame is the button's image, and the offered colour or picture lies behind it as the
    // background, so a mark swaps the frame without touching the content.
    const ui::StretchableImage high(ui::imageNamed(kFrameImageHigh));
    button->setImage(ui::StretchableImage(ui::imageNamed(kFrameImage)), ui::ControlStateNormal);
    button->setImage(high, ui::ControlStateHighlighted);
    button->setImage(high, ui::ControlStateSelected);
    // The handler holds a plain pointer, since a shared one stored in the button's own handler
    // would keep the button alive for good.
    ZNCustomButton* raw = button.get();
    button->addTarget(
        this, [this, raw](ui::Control&, const ui::Event*) { buttonClicked(*raw); }, ui::ControlEventTouchUpInside);
    return button;
}

void ZNPaletteContainer::loadContentWithImageNames(const std::vector<std::string>* imageNames,
                                                   const base::Array* values, const std::vector<std::uint32_t>* types) {
    if (values == nullptr || types == nullptr || values->size() != types->size()) return;
    // With zero rows or columns there are no cells, so the loop doesn't run and its division by
    // _columns is not reached.
    const std::size_t cells = static_cast<std::size_t>(std::max(0, _rows * _columns));
    const std::size_t n = std::min(cells, values->size());
    const geom::Size cell = frameImageSize();
    const float gap = static_cast<float>(_offset);
    const geom::Size page = frame().size;
    // A row of c cells has c - 1 gaps, so one gap is added to the page before c × (cell + gap) is
    // taken off. A 300-point page with 6 cells of 34 and gaps of 6 gives (300 + 6 - 240) / 2 = 33,
    // and the 234 points of grid leave 33 on the right as well.
    const float x0 = std::trunc((page.width + gap - static_cast<float>(_columns) * (cell.width + gap)) / 2.0f);
    const float y0 = std::trunc((page.height + gap - static_cast<float>(_rows) * (cell.height + gap)) / 2.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto column = static_cast<float>(static_cast<int>(i) % _columns);
        const auto row = static_cast<float>(static_cast<int>(i) / _columns);
        const std::uint32_t type = (*types)[i];
        auto button =
            makeButton({x0 + column * (cell.width + gap), y0 + row * (cell.height + gap), cell.width, cell.height},
                       type, (*values)[i]);
        if (auto colorObject = (*values)[i].asObject<ColorObject>()) {
            const gfx::Color& color = colorObject->color();
            button->setBackgroundColor(color);
            // The frame overhangs the colour by two points on every side.
            button->setImageEdgeInsets({-2, -2, -2, -2});
            if (isClearColor(color)) {
                const ui::StretchableImage none(ui::imageNamed("no_color.png"));
                button->setBackgroundImage(none, ui::ControlStateNormal);
                button->setBackgroundImage(none, ui::ControlStateHighlighted);
            }
        }
        // The names may be null or fewer than the values; a built-in background button without a
        // name gets no picture.
        if (type == ToolbarButtonTypeBuiltInBackground && imageNames != nullptr && i < imageNames->size()) {
            button->setBackgroundImage(ui::StretchableImage(ui::imageNamed((*imageNames)[i])));
        } else if (type == ToolbarButtonTypePhotoBackground) {
            button->setBackgroundImage(ui::StretchableImage(ui::imageNamed("bg_photo.png")));
        }
        addSubview(button);
        _contents.push_back(std::move(button));
    }
}

std::shared_ptr<ui::Label> ZNPaletteContainer::makeTitle(const std::string& text, const geom::Rect& frame) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setFont(text::Font::named("Helvetica-Bold", 16.0f));
    label->setTextColor(colorWithRGBHex(0x603a17));
    label->setShadowColor(gfx::Color::white());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    // Titles start hidden; the style loader shows them only on the first page of menu 1.
    label->setHidden(true);
    addSubview(label);
    return label;
}

void ZNPaletteContainer::loadStylesContentForMenuType(std::uint32_t menuType, int page) {
    const geom::Size size = frame().size;
    // The titles are made before the resource is read, so both labels exist even when the page
    // ends up without buttons.
    _shadowLabel = makeTitle("Shadow", {8, 8, size.width - 8, 32});
    _opacityLabel = makeTitle("Opacity", {8, size.height - 78, size.width - 8, 32});

    std::uint32_t type = ToolbarButtonTypeNone;
    float y0 = 2.0f * static_cast<float>(_offset);
    if (menuType == 1 && page == 0) {
        _shadowLabel->setHidden(false);
        _opacityLabel->setHidden(false);
        type = ToolbarButtonTypeShadow;
        // The title is 32 high at y = 8, and the first row starts 9 points below it, at 49.
        y0 = 8 + 32 + 9;
    } else if (menuType == 1) {
        type = ToolbarButtonTypeGradient;
        y0 = 8;
    } else if (menuType == 2 || menuType == 3) {
        type = ToolbarButtonTypeShadow;
    }

    const auto section = settingsStylesSection(menuType);
    if (!section) return;
    const base::Value& entries = (*section)[page == 0 ? "Shadows" : "Gradients"];
    if (!entries.isArray() || _columns <= 0) return;
    const std::size_t count = entries.count();
    // The entries are shared out evenly over whole rows: 14 entries at 6 columns give 2 rows of 7,
    // while 13 give 2 rows of 6 and the last entry isn't shown. Fewer entries than columns give no
    // row, and the return below avoids a division by zero.
    const std::size_t rowCount = count / static_cast<std::size_t>(_columns);
    if (rowCount == 0) return;
    const std::size_t perRow = count / rowCount;
    const geom::Size cell = frameImageSize();
    const float gap = static_cast<float>(_offset);
    const bool gradients = page != 0;
    for (std::size_t row = 0; row < rowCount; ++row) {
        float x = gap + 8;
        const float y = y0 + static_cast<float>(row) * (cell.height + gap);
        for (std::size_t k = 0; k < perRow; ++k) {
            const base::Value& entry = entries.at(row * perRow + k);
            const ZNStyle style(entry.asDictionary());
            // An entry without the wanted shadow or gradient still gets a button, but its empty
            // value can't match in selectEqual.
            base::Value value;
            if (gradients) {
                if (style.fillGradient()) value = base::Value(style.fillGradient());
            } else {
                const auto& shadow = menuType == 3 ? style.textShadow() : style.fillShadow();
                if (shadow) value = base::Value(shadow);
            }
            auto button = makeButton({x, y, cell.width, cell.height}, type, std::move(value));
            if (const std::string* icon = entry["icon"].asString()) {
                button->setBackgroundImage(ui::StretchableImage(ui::imageNamed(*icon + ".png")));
            }
            addSubview(button);
            _contents.push_back(std::move(button));
            x += cell.width + gap;
        }
    }
}

void ZNPaletteContainer::buttonClicked(ZNCustomButton& button) {
    // The mark, value and kind are all set before the event goes out, so a listener that reads the
    // page in its handler gets the new choice.
    deselectAllAndSelectButton(&button);
    _value = button.value();
    _selectedBtnType = button.type();
    const std::uint32_t event = _selectedBtnType == ToolbarButtonTypeGradient ? SettingsEventPaletteGradient
                                : _selectedBtnType == ToolbarButtonTypeShadow ? SettingsEventPaletteShadow
                                                                              : SettingsEventPaletteValue;
    performActionOnTargetsForEvent(event, *this);
}

void ZNPaletteContainer::deselectAllAndSelectButton(const ZNCustomButton* button) {
    // A null button clears every mark.
    for (const auto& each : _contents) each->setSelected(each.get() == button);
}

bool ZNPaletteContainer::selectButtonForColor(const gfx::Color& color) {
    // A colour without an RGBA form can't be compared, so the marks stay as they are. The none
    // colour goes on to the loop, which unmarks the colour buttons.
    if (!color.isNone() && !color.rgba()) return false;
    bool marked = false;
    for (const auto& button : _contents) {
        if (button->type() != ToolbarButtonTypeColor) continue;
        const gfx::Color own = ColorObject::color(button->value());
        if (!own.rgba()) continue;
        // The hex text leaves out alpha, so half-transparent red matches solid red. It also makes
        // clear and black look alike, which the second test tells apart.
        const bool match = !color.isNone() && hexStringFromColor(own) == hexStringFromColor(color) &&
                           isClearColor(own) == isClearColor(color);
        button->setSelected(match);
        marked = marked || match;
    }
    return marked;
}

namespace {

// Marks the toggle buttons of the kind whose value equals the given one by the value's own comparison.
template <typename T>
bool selectEqual(const std::vector<std::shared_ptr<ZNCustomButton>>& buttons, std::uint32_t type, const T* wanted) {
    bool marked = false;
    for (const auto& button : buttons) {
        if (button->type() != type) continue;
        const auto own = button->value().asObject<T>();
        // The null checks come first because the comparison dereferences both sides. Without a
        // wanted value the whole kind is unmarked, and several equal buttons are all marked.
        // Buttons of other kinds keep their marks.
        const bool match = wanted != nullptr && own && button->toggle() && own->isEqual(*wanted);
        button->setSelected(match);
        marked = marked || match;
    }
    return marked;
}

}  // namespace

bool ZNPaletteContainer::selectButtonForShadow(const ZNShadow* shadow) {
    return selectEqual(_contents, ToolbarButtonTypeShadow, shadow);
}

bool ZNPaletteContainer::selectButtonForGradient(const ZNGradient* gradient) {
    return selectEqual(_contents, ToolbarButtonTypeGradient, gradient);
}

bool ZNPaletteContainer::selectButtonForBackground(const ZNBackground* background) {
    bool marked = false;
    // No kind is tested here, so colour, shadow and gradient buttons lose their marks too.
    for (const auto& button : _contents) {
        const auto own = button->value().asObject<ZNBackground>();
        const bool match = background != nullptr && own && button->toggle() && own->isEqualToBackground(background);
        button->setSelected(match);
        marked = marked || match;
    }
    if (marked) return true;
    // A null background also gets here: the loop has cleared the marks, and the photo item is
    // marked if the page has one.
    return currentButton() != nullptr;
}

ZNCustomButton* ZNPaletteContainer::currentButton() {
    for (const auto& button : _contents) {
        if (button->type() != ToolbarButtonTypePhotoBackground) continue;
        // Asking for the button changes the page: the first photo item is marked and the others
        // are left as they are. The returned pointer stays owned by _contents.
        button->setSelected(true);
        return button.get();
    }
    return nullptr;
}

}  // namespace skemo
