/*
 * Runs the rename dialog as one long-lived overlay that is shown and hidden, not rebuilt.
 * showDialogForThumbnail fills the field and the tile copy, raises the keyboard and starts the
 * flight; the keyboard notification centres the row in the space left, and text changes recolour
 * the field. Done, the return key and a tap with a good name lead to handleDone, which closes the
 * dialog only after the delegate reports success. The copy's docID carries the old ID throughout,
 * since the real tile is held weakly and may go. _dismissing is raised around resignFirstResponder
 * so that a refused name cannot hold the keyboard.
 */
#include "organizer/ZNDocumentRenameView.h"

#include "model/document/DocumentNames.h"
#include "organizer/ZNThumbnailView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"

namespace skemo {

namespace {

const gfx::Color& invalidRed() {
    static const gfx::Color red = gfx::Color::rgb(0xD3 / 255.0f, 0x1A / 255.0f, 0x2C / 255.0f);
    return red;
}

}  // namespace

ZNDocumentRenameView::ZNDocumentRenameView(const geom::Rect& frame) : ui::View(frame) {
    const float w = frame.size.width;
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setBackgroundColor(gfx::Color::grey(0.0f, 0.6f));

    // A tap anywhere on the dimmed screen ends the rename, the centre area's own tap the same.
    auto back = ui::View::create(bounds());
    back->setBackgroundColor(gfx::Color::clear());
    back->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The handler takes a raw this: shared_from_this is not usable inside a constructor, and a
    // shared pointer held here would keep the view alive through its own child.
    _backTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { handleTap(); });
    _backTap->setDelegate(this);
    back->addGestureRecognizer(_backTap);
    addSubview(back);

    auto barPicture = ui::imageNamed("toolbar_top.png");
    _topBar = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(barPicture));
    _topBar->setFrame({0, 0, w, barPicture ? barPicture->size().height : 0.0f});
    _topBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    _topBar->setUserInteractionEnabled(true);
    auto titlePicture = ui::imageNamed("title_rename.png");
    auto title = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(titlePicture));
    const geom::Size titleSize = titlePicture ? titlePicture->size() : geom::Size{};
    title->setFrame({(w - titleSize.width) / 2, 6, titleSize.width, titleSize.height});
    title->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    _topBar->addSubview(title);
    auto donePicture = ui::imageNamed("done~ipad.png");
    const geom::Size doneSize = donePicture ? donePicture->size() : geom::Size{};
    _done = ui::Button::create({w - doneSize.width - 5, 5, doneSize.width, doneSize.height});
    _done->setImage(ui::StretchableImage(donePicture), ui::ControlStateNormal);
    _done->setImage(ui::StretchableImage(ui::imageNamed("done_high.png")), ui::ControlStateHighlighted);
    _done->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    _done->addTarget(
        this, [this](ui::Control&, const ui::Event*) { handleDone(); }, ui::ControlEventTouchUpInside);
    _topBar->addSubview(_done);

    _centreArea = ui::View::create({0, 100, w, kTileSize});
    _centreArea->setBackgroundColor(gfx::Color::clear());
    _centreArea->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _centreTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { handleTap(); });
    _centreTap->setDelegate(this);
    _centreArea->addGestureRecognizer(_centreTap);
    addSubview(_centreArea);

    // The copy has no delegate, so touches on it do nothing of their own and fall to the centre area's tap.
    _tileCopy = std::make_shared<ZNThumbnailView>(geom::Rect{35, 0, kTileSize, kTileSize});
    _centreArea->addSubview(_tileCopy);

    const float x = kTileSize + 70;
    const float centreHeight = _centreArea->bounds().size.height;
    // The row is margin 35, tile 210, gap 35, field, margin 35. For a width of 768 the field
    // starts at 280 and is 768 - 280 - 35 = 453 wide; its y is 105 - 20 = 85.
    _nameField = ui::TextField::create({x, centreHeight / 2 - 20, _centreArea->bounds().size.width - x - 35, 40});
    _nameField->setFont(text::Font::named("Helvetica", 25));
    _nameField->setBackgroundColor(gfx::Color::white());
    _nameField->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _nameField->setClearButtonMode(ui::TextFieldViewMode::Always);
    _nameField->setAdjustsFontSizeToFitWidth(true);
    _nameField->setBorderStyle(ui::TextBorderStyle::None);
    _nameField->layer().setBorderColor(gfx::Color::grey(0.5f));
    _nameField->layer().setBorderWidth(2);
    _nameField->layer().setCornerRadius(_nameField->frame().size.height / 2);
    _nameField->setPlaceholder(kPlaceholder);
    _nameField->setClipsToBounds(true);
    _nameField->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    _nameField->setReturnKeyType(ui::ReturnKeyType::Done);
    auto margin = ui::View::create({0, 0, 10, 20});
    margin->setBackgroundColor(gfx::Color::clear());
    _nameField->setLeftView(margin);
    _nameField->setLeftViewMode(ui::TextFieldViewMode::Always);
    _nameField->setDelegate(this);
    _centreArea->addSubview(_nameField);

    // Added last so that the bar lies above the centre area and the tile copy flies under it.
    addSubview(_topBar);

    // Hidden until the first rename.
    setAlpha(0.0f);
    // hide() tests the alpha and keyboardWillShow tests this flag, so a keyboard raised for
    // another field leaves the idle dialog's layout alone.
    setHidden(true);

    base::NotificationCenter& centre = base::NotificationCenter::defaultCenter();
    _keyboardObserver = centre.addObserver(ui::kKeyboardWillShowNotification, [this](const base::Notification& n) {
        keyboardWillShow(ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey));
    });
    _textObserver = centre.addObserver(
        ui::kTextFieldTextDidChangeNotification, [this](const base::Notification&) { validateInputCallback(); },
        base::Value(std::static_pointer_cast<base::Object>(_nameField)));
}

