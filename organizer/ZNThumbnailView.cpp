/*
 * Draws one document tile and turns touches on it into delegate calls. A tap outside the header
 * presses the note; a tap on the header asks the delegate whether to rename. A drag needs two
 * recognizers: the long press sets _dragArmed, and only then may the pan begin, move the tile and
 * end in a delete, a copy or neither. The tile returns to its starting centre before the delegate
 * hears of the outcome. Setting the tag is announced through an inner observable that reads values
 * back from the tile.
 */
#include "organizer/ZNThumbnailView.h"

#include <cstdio>

#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace skemo {

namespace {

constexpr const char* kDocTagKey = "docTag";

// Names the store makes itself: "Document_" and the date, with "-N" for copies, in any case.
const std::regex& generatedName() {
    // Kept static so that the pattern is compiled once. At least one character must follow the
    // underscore: "document_12-3" matches, "Document_" and "Document_12a" do not.
    static const std::regex pattern("^Document_[0-9()_-]+$", std::regex::icase);
    return pattern;
}

std::shared_ptr<ui::Label> headerLabel(const geom::Rect& frame, const std::string& text, const gfx::Color& color,
                                       const char* font, float size) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setTextColor(color);
    label->setFont(text::Font::named(font, size));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

ZNThumbnailView::ZNThumbnailView(const geom::Rect& frame) : ui::View(frame) {
    const float w = frame.size.width, h = frame.size.height;
    auto card = ui::imageNamed("note_bg.png");
    _background = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(card));
    // The card keeps its picture's size and starts 15 left of and 14 above the tile, so clipping
    // the tile would cut its rim.
    _background->setFrame({{-15, -14}, card ? card->size() : geom::Size{}});
    addSubview(_background);

    _thumbImage = std::make_shared<ui::ImageView>(geom::Rect{0, 44, w, h - 44});
    _thumbImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    _thumbImage->setClipsToBounds(true);
    _thumbImage->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                     ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                     ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    addSubview(_thumbImage);

    _header = ui::View::create({0, 2, w, 44});
    _header->setBackgroundColor(gfx::Color::clear());
    const gfx::Color faint = gfx::Color::rgb(188 / 255.0f, 190 / 255.0f, 192 / 255.0f);
    // Placeholders: setDate stores the date alone, and the text of both labels is set through
    // lblDate() and lblTime().
    _lblDate = headerLabel({27, 20, 65, 20}, "0000-00-00", faint, "Helvetica", 12);
    _lblTime = headerLabel({154, 20, 35, 20}, "00:00", faint, "Helvetica", 12);
    _nameLabel = headerLabel({16, 4, w - 32, 20}, kUntitledName, gfx::Color::rgb(65 / 255.0f, 64 / 255.0f, 66 / 255.0f),
                             "Architects Daughter", 13);
    _nameLabel->setTextAlignment(ui::TextAlignment::Center);
    _nameLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    _header->addSubview(_lblDate);
    _header->addSubview(_lblTime);
    _header->addSubview(_nameLabel);
    addSubview(_header);
    setExclusiveTouch(true);

    _tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { handleTapGesture(r); });
    _tap->setDelegate(this);
    addGestureRecognizer(_tap);
    // Needs no delegate: it sits on the header view, and the tile's own tap turns down touches
    // there.
    _headerTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { handleHeaderTap(r); });
    _header->addGestureRecognizer(_headerTap);
    _longPress =
        std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& r) { handleLongPress(r); });
    _longPress->setMinimumPressDuration(kDragPressDuration);
    _longPress->setDelegate(this);
    addGestureRecognizer(_longPress);
    _pan = std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& r) { handlePanGesture(r); });
    _pan->setDelegate(this);
    addGestureRecognizer(_pan);
}

ZNThumbnailView::~ZNThumbnailView() { _delegate = nullptr; }

// The whole ID must match, so a user's own name of that form shows as untitled too.
std::string ZNThumbnailView::shownName(const std::string& ID) {
    return std::regex_match(ID, generatedName()) ? std::string(kUntitledName) : ID;
}

void ZNThumbnailView::setDocID(const std::string& ID) {
    if (ID == _docID) return;
    _docID = ID;
    _nameLabel->setText(shownName(ID));
}

// The value changes between the two calls so that an observer can read the old one before and the
// new one after. Setting the same tag again is announced as well.
void ZNThumbnailView::setDocTag(int tag) {
    _announcer.willChangeValueForKey(kDocTagKey);
    _docTag = tag;
    _announcer.didChangeValueForKey(kDocTagKey);
}

