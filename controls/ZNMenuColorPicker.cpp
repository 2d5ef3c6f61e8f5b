/*
 * Builds a paged palette, turns taps on it into settings events and marks the target's current
 * values on it. The kind that addContentsWithRows gives each page decides which later searches
 * look there. A tap runs from the page's handler through choose, which stores the value before the
 * event goes out and, for colours and gradients, ends in update. update works the other way: it
 * reads the target for _activeMenu and marks the pages and the slider. addContentsWithRows does
 * not store its menu, so setActiveMenu must be called too for update to read the matching values.
 */
#include "controls/ZNMenuColorPicker.h"

#include <cmath>

#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/foundation/Log.h"

namespace skemo {

ZNMenuColorPicker::ZNMenuColorPicker(const geom::Rect& frame) : ZNPagedMenuControl(frame) {
    buildPagedView("moreColor", ZNScrollView::create());
    addEvent(SettingsEventShadow);
    addEvent(SettingsEventGradient);
    addEvent(SettingsEventColor);
    addEvent(SettingsEventAlphaBegan);
    addEvent(SettingsEventAlphaChanged);
    addEvent(SettingsEventAlphaEnded);
}

// Returns an empty list when the menu has no section. Entries that are left out close up, so a
// colour's index in the result can be lower than in the settings list.
std::vector<gfx::Color> ZNMenuColorPicker::loadColorsForMenu(std::uint32_t menu) {
    std::vector<gfx::Color> colors;
    const auto section = settingsStylesSection(menu);
    if (!section) return colors;
    const base::Value& entries = (*section)["Colors"];
    for (std::size_t i = 0; i < entries.count(); ++i) {
        const std::string* text = entries.at(i).asString();
        const auto color = text ? colorWithHexString(*text) : std::nullopt;
        // A colour button needs a colour; an entry that gives none would offer nothing to choose.
        if (!color) {
            base::log("Settings Styles: colour %zu of menu %u is not a colour and is left out", i, unsigned{menu});
            continue;
        }
        colors.push_back(*color);
    }
    return colors;
}

void ZNMenuColorPicker::listenTo(ZNPaletteContainer& page) {
    // The handlers capture a bare pointer, which is valid as long as _pages holds the page; moving
    // the shared pointer there does not move the page.
    ZNPaletteContainer* raw = &page;
    page.addTargetWithActionForControlEvents(
        this, [this, raw](ui::View&) { handleValueChange(*raw); }, SettingsEventPaletteValue);
    page.addTargetWithActionForControlEvents(
        this, [this, raw](ui::View&) { handleGradientChange(*raw); }, SettingsEventPaletteGradient);
    page.addTargetWithActionForControlEvents(
        this, [this, raw](ui::View&) { handleShadowChange(*raw); }, SettingsEventPaletteShadow);
}

// A page's position in _pages is also the number changePageTo gets. With 2 rows and 30 colours a
// page holds 12, so the colours need (30 + 11) / 12 = 3 pages; fill then has 5 pages in all,
// stroke and text 4. With no rows there are no colour pages, and the division by zero is avoided.
void ZNMenuColorPicker::addContentsWithRows(int rows, std::uint32_t menu) {
    const std::vector<gfx::Color> colors = loadColorsForMenu(menu);
    const std::size_t perPage = static_cast<std::size_t>(std::max(0, rows * 6));
    const std::size_t colorPages = perPage == 0 ? 0 : (colors.size() + perPage - 1) / perPage;
    const std::size_t count = colorPages + (menu == 1 ? 2 : 1);

    for (std::size_t i = 0; i < count; ++i) {
        auto page = makePage(i, rows);
        if (i == 0) {
            page->loadStylesContentForMenuType(menu, 0);
            page->setPaletteType(kFirstPage);
            ZNMenuAlphaSlider& slider = createAlphaSlider();
            const geom::Size own = slider.frame().size;
            const geom::Size area = page->frame().size;
            slider.setFrame(
                {std::trunc((area.width - own.width) / 2.0f), area.height - own.height - 10, own.width, own.height});
            page->addSubview(_alphaSlider);
        } else if (i <= colorPages) {
            // The first page holds none of these colours, hence i - 1. Of 30 colours at 12 a page,
            // page 3 takes indexes 24 to 29, because the end is cut from 36 to 30.
            const std::size_t first = (i - 1) * perPage;
            const std::size_t last = std::min(colors.size(), first + perPage);
            base::Array values;
            for (std::size_t c = first; c < last; ++c) values.push_back(ColorObject::value(colors[c]));
            const std::vector<std::uint32_t> types(values.size(), ToolbarButtonTypeColor);
            page->loadContentWithImageNames(nullptr, &values, &types);
            page->setPaletteType(kColorPage);
        } else {
            // Only menu 1 gets here, since for the others count ends with the last colour page;
            // the fixed 1 therefore equals menu.
            page->loadStylesContentForMenuType(1, static_cast<int>(i));
            page->setPaletteType(kGradientPage);
        }
        listenTo(*page);
        scrollView().addSubview(page);
        _pages.push_back(std::move(page));
    }
    const float pageWidth = _pages.empty() ? 0.0f : _pages.back()->frame().size.width;
    scrollView().setContentSize({static_cast<float>(count) * pageWidth, scrollView().frame().size.height});
}

// Later calls return the same slider, so its handlers are attached once. The position given here
// is provisional: addContentsWithRows places the slider at the bottom of the first page.
ZNMenuAlphaSlider& ZNMenuColorPicker::createAlphaSlider() {
    if (_alphaSlider) return *_alphaSlider;
    _alphaSlider = std::make_shared<ZNMenuAlphaSlider>(geom::Rect{0, scrollView().frame().maxY() + 5, 240, 34});
    _alphaSlider->setLevelsNeeded(1);
    _alphaSlider->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _alphaSlider->setDelegate(this);
    _alphaSlider->setExclusiveTouch(true);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_alphaSlider, "FillSettings");
    _alphaSlider->addTargetWithActionForControlEvents(
        this, [this](ui::View&) { handleAlphaValueChangeBegan(); }, SettingsEventAlphaBegan);
    _alphaSlider->addTargetWithActionForControlEvents(
        this, [this](ui::View&) { handleAlphaValueChanged(); }, SettingsEventAlphaChanged);
    _alphaSlider->addTargetWithActionForControlEvents(
        this, [this](ui::View&) { handleAlphaValueChangeEnded(); }, SettingsEventAlphaEnded);
    return *_alphaSlider;
}