// The observers captured this, so they are cut off before the members go. The field is shared and
// could outlive the view, so its pointer back is cleared too.
ZNDocumentRenameView::~ZNDocumentRenameView() {
    _keyboardObserver.disconnect();
    _textObserver.disconnect();
    _delegate = nullptr;
    _nameField->setDelegate(nullptr);
}

// Empty text has to be caught by the callers: handleDone, handleTap and textFieldShouldReturn test
// for it themselves.
bool ZNDocumentRenameView::validateInputWithString(std::string_view text) { return followsNameRule(text); }

// A view's centre is given in its superview's coordinates, so the conversion starts from the
// superview and not from the tile.
geom::Point ZNDocumentRenameView::centreOf(const ZNThumbnailView& tile) const {
    return _centreArea->convertPointFromView(tile.center(), tile.superview());
}

void ZNDocumentRenameView::showDialogForThumbnail(ZNThumbnailView& tile) {
    SKEMO_ASSERT_MAIN_THREAD();
    _currentTile = std::static_pointer_cast<ZNThumbnailView>(tile.shared_from_this());
    _nameField->setText(tile.docID());
    // Run by hand so that red left from an earlier refused name is cleared.
    validateInputCallback();
    if (superview() != nullptr) superview()->bringSubviewToFront(this);
    setAlpha(0.0f);
    // Shown before the field takes focus: keyboardWillShow returns early for a hidden view, and
    // the centre area would then stay where it was.
    setHidden(false);
    _nameField->setAlpha(0.0f);
    // The keyboard comes up first, so that the centre area has moved above it before the copy's start is taken:
    // the copy then starts exactly over the tile.
    _nameField->becomeFirstResponder();
    const geom::Point start = centreOf(tile);
    const geom::Point target{_tileCopy->bounds().size.width / 2 + 35, _tileCopy->bounds().size.height / 2};
    _tileCopy->setCenter(start);
    _tileCopy->thumbImage().setImage(tile.thumbImage().image());
    _tileCopy->lblDate().setText(tile.lblDate().text());
    _tileCopy->lblTime().setText(tile.lblTime().text());
    // handleDone reads the old ID from the copy, so a rename can still go ahead when the tile has
    // gone.
    _tileCopy->setDocID(tile.docID());

    // The completion runs 0.4 s later and must not touch this if the view has been destroyed
    // meanwhile.
    std::weak_ptr<base::Object> weak = weak_from_this();
    ui::View::animateNamed(
        "renameShow", kFlyDuration,
        [this, target] {
            setAlpha(1.0f);
            _tileCopy->setCenter(target);
        },
        [this, weak](bool) {
            if (weak.expired()) return;
            // Selecting all lets the first key typed replace the old name. The field fades in only
            // after the copy has landed.
            _nameField->selectAll();
            ui::View::animateNamed("renameField", kFieldFadeDuration, [this] { _nameField->setAlpha(1.0f); });
        });
}