void ZNThumbnailView::setSelected(bool selected) {
    _selected = selected;
    // Starting from what is shown makes a quick reversal turn back from where the fade is.
    layer().setOpacity(layer().presentationOpacity());
    // Done only after the shown opacity was copied: reversed at 0.7 on the way to 0.5, the new
    // fade starts at 0.7.
    layer().removeAnimationForKey("opacity");
    ui::View::animateNamed("selectTile", kFadeDuration, [this, selected] { setAlpha(selected ? 0.5f : 1.0f); });
}

// A tile without a date counts as 0, the reference date itself: it comes before one dated 100 and
// after one dated -100.
int ZNThumbnailView::compareByDate(const ZNThumbnailView& other) const {
    const double mine = _date ? _date->secondsSinceReferenceDate : 0.0;
    const double theirs = other._date ? other._date->secondsSinceReferenceDate : 0.0;
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

std::string ZNThumbnailView::description() const {
    char text[64];
    std::snprintf(text, sizeof text, " position %d", _position);
    return "<ZNThumbnailView" + std::string(text) + " " + _docID + " date " +
           (_date ? std::to_string(static_cast<long long>(_date->unixTime())) : std::string("none")) +
           (_selected ? " selected>" : ">");
}

base::Value ZNThumbnailView::valueForKey(std::string_view key) const {
    if (key == kDocTagKey) return base::Value(static_cast<std::int64_t>(_docTag));
    if (key == "date") return _date ? base::Value(*_date) : base::Value();
    if (key == "docID") return base::Value(_docID);
    return {};
}

// Other keys are ignored. Going through setDocTag tells the observers.
void ZNThumbnailView::setValueForKey(const base::Value& value, std::string_view key) {
    if (key == kDocTagKey) setDocTag(static_cast<int>(value.integerValue()));
}

void ZNThumbnailView::handleTapGesture(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerStateRecognized || _delegate == nullptr) return;
    _delegate->notePressed(*this);
}

void ZNThumbnailView::handleHeaderTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerStateRecognized || _delegate == nullptr) return;
    if (_delegate->shouldRenameItem(*this)) {
        _delegate->handleNoteRename(*this);
    } else {
        // A declined rename falls back to a plain press, so the header still responds in that
        // case.
        _delegate->notePressed(*this);
    }
}

void ZNThumbnailView::handleLongPress(ui::GestureRecognizer& recognizer) {
    if (_delegate == nullptr) return;
    const int mode = _delegate->organizerState();
    // In duplicate and delete mode a press does not arm a drag.
    if (mode == 3 || mode == 2 || recognizer.state() == ui::GestureRecognizerState::Ended) return;
    _dragArmed = true;
}

void ZNThumbnailView::handlePanGesture(ui::GestureRecognizer& recognizer) {
    if (!_dragArmed || _delegate == nullptr) return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began:
            _dragStartCentre = center();
            _delegate->createFakeThumbnail(*this);
            break;
        case ui::GestureRecognizerState::Changed: {
            const geom::Point moved = pan.translationInView(superview());
            setCenter({center().x + moved.x, center().y + moved.y});
            // Clearing the translation makes the next one a step, not a total. Totals of 5 and
            // then 12 arrive as 5 and 7; without this the tile would move 17.
            pan.setTranslation({0, 0}, superview());
            _delegate->moveFakeThumbnail(*this);
            break;
        }
        case ui::GestureRecognizerState::Ended:
            // Over both buttons at once counts as over Delete.
            setCenter(_dragStartCentre);
            if (_delegate->trashOverlap()) {
                _delegate->deleteNoteViaPan(*this);
            } else if (_delegate->copyOverlap()) {
                _delegate->copyNoteViaPan(*this);
            } else {
                // Only a drop over neither button comes here; after a delete or copy the dragged
                // copy is left to the delegate.
                _delegate->removeFakeThumbnail();
            }
            // The next drag needs a new long press.
            _dragArmed = false;
            break;
        default:
            break;
    }
}

bool ZNThumbnailView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (&recognizer == _longPress.get()) return _delegate != nullptr;
    // Refusing an unarmed pan keeps the tile from following a plain swipe.
    if (&recognizer == _pan.get()) return _delegate != nullptr && _dragArmed;
    return true;
}

bool ZNThumbnailView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) {
    // A tap in the header band is the header's.
    if (&recognizer == _tap.get()) return !_header->frame().contains(touch.locationInView(this));
    return true;
}

bool ZNThumbnailView::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                                     ui::GestureRecognizer&) {
    // The pan has to start while the press is still held, which two exclusive recognizers would
    // not allow.
    return &recognizer == _longPress.get();
}

}  // namespace skemo
