/*
 * Builds the editor's upper bar inside a container view that is taller than the bar itself, and
 * slides that container up and down to hide or show it. Buttons come from a table and share one
 * tap handler, which updates the bar's own look first and then calls the delegate. Mode changes,
 * screen connections and the end of external rendering arrive as notifications. While a picture
 * for a second display is being made the bar blocks the application's touches, and a single flag
 * keeps the start and end of that block paired.
 */
#include "controls/ToolbarTop.h"

#include <cmath>
#include <numbers>

#include "controls/ToolbarBottom.h"
#include "controls/base/ToolbarButtonType.h"
#include "editor/services/ToolbarDelegate.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/MainObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace skemo {

namespace {

// The table's buttons register their tips under this key; the hide button gets a tip text but is
// not registered.
constexpr const char* kTipKey = "ToolbarTop";

// Where a button goes: x and y from the bar's width W and the button's picture width w.
enum class Side { Left, Right };

struct BarButton {
    std::uint32_t type;
    const char* image;
    const char* tip;
    // Chooses the flexible margin: a Left button keeps its distance to the left edge when the bar
    // widens, a Right one its distance to the right edge. It has no part in the starting x.
    Side side;
    // A plain function pointer, so the formulas in the table must be lambdas without captures.
    float (*x)(float W, float w);
    float y;
    bool hidden;
};

// The right-hand group counts back from the edge with gaps of 10, which assumes pictures of equal
// width: for W = 768 and w = 50, New starts at 708, Share at 648 and External Screen at 588. On
// the left, Manager starts at 10 and Help at 70. Both zoom buttons have the same place, so exactly
// one of them starts visible.
const BarButton kBarButtons[] = {
    {ToolbarButtonTypeOrganizer, "organizer", "Manager", Side::Left, [](float, float) { return 10.0f; }, 6, false},
    {ToolbarButtonTypeExternalScreen, "vga", "External Screen", Side::Right,
     [](float W, float w) { return W - 3 * w - 30; }, 6, true},
    {ToolbarButtonTypeHelp, "help", "Help", Side::Left, [](float, float w) { return w + 20; }, 6, false},
    {ToolbarButtonTypeShare, "share", "Share", Side::Right, [](float W, float w) { return W - 2 * w - 20; }, 6, false},
    {ToolbarButtonTypeNew, "new.delete", "New", Side::Right, [](float W, float w) { return W - w - 10; }, 6, false},
    {ToolbarButtonTypeZoomOut, "zoom_out", "Zoom out", Side::Left, [](float, float) { return 0.0f; }, 74, false},
    {ToolbarButtonTypeZoomIn, "zoom_in", "Zoom in", Side::Left, [](float, float) { return 0.0f; }, 74, true},
    {ToolbarButtonTypePan, "pan", "Pan mode", Side::Right, [](float W, float w) { return W - w; }, 74, false},
};

constexpr unsigned kCentred = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;

std::shared_ptr<ui::ImageView> pictureView(const char* name) {
    return std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed(name)));
}

// Gives 0 by 0 for a view without a picture, so the geometry below never reads a null image.
geom::Size imageSize(const ui::ImageView& view) { return view.image() ? view.image()->size() : geom::Size{}; }

// Falls back to 768 when there is no application or no main screen yet; the autoresizing masks
// adapt the views to later widths.
float mainScreenWidth() {
    const ui::Application* application = ui::Application::shared();
    const ui::Screen* screen = application ? application->mainScreen() : nullptr;
    return screen ? screen->applicationFrame().width() : 768.0f;
}

// On this system no display mirrors the tablet's screen by itself, so the button shows exactly while a second one
// is connected.
bool secondDisplayConnected() {
    const ui::Application* application = ui::Application::shared();
    // The tablet's own screen is one of those counted, so two or more are needed.
    return application && application->screens().size() > 1;
}

}  // namespace