void ZNDocumentRenameView::hide() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (alpha() <= 0.0f) return;
    auto tile = _currentTile.lock();
    // The tile may have moved (or gone) while the dialog was up: the copy flies to where it is now.
    const geom::Point target = tile ? centreOf(*tile) : _tileCopy->center();
    _currentTile.reset();
    std::weak_ptr<base::Object> weak = weak_from_this();
    ui::View::animateNamed(
        "renameHide", kFlyDuration,
        [this, target] {
            setAlpha(0.0f);
            _tileCopy->setCenter(target);
        },
        [this, weak](bool) {
            // A rename begun again before the fade ended keeps the dialog shown.
            if (!weak.expired() && alpha() <= 0.0f) setHidden(true);
        });
}

// Empty or refused text leaves the dialog as it is, with no message. An unchanged name still goes
// to the delegate, whose answer decides.
void ZNDocumentRenameView::handleDone() {
    SKEMO_ASSERT_MAIN_THREAD();
    const std::string text = _nameField->text();
    if (text.empty() || !validateInputWithString(text)) return;
    if (_delegate != nullptr && _delegate->renameDocumentWithID(_tileCopy->docID(), text)) {
        _dismissing = true;
        _nameField->resignFirstResponder();
        _dismissing = false;
        hide();
        return;
    }
    // The dialog and its text stay up behind the warning, so the name can be corrected.
    ui::AlertView::create(kWarningTitle, kWarningMessage, nullptr, std::string("OK"))->show();
}

void ZNDocumentRenameView::validateInputCallback() {
    const bool valid = validateInputWithString(_nameField->text());
    _nameField->setBackgroundColor(valid ? gfx::Color::white() : invalidRed());
    _nameField->setTextColor(valid ? gfx::Color::black() : gfx::Color::white());
}

void ZNDocumentRenameView::keyboardWillShow(const geom::Rect& keyboardInScreen) {
    if (keyboardInScreen.isNull() || isHidden()) return;
    // The notification gives the frame in screen coordinates; the sums below need it in this
    // view's own.
    const geom::Rect keyboard = convertRectFromView(keyboardInScreen, nullptr);
    const float top = _topBar->frame().size.height - 9;
    const float height = bounds().size.height;
    geom::Point c = _centreArea->center();
    // Centres the area between the bar and the keyboard. With a bar 53 high, a view 1024 high and
    // a keyboard of 264, top is 44 and the centre is 44 + (1024 - 44 - 264) / 2 = 402.
    c.y = top + (height - top - keyboard.size.height) / 2;
    _centreArea->setCenter(c);
}

// A tap outside the field accepts a good name just as Done does, so it can also end in the warning
// with the dialog still up.
void ZNDocumentRenameView::handleTap() {
    const std::string text = _nameField->text();
    if (!text.empty() && validateInputWithString(text)) {
        handleDone();
        return;
    }
    // An empty or refused name cancels the rename.
    _dismissing = true;
    _nameField->resignFirstResponder();
    _dismissing = false;
    hide();
}

bool ZNDocumentRenameView::textFieldShouldReturn(ui::TextField& field) {
    if (field.text().empty()) return false;
    handleDone();
    return true;
}

// While the user types, a refused name keeps the focus in the field; the flag overrides that when
// the dialog itself closes.
bool ZNDocumentRenameView::textFieldShouldEndEditing(ui::TextField& field) {
    return _dismissing || validateInputWithString(field.text());
}

bool ZNDocumentRenameView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    // Touches in the field are the field's own: they place the caret or clear the text.
    return !_nameField->bounds().contains(touch.locationInView(_nameField.get()));
}

}  // namespace skemo