// The slider has this panel as its delegate. Whichever control asks, the argument is ignored and
// the target is looked up for the picker itself.
ZNSettingsTarget* ZNMenuColorPicker::getTargetForMenu(ZNMenuControl&) { return targetForMenu(*this); }

// If pages 1 and 3 both hold the value, page 1 is marked and shown and page 3 is told to clear. If
// no page holds it, the result is false and the page in view stays.
bool ZNMenuColorPicker::markFirstPage(std::uint32_t kind,
                                      const std::function<bool(ZNPaletteContainer&, bool clear)>& mark) {
    bool found = false;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        ZNPaletteContainer& page = *_pages[i];
        if (page.paletteType() != kind) continue;
        if (found) {
            // A mark left on a later page from an earlier choice would show two current values at once.
            mark(page, true);
        } else if (mark(page, false)) {
            changePageTo(static_cast<int>(i), false);
            found = true;
        }
    }
    return found;
}

bool ZNMenuColorPicker::selectButtonForColor(const gfx::Color& color) {
    return markFirstPage(kColorPage, [&](ZNPaletteContainer& page, bool clear) {
        return page.selectButtonForColor(clear ? gfx::Color() : color);
    });
}

bool ZNMenuColorPicker::selectButtonForShadow(const ZNShadow* shadow) {
    bool found = false;
    for (const auto& page : _pages) {
        // The call stands before `found` so that short-circuiting cannot skip a page. Unlike the
        // colour and gradient searches, this one does not turn the page.
        if (page->paletteType() == kFirstPage) found = page->selectButtonForShadow(shadow) || found;
    }
    return found;
}