// The observers are registered near the end because their handlers use the container, the buttons
// and the progress indicator, which must exist by then.
ToolbarTop::ToolbarTop(MainObject& state, base::NotificationCenter& center) : _state(state) {
    const float width = mainScreenWidth();
    auto background = pictureView("toolbar_top.png");
    const float barHeight = imageSize(*background).height;

    // The bar's own frame is shorter than its picture, while the container is taller: a picture 77
    // high gives a frame of 58 and a container of 137. The title, progress bar and gloss are
    // measured from the bar's bounds, the background from the full picture.
    setFrame({0, 0, width, barHeight - 19});
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    setBackgroundColor(gfx::Color::clear());

    // The container holds everything that shows; its part below the bar's frame holds the zoom and pan buttons.
    _mainView = ui::View::create({0, 0, width, barHeight + 60});
    _mainView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _mainView->setBackgroundColor(gfx::Color::clear());
    addSubview(_mainView);

    background->setFrame({0, 0, width, barHeight});
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _mainView->addSubview(background);

    _title = pictureView("title_skemo.png");
    const geom::Size titleSize = imageSize(*_title);
    _title->setFrame({bounds().width() / 2 - titleSize.width / 2, 1, titleSize.width, titleSize.height});
    // Replaces the provisional y of the line before, so the title is centred vertically in the
    // bar's bounds; the x stays as computed.
    _title->setCenter({_title->center().x, bounds().height() / 2});
    _title->setAutoresizingMask(kCentred);
    _mainView->addSubview(_title);

    _progressBar = ZNProgressBar::create(ProgressBarTypeVideoExport);
    const geom::Size progressSize = _progressBar->frame().size;
    _progressBar->setFrame(
        {bounds().width() / 2 - progressSize.width / 2, 10, progressSize.width, progressSize.height - 60});
    _progressBar->setAutoresizingMask(kCentred);
    // The progress bar and the title share the middle of the bar, so one has to be hidden while
    // the other shows.
    _progressBar->setHidden(true);
    _mainView->addSubview(_progressBar);

    for (const BarButton& spec : kBarButtons) {
        auto button = ZNCustomButton::withImageBase(spec.image, spec.type);
        const float w = button->frame().width();
        // The formula gets the full bar width and the button's own width; the size stays as the
        // picture gave it.
        button->setFrame({{spec.x(width, w), spec.y}, button->frame().size});
        button->setTag(static_cast<int>(spec.type));
        // Pan is the one button here that stands for a mode. The others are not toggles, so
        // setToggleAndDetogleAllOthers can never select them.
        button->setToggle(spec.type == ToolbarButtonTypePan);
        button->setHidden(spec.hidden);
        button->setShowsTouchWhenHighlighted(spec.type != ToolbarButtonTypeOrganizer);
        button->setAutoresizingMask(spec.side == Side::Left ? ui::AutoresizingFlexibleRightMargin
                                                            : ui::AutoresizingFlexibleLeftMargin);
        button->setTooltip(std::string(spec.tip));
        button->setTooltipDirection(ToolTipDirectionBelow);
        ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(button, kTipKey);
        // A plain pointer is enough, since the handler is stored with the button; a shared one
        // would keep the button alive through itself.
        ZNCustomButton* raw = button.get();
        button->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { buttonClicked(*raw); }, ui::ControlEventTouchUpInside);
        _mainView->addSubview(button);
        _buttons.push_back(std::move(button));
    }

    // Lives in the container like the buttons, so a button's frame can be used for it without
    // conversion.
    _progressIndicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    _progressIndicator->setHidesWhenStopped(true);
    _progressIndicator->setHidden(true);
    _mainView->addSubview(_progressIndicator);

    // The strip with the arrow lies beneath the background, which covers it until the bar slides away.
    auto hidebar = pictureView("hidebar_top.png");
    const geom::Size hidebarSize = imageSize(*hidebar);
    hidebar->setFrame({{0, 58}, hidebarSize});
    // Only the y of 58 survives from the frame above; the x is taken from the background's centre.
    hidebar->setCenter({background->center().x, hidebar->center().y});
    hidebar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _mainView->insertSubviewBelow(hidebar, background.get());

    // Kept out of _buttons, so buttonForType and the selection code pass over it, and pointInside
    // has to test it separately.
    _hideToolbarButton = ZNCustomButton::create();
    _hideToolbarButton->setType(ToolbarButtonTypeHideToolbar);
    _hideToolbarButton->setTooltip(std::string("Hide Toolbar"));
    _hideToolbarButton->setAdjustsImageWhenHighlighted(false);
    _hideToolbarButton->setImage(ui::StretchableImage(ui::imageNamed("arrow_up.png")), ui::ControlStateNormal);
    const auto arrow = _hideToolbarButton->imageForState(ui::ControlStateNormal).image;
    const geom::Size arrowSize = arrow ? arrow->size() : geom::Size{};
    // The touch area is much larger than the arrow: a picture of 20 by 10 gives a button of 120 by
    // 40. The x is only a start, as the centre is aligned with the strip right after.
    _hideToolbarButton->setFrame(
        {hidebarSize.width / 2 - 3 * arrowSize.width, 45, 6 * arrowSize.width, 4 * arrowSize.height});
    _hideToolbarButton->setCenter({hidebar->center().x, _hideToolbarButton->center().y});
    _hideToolbarButton->setAutoresizingMask(kCentred);
    _hideToolbarButton->addTarget(
        this, [this](ui::Control&, const ui::Event*) { arrowPressed(); }, ui::ControlEventTouchUpInside);
    // Inserted directly above the strip, which keeps it below the background along with the strip.
    _mainView->insertSubviewAbove(_hideToolbarButton, hidebar.get());

    // A swipe down can only bring the bar back, and does nothing while the bar is out because
    // showToolbar returns at once; the tap works in both directions.
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& gesture) {
        if (gesture.state() == ui::GestureRecognizerStateRecognized) showToolbar();
    });
    swipe->setDirection(ui::SwipeDirectionDown);
    swipe->setDelegate(this);
    _hideToolbarButton->addGestureRecognizer(swipe);

    auto gloss = pictureView("toolbar_top_gloss.png");
    gloss->setFrame({0, 0, bounds().width(), bounds().height() + 20});
    gloss->setContentMode(ui::ContentMode::Center);
    gloss->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    // Added last, so it is drawn over all the other contents of the container.
    _mainView->addSubview(gloss);

    _observations.push_back(center.addObserver(ui::kScreenDidConnectNotification,
                                               [this](const base::Notification&) { updateExternalScreenButton(); }));
    _observations.push_back(center.addObserver(ui::kScreenDidDisconnectNotification, [this](const base::Notification&) {
        updateExternalScreenButton();
        // The display the picture was meant for is gone, and with it any picture the editor was making for it.
        if (!secondDisplayConnected()) endWaitingForExternalScreen();
    }));
    _observations.push_back(center.addObserver(editor::ExternalScreenImageDidFinishRendering,
                                               [this](const base::Notification&) { endWaitingForExternalScreen(); }));
    // Works for modes shown on the bottom bar too: their codes match no toggle button here, so pan
    // loses its selection.
    _observations.push_back(center.addObserver(ZNModeChangedNotification, [this](const base::Notification&) {
        setToggleAndDetogleAllOthers(ToolbarBottom::buttonTypeForMode(_state.mode()));
    }));

    // Sets the starting state, since a display connected before the bar was made sends no further
    // notification. It overrides the hidden value from the table.
    updateExternalScreenButton();
}

