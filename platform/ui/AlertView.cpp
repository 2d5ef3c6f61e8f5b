/*
 * Builds a message box with a title, a text and buttons, lays it over the key window and reports
 * the outcome to a delegate. Titles are gathered at construction; the labels, buttons and final
 * height come from show(), which stacks them downward with a running y. A press goes through
 * pressed() to dismissWithClickedButtonIndex(), so the delegate hears of the click, then that the
 * alert will dismiss, then that it did. _visible gates both showing and dismissing.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/text/Framesetter.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace ui {

namespace {

constexpr float kWidth = 284.0f;
constexpr float kButtonHeight = 44.0f;
constexpr float kMargin = 16.0f;

// Holds bare pointers without ownership, the latest alert last; dismissal and the destructor both
// take the alert out.
std::vector<AlertView*>& shownAlerts() {
    static std::vector<AlertView*> list;
    return list;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(geom::Rect{0, 0, kWidth, 100}),
      _title(std::move(title)),
      _message(std::move(message)),
      _delegate(delegate),
      _hasCancel(cancelButtonTitle.has_value()) {
    // The cancel title goes first, so it is button 0 and the others start at 1; without one the
    // others start at 0.
    if (cancelButtonTitle) _titles.push_back(*cancelButtonTitle);
    for (auto& t : otherButtonTitles) _titles.push_back(std::move(t));
    setBackgroundColor(gfx::Color::rgb(0.12f, 0.16f, 0.3f, 0.95f));
    layer().setCornerRadius(10.0f);
}

AlertView::~AlertView() { std::erase(shownAlerts(), this); }

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message, AlertViewDelegate* delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), delegate, std::move(cancelButtonTitle),
                                       std::move(otherButtonTitles));
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return _titles[static_cast<std::size_t>(index)];
}

Button* AlertView::buttonAtIndex(int index) const {
    // Buttons are made in show(), so before that no index gives one.
    if (index < 0 || index >= static_cast<int>(_buttons.size())) return nullptr;
    return _buttons[static_cast<std::size_t>(index)].get();
}

void AlertView::show() {
    Application* app = Application::shared();
    Window* window = app ? app->keyWindow() : nullptr;
    if (!window || _visible) return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // The layout: title, message, then the buttons side by side when there are two, otherwise one per row.
    float y = kMargin;
    // Places one label at the current y and moves y below it with a gap of 8; an empty text takes
    // no room.
    auto addLabel = [&](const std::string& text, const char* fontName, float size) {
        if (text.empty()) return;
        auto label = Label::create();
        label->setFont(text::Font::named(fontName, size));
        label->setTextColor(gfx::Color::white());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        label->setText(text);
        // A height of 0 leaves the text uncut, so the label gets room for all its lines at a width
        // of 284 - 2 * 16 = 252.
        const geom::Size s = text::measureText(text, label->font(), {kWidth - 2 * kMargin, 0});
        label->setFrame({kMargin, y, kWidth - 2 * kMargin, s.height});
        addSubview(label);
        y += s.height + 8.0f;
    };
    addLabel(_title, "Helvetica-Bold", 18.0f);
    addLabel(_message, "Helvetica", 16.0f);
    y += 4.0f;
    const bool sideBySide = _titles.size() == 2;
    _buttons.clear();
    // Side by side, the cancel button sits on the left as the first of the row.
    for (std::size_t i = 0; i < _titles.size(); ++i) {
        auto button = Button::create();
        button->setTitle(_titles[i]);
        button->setBackgroundColor(gfx::Color::grey(1.0f, 0.15f));
        button->layer().setCornerRadius(6.0f);
        const auto index = static_cast<int>(i);
        // A strong pointer here would tie alert, button and handler into a cycle, as _buttons
        // holds the button.
        std::weak_ptr<AlertView> weak = self;
        button->addTarget(
            this,
            [weak, index](Control&, const Event*) {
                if (auto alert = weak.lock()) alert->pressed(index);
            },
            ControlEventTouchUpInside);
        if (sideBySide) {
            // Three margins and two buttons share the width: w = (284 - 48) / 2 = 118, so the
            // buttons start at 16 and 150 and the second ends at 268, one margin from the edge. y
            // stays put for the pair and moves on once after the loop.
            const float w = (kWidth - 3 * kMargin) / 2;
            button->setFrame({kMargin + static_cast<float>(i) * (w + kMargin), y, w, kButtonHeight});
        } else {
            button->setFrame({kMargin, y, kWidth - 2 * kMargin, kButtonHeight});
            y += kButtonHeight + 8.0f;
        }
        addSubview(button);
        _buttons.push_back(button);
    }
    if (sideBySide) y += kButtonHeight + 8.0f;
    const geom::Rect wb = window->bounds();
    // The last row of buttons left a gap of 8 below it, which the height takes back so that just
    // the margin of 16 remains: a button ending at 122 leaves y at 130 and gives a height of 138.
    setFrame({wb.midX() - kWidth / 2, wb.midY() - (y + kMargin) / 2, kWidth, y + kMargin - 8.0f});
    _backdrop = View::create(wb);
    _backdrop->setBackgroundColor(gfx::Color::grey(0.0f, 0.4f));
    _backdrop->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                        AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    window->addSubview(_backdrop);
    _backdrop->addSubview(self);
    setFrame(frame());
    _visible = true;
    shownAlerts().push_back(this);
}

void AlertView::pressed(int index) {
    auto keep = shared_from_this();
    if (_delegate) _delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    // When the delegate dismisses the alert from its click callback, the call that follows in
    // pressed() ends here, so the dismissal is reported once.
    if (!_visible) return;
    // A delegate call or leaving the superview may drop the last other reference, and members are
    // still used after both.
    auto keep = shared_from_this();
    if (_delegate) _delegate->alertViewWillDismissWithButtonIndex(*this, index);
    _visible = false;
    std::erase(shownAlerts(), this);
    removeFromSuperview();
    if (_backdrop) _backdrop->removeFromSuperview();
    _backdrop.reset();
    if (_delegate) _delegate->alertViewDidDismissWithButtonIndex(*this, index);
}

AlertView* AlertView::visibleAlert() { return shownAlerts().empty() ? nullptr : shownAlerts().back(); }

}  // namespace ui