bool ZNMenuColorPicker::selectButtonForGradient(const ZNGradient* gradient) {
    return markFirstPage(kGradientPage, [&](ZNPaletteContainer& page, bool clear) {
        return page.selectButtonForGradient(clear ? nullptr : gradient);
    });
}

void ZNMenuColorPicker::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = getTargetForMenu(*this);
    if (target == nullptr) return;
    const std::shared_ptr<ZNStyle> style = target->style();
    gfx::Color color;
    std::shared_ptr<ZNShadow> shadow;
    switch (_activeMenu) {
        case 3:
            color = target->textColor();
            _valueAlpha = color.isNone() ? 0.0f : color.alpha();
            if (style) shadow = style->textShadow();
            break;
        case 2:
            color = target->strokeColor();
            _valueAlpha = color.isNone() ? 0.0f : color.alpha();
            if (style) shadow = style->fillShadow();
            break;
        case 1: {
            // Under an enabled gradient the colour stays none, so the opacity is read from
            // fillAlpha and not from the colour as for stroke and text.
            const bool gradientFill = style && style->fillGradient() && style->fillGradient()->enabled();
            if (!gradientFill) color = target->fillColor();
            _valueAlpha = target->fillAlpha();
            if (style) shadow = style->fillShadow();
            break;
        }
        default:
            break;
    }
    selectButtonForColor(color);
    selectButtonForShadow(shadow.get());
    // The gradient comes last, so its page is the one left in view if the colour search finds a
    // match too.
    selectButtonForGradient(style ? style->fillGradient().get() : nullptr);
    if (std::isnan(_valueAlpha)) _valueAlpha = 1.0f;
    if (_alphaSlider) _alphaSlider->setValue(_valueAlpha);
}

// The order matters: _value is set first so that a target reading value() during the event gets
// the new choice, and update runs after the event so that it reads what the target has made of it.
// The tapped page is not cleared, as it holds the new choice.
void ZNMenuColorPicker::choose(ZNPaletteContainer& page, const std::function<void(ZNPaletteContainer&)>& clear,
                               std::uint32_t event, bool readBack) {
    _value = page.value();
    for (const auto& other : _pages) {
        if (other.get() != &page) clear(*other);
    }
    performActionOnTargetsForEvent(event, *this);
    if (readBack) update();
}

void ZNMenuColorPicker::handleValueChange(ZNPaletteContainer& page) {
    choose(
        page, [](ZNPaletteContainer& other) { other.selectButtonForColor(gfx::Color()); }, SettingsEventColor, true);
}

void ZNMenuColorPicker::handleGradientChange(ZNPaletteContainer& page) {
    choose(
        page, [](ZNPaletteContainer& other) { other.selectButtonForGradient(nullptr); }, SettingsEventGradient, true);
}

void ZNMenuColorPicker::handleShadowChange(ZNPaletteContainer& page) {
    // A shadow is not read back: the target's shadow is the one just chosen.
    choose(
        page, [](ZNPaletteContainer& other) { other.selectButtonForShadow(nullptr); }, SettingsEventShadow, false);
}

void ZNMenuColorPicker::handleAlphaValueChangeBegan() {
    performActionOnTargetsForEvent(SettingsEventAlphaBegan, *this);
}

// The opacity is stored before the event goes out, so targets can take it from valueAlpha(). The
// began and ended events do not read the slider and leave the stored opacity as it is.
void ZNMenuColorPicker::handleAlphaValueChanged() {
    if (_alphaSlider) _valueAlpha = _alphaSlider->value();
    performActionOnTargetsForEvent(SettingsEventAlphaChanged, *this);
}

void ZNMenuColorPicker::handleAlphaValueChangeEnded() {
    performActionOnTargetsForEvent(SettingsEventAlphaEnded, *this);
}

}  // namespace skemo