// The body runs before the members are destroyed, so the buttons and the indicator can still be
// used here.
ToolbarTop::~ToolbarTop() {
    _delegate = nullptr;
    // A bar that goes while it waits must not leave the application deaf to touches.
    endWaitingForExternalScreen();
}

std::shared_ptr<ui::View> ToolbarTop::view() { return std::static_pointer_cast<ui::View>(shared_from_this()); }

// Searches the table's buttons only and gives null for any other type, so callers must check the
// result.
ZNCustomButton* ToolbarTop::buttonForType(int type) {
    for (const auto& button : _buttons) {
        if (static_cast<int>(button->type()) == type) return button.get();
    }
    return nullptr;
}

// The argument says which button is offered next, not what the canvas does now: true shows zoom in
// and hides zoom out. Setting both keeps exactly one visible in their shared place.
void ToolbarTop::shouldZoomIn(bool zoomIn) {
    if (ZNCustomButton* out = buttonForType(ToolbarButtonTypeZoomOut)) out->setHidden(zoomIn);
    if (ZNCustomButton* in = buttonForType(ToolbarButtonTypeZoomIn)) in->setHidden(!zoomIn);
}

void ToolbarTop::fadeIn(bool in) {
    const float alpha = in ? 1.0f : 0.0f;
    // Skips the animation when the bar already has the target value, so repeated calls cost
    // nothing.
    if (this->alpha() == alpha) return;
    ui::View::animateNamed("fadeSettings", 0.3, [this, alpha] { setAlpha(alpha); });
}

// Swaps the title for the progress bar in the same place; hideProgressBar undoes both steps, and
// neither resets the progress or message.
void ToolbarTop::showProgressBar() {
    _title->setHidden(true);
    _progressBar->setHidden(false);
}

void ToolbarTop::hideProgressBar() {
    _title->setHidden(false);
    _progressBar->setHidden(true);
}

void ToolbarTop::updateProgress(float progress) {
    if (_progressBar) _progressBar->setProgress(progress);
}

void ToolbarTop::setTextMessage(const std::string& message) {
    if (_progressBar) _progressBar->setMessage(message);
}

// Needs the toggle mark as well as the type, so a plain button such as Share is never selected.
// _toggledButton changes only when a button matches and otherwise keeps its earlier value.
void ToolbarTop::setToggleAndDetogleAllOthers(std::uint32_t type) {
    for (const auto& button : _buttons) {
        const bool current = button->toggle() && button->type() == type;
        button->setSelected(current);
        if (current) _toggledButton = button.get();
    }
}

