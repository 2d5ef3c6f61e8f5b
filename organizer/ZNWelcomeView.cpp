/*
 * Shows the welcome card over the launch picture and hands on to the next stage. viewDidLoad
 * builds the card above the screen, turns both options on and slides it down. A click on a box is
 * written at once, to the shared state or the user defaults, so OK has nothing to save. OK slides
 * the card away, and the delegate is told to continue only when that animation is over. _yPos, the
 * card's resting height, is set by placeForOrientation before slideDown or a rotation uses it.
 */
#include "organizer/ZNWelcomeView.h"

#include "model/MainObject.h"
#include "platform/foundation/AppSettings.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"

namespace skemo {

namespace {

std::shared_ptr<ZNCustomButton> pictureButton(const char* normal, const char* high, geom::Point at) {
    auto button = ZNCustomButton::create();
    auto picture = ui::imageNamed(normal);
    button->setImage(ui::StretchableImage(picture), ui::ControlStateNormal);
    button->setImage(ui::StretchableImage(ui::imageNamed(high)), ui::ControlStateHighlighted);
    // The normal picture sets the size; when it is missing the button has none.
    button->setFrame({at, picture ? picture->size() : geom::Size{}});
    return button;
}

}  // namespace

// Both are kept as references and must outlive this object.
ZNWelcomeView::ZNWelcomeView(MainObject& state, base::UserDefaults& defaults) : _state(state), _defaults(defaults) {}

std::shared_ptr<ui::ViewController> ZNWelcomeView::viewController() {
    return std::static_pointer_cast<ui::ViewController>(shared_from_this());
}

void ZNWelcomeView::placeForOrientation(bool landscape) {
    // Only recorded here; the caller moves the card. _background must exist by now.
    _yPos = landscape ? -150 : 0;
    _background->setImage(std::shared_ptr<const gfx::Image>(
        ui::imageNamed(landscape ? "Default-Landscape.png" : "Default-Portrait.png")));
}

void ZNWelcomeView::viewDidLoad() {
    const ui::Application* application = ui::Application::shared();
    const bool landscape = application != nullptr && ui::isLandscape(application->orientation());

    _mainView = ui::View::create(view()->bounds());
    _mainView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    // Set before the card is placed, since its x comes from this width: a card 600 wide gets (1024
    // - 600) / 2 = 212.
    if (landscape) _mainView->setFrame({0, -768, 1024, 768});
    _background = std::make_shared<ui::ImageView>(view()->bounds());
    placeForOrientation(landscape);
    _background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _background->setUserInteractionEnabled(true);
    view()->addSubview(_background);
    auto veil = ui::View::create({0, 0, 768, 1024});
    veil->setBackgroundColor(gfx::Color::grey(0.0f, 0.5f));
    veil->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(veil);

    auto cardPicture = ui::imageNamed("Welcome.png");
    const geom::Size card = cardPicture ? cardPicture->size() : geom::Size{};
    auto cardView = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(cardPicture));
    cardView->setFrame({(_mainView->bounds().size.width - card.width) / 2, 0, card.width, card.height});
    cardView->setUserInteractionEnabled(true);
    _mainView->addSubview(cardView);

    _edition = pictureButton("iphone.png", "iphone.png", {475, 430});
    _edition->addTarget(
        this, [this](ui::Control&, const ui::Event*) { goToAppStore(); }, ui::ControlEventTouchUpInside);
    cardView->addSubview(_edition);

    for (int tag : {0, 1}) {
        auto box = pictureButton("checkbox.png", "checkbox_high.png", {85, tag == 0 ? 655.0f : 705.0f});
        box->setImage(ui::StretchableImage(ui::imageNamed("checkbox_high.png")), ui::ControlStateSelected);
        // Widened to 400 so that a tap to the right of the box picture counts as well.
        box->setFrame({box->frame().origin, {400, box->frame().size.height}});
        box->setToggle(true);
        box->setTag(tag);
        box->setAdjustsImageWhenHighlighted(false);
        box->setContentHorizontalAlignment(ui::Button::ContentHorizontalAlignment::Left);
        box->setSelected(true);
        // A raw pointer, because a box holding a shared pointer to itself in its own handler would
        // never be freed.
        ZNCustomButton* raw = box.get();
        box->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { buttonClicked(*raw); }, ui::ControlEventTouchUpInside);
        cardView->addSubview(box);
        (tag == 0 ? _tipsBox : _demoBox) = box;
    }
    // The two ticked boxes: quick tips on and the demo asked for.
    _state.setShowToolTips(true);
    // Written before any click, so pressing OK straight away keeps both on. buttonClicked flips
    // the tips flag, which therefore has to start out equal to its ticked box.
    _defaults.setBool(true, kShowDemo);

    _ok = pictureButton("ok.png", "ok_high.png", {490, 740});
    _ok->addTarget(
        this, [this](ui::Control&, const ui::Event*) { slideUp(); }, ui::ControlEventTouchUpInside);
    cardView->addSubview(_ok);

    geom::Rect above = _mainView->frame();
    // Puts the whole view just above the top edge, where slideDown starts.
    above.origin.y = -above.size.height;
    _mainView->setFrame(above);
    view()->addSubview(_mainView);
    slideDown();
}

void ZNWelcomeView::buttonClicked(ZNCustomButton& box) {
    box.setSelected(!box.isSelected());
    if (box.tag() == 1) _defaults.setBool(box.isSelected(), kShowDemo);
    if (box.tag() == 0) _state.setShowToolTips(!_state.showToolTips());
}

void ZNWelcomeView::slideDown() {
    ui::View::animateNamed("slide", kSlideDuration, [this] {
        geom::Rect f = _mainView->frame();
        f.origin.y = static_cast<float>(_yPos);
        _mainView->setFrame(f);
    });
}

void ZNWelcomeView::slideUp() {
    // Weak, so that the completion neither keeps the controller alive nor calls it once it has
    // gone.
    std::weak_ptr<ZNWelcomeView> weak = std::static_pointer_cast<ZNWelcomeView>(viewController());
    ui::View::animateNamed(
        "slide", kSlideDuration,
        [this] {
            geom::Rect f = _mainView->frame();
            // Goes 50 past its own height: a view 768 high ends at -818.
            f.origin.y = -50.0f - f.size.height;
            _mainView->setFrame(f);
        },
        [weak](bool) {
            if (auto alive = weak.lock()) alive->continueForward();
        });
}

void ZNWelcomeView::continueForward() {
    if (_delegate != nullptr) _delegate->continueToStage();
}

void ZNWelcomeView::goToAppStore() {
    ui::Application::openWebAddress(base::AppSettings::string("OtherEditionStoreURL", "https://skemo.example/store"));
}

void ZNWelcomeView::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double) {
    // Uses the orientation passed in, since this runs before the rotation.
    placeForOrientation(ui::isLandscape(orientation));
    geom::Rect f = _mainView->frame();
    // Only y is set; the flexible side margins see to x.
    f.origin.y = static_cast<float>(_yPos);
    _mainView->setFrame(f);
}

}  // namespace skemo
