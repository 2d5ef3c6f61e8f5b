#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace skemo {

class ZNThumbnailView;

// The organizer as a tile sees it. A tile calls nothing while it has no delegate.
class ZNThumbnailDelegate {
public:
    virtual ~ZNThumbnailDelegate() = default;
    virtual void notePressed(ZNThumbnailView& tile) = 0;
    virtual bool shouldRenameItem(ZNThumbnailView& tile) = 0;
    virtual void handleNoteRename(ZNThumbnailView& tile) = 0;
    virtual void createFakeThumbnail(ZNThumbnailView& tile) = 0;
    virtual void moveFakeThumbnail(ZNThumbnailView& tile) = 0;
    virtual void deleteNoteViaPan(ZNThumbnailView& tile) = 0;
    virtual void copyNoteViaPan(ZNThumbnailView& tile) = 0;
    virtual void removeFakeThumbnail() = 0;
    // The organizer's mode (0 normal, 1 creating, 2 duplicate, 3 delete) and whether the dragged copy lies over its
    // Delete or Duplicate button.
    virtual int organizerState() const = 0;
    virtual bool trashOverlap() const = 0;
    virtual bool copyOverlap() const = 0;
};

// One document in the organizer's grid: a 210 x 210 card with the document's name, creation date and time in a
// header band and its thumbnail below. Taps, a tap on the header (rename) and a drag begun by a short press go to
// the delegate; a tile selected for deletion fades.
class ZNThumbnailView : public ui::View,
                        public base::KeyValueSource,
                        public base::KeyValueWriter,
                        private ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kUntitledName = "Untitled Document";
    static constexpr double kDragPressDuration = 0.2;
    static constexpr double kFadeDuration = 0.2;

    explicit ZNThumbnailView(const geom::Rect& frame = {0, 0, 210, 210});
    ~ZNThumbnailView() override;
    std::string className() const override { return "ZNThumbnailView"; }

    ZNThumbnailDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNThumbnailDelegate* delegate) { _delegate = delegate; }
    const std::string& docID() const { return _docID; }
    void setDocID(const std::string& ID);
    const std::optional<base::Date>& date() const { return _date; }
    void setDate(std::optional<base::Date> date) { _date = date; }
    int position() const { return _position; }
    void setPosition(int position) { _position = position; }
    int docTag() const { return _docTag; }
    // Announced to observers of "docTag" on observable().
    void setDocTag(int tag);
    bool selected() const { return _selected; }
    // Fades to half when selected, back when not, from wherever a running fade is.
    void setSelected(bool selected);

    ui::ImageView& thumbImage() const { return *_thumbImage; }
    ui::Label& lblDate() const { return *_lblDate; }
    ui::Label& lblTime() const { return *_lblTime; }
    ui::Label& nameLabel() const { return *_nameLabel; }
    ui::View& header() const { return *_header; }
    base::Observable& observable() { return _announcer; }

    // -1, 0 or 1 as this tile's date is earlier than, equal to or later than the other's.
    int compareByDate(const ZNThumbnailView& other) const;
    // The name a document's ID shows: "Untitled Document" for a name the store generated.
    static std::string shownName(const std::string& ID);
    std::string description() const;

    base::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const base::Value& value, std::string_view key) override;

private:
    void handleTapGesture(ui::GestureRecognizer& recognizer);
    void handleHeaderTap(ui::GestureRecognizer& recognizer);
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void handlePanGesture(ui::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                        ui::GestureRecognizer& other) override;

    ZNThumbnailDelegate* _delegate = nullptr;
    std::string _docID;
    std::optional<base::Date> _date;
    int _position = -1;
    int _docTag = -1;
    bool _selected = false;
    bool _dragArmed = false;
    geom::Point _dragStartCentre{};
    std::shared_ptr<ui::ImageView> _background;
    std::shared_ptr<ui::ImageView> _thumbImage;
    std::shared_ptr<ui::View> _header;
    std::shared_ptr<ui::Label> _lblDate, _lblTime, _nameLabel;
    std::shared_ptr<ui::TapGestureRecognizer> _tap, _headerTap;
    std::shared_ptr<ui::LongPressGestureRecognizer> _longPress;
    std::shared_ptr<ui::PanGestureRecognizer> _pan;
    // Tells observers of the tile's keys; it answers reads through the tile.
    class Announcer : public base::Observable {
    public:
        explicit Announcer(const ZNThumbnailView& owner) : _owner(owner) {}
        std::string className() const override { return "ZNThumbnailView"; }
        base::Value valueForKey(std::string_view key) const override { return _owner.valueForKey(key); }

    private:
        const ZNThumbnailView& _owner;
    };
    Announcer _announcer{*this};
};

}  // namespace skemo