// _hidden is switched as the slide starts, not when it ends, so a second tap during the animation
// turns the bar around.
void ToolbarTop::arrowPressed() {
    if (_hidden) {
        showToolbar();
    } else {
        hideToolbar();
    }
}

// Moves the container only; the bar's own frame stays where it is, which is why pointInside has to
// convert its point.
void ToolbarTop::hideToolbar() {
    if (_hidden) return;
    _hidden = true;
    ui::View::animate(kSlideDuration, [this] {
        geom::Rect frame = _mainView->frame();
        frame.origin.y = -kSlideDistance;
        _mainView->setFrame(frame);
        // Adds half a turn to the present transform so the arrow points down. The early return
        // above stops a second call from adding another half turn.
        _hideToolbarButton->setTransform(_hideToolbarButton->transform().rotated(std::numbers::pi));
    });
}

void ToolbarTop::showToolbar() {
    if (!_hidden) return;
    _hidden = false;
    ui::View::animate(kSlideDuration, [this] {
        geom::Rect frame = _mainView->frame();
        frame.origin.y = 0;
        _mainView->setFrame(frame);
        // Resets to the identity instead of turning back, so no rounding error builds up over many
        // slides.
        _hideToolbarButton->setTransform(geom::AffineTransform::identity());
    });
}

bool ToolbarTop::pointInside(geom::Point p, const ui::Event*) const {
    // Brings the point into the container's coordinates so the test follows the slide. If the
    // container stood at y = -50, a touch at y = 10 would be compared as y = 60. Points are not
    // limited to the bar's bounds, so the lower row and the arrow are reached as well.
    const geom::Point q = _mainView->convertPointFromView(p, this);
    if (_hideToolbarButton->frame().contains(q)) return true;
    // Hidden buttons are skipped, and the background does not count, so a touch between the
    // buttons is not claimed by the bar.
    for (const auto& button : _buttons) {
        if (!button->isHidden() && button->frame().contains(q)) return true;
    }
    return false;
}

// The bar's own changes come before the delegate call. For the external screen this means the wait
// has already begun if the finishing notification is posted during that call, and it can then be
// ended properly.
void ToolbarTop::buttonClicked(ZNCustomButton& button) {
    if (button.toggle()) setToggleAndDetogleAllOthers(button.type());
    switch (button.type()) {
        case ToolbarButtonTypeExternalScreen:
            beginWaitingForExternalScreen(button);
            break;
        case ToolbarButtonTypeZoomOut:
            // After a tap on zoom out the next step offered is zoom in, and the reverse for the
            // case below.
            shouldZoomIn(true);
            break;
        case ToolbarButtonTypeZoomIn:
            shouldZoomIn(false);
            break;
        default:
            break;
    }
    if (_delegate) _delegate->toolbarButtonClicked(button);
}

void ToolbarTop::beginWaitingForExternalScreen(ZNCustomButton& button) {
    button.setEnabled(false);
    // Fits the spinner inside the button with 5 points free on each side: a button 50 by 50 at
    // (588, 6) gives a spinner 40 by 40 at (593, 11).
    _progressIndicator->setFrame(button.frame().insetBy(5, 5));
    _progressIndicator->setHidden(false);
    _progressIndicator->startAnimating();
    // The application is told to ignore touches once per wait; a second begin without its own end
    // would leave them blocked.
    if (_waitingForExternalScreen) return;
    _waitingForExternalScreen = true;
    if (ui::Application* application = ui::Application::shared()) application->beginIgnoringInteractionEvents();
}

// May be called at any time, also without a wait: enabling the button and stopping the spinner are
// harmless to repeat, and the flag guards the rest.
void ToolbarTop::endWaitingForExternalScreen() {
    if (ZNCustomButton* button = buttonForType(ToolbarButtonTypeExternalScreen)) button->setEnabled(true);
    if (_progressIndicator) {
        _progressIndicator->stopAnimating();
        _progressIndicator->setHidden(true);
    }
    // Only the block this bar began is ended, so a notification without a tap leaves anyone else's alone.
    if (!_waitingForExternalScreen) return;
    _waitingForExternalScreen = false;
    if (ui::Application* application = ui::Application::shared()) application->endIgnoringInteractionEvents();
}

void ToolbarTop::updateExternalScreenButton() {
    // Finds the button by the tag that the constructor set from its type, and compares the
    // connected screens afresh each time.
    if (ui::View* button = _mainView->viewWithTag(ToolbarButtonTypeExternalScreen)) {
        button->setHidden(!secondDisplayConnected());
    }
}

}  // namespace skemo
