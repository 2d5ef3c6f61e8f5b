#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/ZNFontDialogItemDelegate.h"
#include "model/ZNPaletteDialogItemDelegate.h"
#include "model/ZNPencilDialogItemDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace skemo {

class MainObject;
class ZNCustomButton;
class ZNGradient;
class ZNShadow;
class ZNShapeConnectionModel;
class ZNShapeModelObject;
class ZNShapeSelectionDelegate;
class ZNStyle;

// Posted by the selection overlay on the main thread whenever items join, leave or are cleared out of the
// selection, with the array of selected items as its object.
inline constexpr const char* ZNSelectionChangedNotification = "ZNSelectionChangedNotification";

// The selection overlay: the ordered set of selected items, shown as a dashed box over the stage with command
// buttons in the corners of its visible part. It moves, scales and turns the selected items together (with grid
// and angle snapping), and stands in for the whole selection as the target of style settings: each style getter
// reads the first selected item, each setter writes the items its rule names, inside one renderer transaction so
// that the stage redraws once.
//
// The overlay's frame is in its superview's (the stage view's) coordinates and reaches kMargin points beyond the
// items' box on every side. Everything here runs on the main thread.
class ZNShapeSelection : public ui::View,
                         public base::KeyValueObserver,
                         public ZNPencilDialogItemDelegate,
                         public ZNPaletteDialogItemDelegate,
                         public ZNFontDialogItemDelegate {
public:
    using Items = std::vector<std::shared_ptr<ZNShapeModelObject>>;

    // How far the overlay reaches beyond the items' box on every side.
    static constexpr float kMargin = 22.0f;
    // The side of the corner buttons at full size and when little of the box is visible.
    static constexpr float kButtonSide = 44.0f;
    static constexpr float kMiniButtonSide = 26.4f;

    // The overlay works on the given application state and posts its announcements to the given centre.
    ZNShapeSelection(MainObject& mainObj, base::NotificationCenter& center);
    ~ZNShapeSelection() override;
    static std::shared_ptr<ZNShapeSelection> create(MainObject& mainObj, base::NotificationCenter& center);
    std::string className() const override { return "ZNShapeSelection"; }

    ZNShapeSelectionDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNShapeSelectionDelegate* delegate) { _delegate = delegate; }

    // ---- The selection set
    // The live list, in the order the items were selected; walk a copy when changing the selection meanwhile.
    const Items& selection() const { return _selection; }
    bool hasSelectedItems() const { return !_selection.empty(); }
    // Exactly one item selected.
    bool hasSelectedItem() const { return _selection.size() == 1; }
    unsigned countItemsOfType(std::uint32_t shapeType) const;
    // Every selected item locked (true for an empty selection).
    bool areAllLocked() const;
    // At least one selected item locked.
    bool locked() const;

    // Adds the items not selected yet, announces the selection, ends a recording and shows the overlay. Deleted
    // items are never selected. An empty list does nothing.
    void addToSelection(const Items& items);
    void addToSelection(const std::shared_ptr<ZNShapeModelObject>& item);
    // Makes the item (or the items, or nothing for null) the whole selection with one announcement; nothing
    // when the item is already the only one selected.
    void addSingleObjectToSelection(const std::shared_ptr<ZNShapeModelObject>& item);
    void addSingleObjectToSelection(const Items& items);
    void removeFromSelection(const std::shared_ptr<ZNShapeModelObject>& item);
    // Empties the selection; announces it only when there was something to empty.
    void clearSelection();

    // Recomputes the box, the centre and the buttons after the selected items changed.
    void updateSelection();
    // Re-routes the connections of every selected item.
    void updateConnections();

    // ---- Moving, scaling, rotating (canvas points and radians, each step since the last call)
    void initializePosition();
    void setTranslation(geom::Point step);
    // Scaling keeps no state between steps, so this does nothing; it is here so that every gesture has a start.
    void initializeScale() {}
    void setScale(float factor);
    void initializeRotation();
    void setRotation(float angle);
    // Snapping is on unless switched off for one programmatic move.
    void disableSnapping() { _snapping = false; }
    void enableSnapping() { _snapping = true; }
    // Brackets a continuous change of the key on every unlocked selected item, so that the whole gesture records
    // one undo step per item.
    void startManipulationForKey(std::string_view key);
    void stopManipulationForKey(std::string_view key);

    // ---- Hit tests
    using ui::View::hitTest;
    // Whether the point (in the superview's coordinates) lies in the items' box; false while hidden.
    bool hitTest(geom::Point point) const;
    // Whether any selected item's own hit test accepts the point (in canvas coordinates).
    bool hitTestFor(geom::Point point) const;
    // Touches land inside the bounds and on any button, even where one reaches outside them.
    bool pointInside(geom::Point point, const ui::Event* event) const override;

    // ---- Style proxies: read the first selected item, write the items each rule names.
    std::shared_ptr<ZNStyle> style() const;
    void setStyle(const std::shared_ptr<ZNStyle>& style);
    void setFillGradient(const std::shared_ptr<ZNGradient>& gradient);
    void setFillShadow(const std::shared_ptr<ZNShadow>& shadow);
    void setTextShadow(const std::shared_ptr<ZNShadow>& shadow);
    gfx::Color strokeColor() const override;
    void setStrokeColor(const gfx::Color& color) override;
    float lineWidth() const override;
    void setLineWidth(float width) override;
    std::uint32_t dashStyle() const;
    void setDashStyle(std::uint32_t dashStyle);
    gfx::Color fillColor() const override;
    void setFillColor(const gfx::Color& color) override;
    float fillAlpha() const;
    void setFillAlpha(float alpha);
    std::optional<std::string> fontName() const override;
    void setFontName(std::optional<std::string> name) override;
    float fontSize() const override;
    void setFontSize(float size) override;
    gfx::Color textColor() const override;
    void setTextColor(const gfx::Color& color) override;
    // The opacity of each selected item's own stroke or text colour, so that items of different colours keep them.
    void setStrokeAlpha(float alpha);
    void setTextAlpha(float alpha);
    std::int32_t textAlignment() const override;
    void setTextAlignment(std::int32_t alignment) override;
    void setLocked(bool locked);
    std::uint32_t connectionStyle() const;
    void setConnectionStyle(std::uint32_t style);
    float filletRadius() const;
    void setFilletRadius(float radius);
    std::uint32_t headArrowStyle() const;
    void setHeadArrowStyle(std::uint32_t style);
    std::uint32_t tailArrowStyle() const;
    void setTailArrowStyle(std::uint32_t style);
    void setConnectionInverted(bool inverted);
    // Gives every selected connection the opposite of its own inversion.
    void invertConnections();

    // Where the announced style setters are observed (fillColor, fontName, fontSize, textColor, textAlignment,
    // locked, the connection keys and connectionInverted): each announces its key around the change.
    base::Observable& observable() { return _announcer; }

    // ---- Commands
    void buttonPressed(ZNCustomButton& button);
    void recordButtonPressed();
    // Sizes the record button's level bar from the state's last input level and redraws the button.
    void updateVolumeBar();

    // ---- The buttons and their state, for the controller and tests
    ZNCustomButton& deleteButton() const { return *_btnDelete; }
    ZNCustomButton& copyButton() const { return *_btnCopy; }
    ZNCustomButton& settingsButton() const { return *_btnSettings; }
    ZNCustomButton& recordButton() const { return *_btnRecord; }
    ZNCustomButton& stopButton() const { return *_btnStop; }
    ZNCustomButton& pickerButton() const { return *_btnPicker; }
    ZNCustomButton& invertButton() const { return *_btnInvert; }
    bool miniState() const { return _miniState; }
    geom::Point selectionCenter() const { return _selectionCenter; }

    // ---- Drawing
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;
    void setFrame(const geom::Rect& frame) override;

    // Changes of the state's mode and of a selected item's deleted flag.
    void observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                            void* context) override;

private:
    class Announcer : public base::Observable {
    public:
        explicit Announcer(const ZNShapeSelection& owner) : _owner(owner) {}
        std::string className() const override { return "ZNShapeSelection"; }
        base::Value valueForKey(std::string_view key) const override;

    private:
        const ZNShapeSelection& _owner;
    };

    void makeButtons();
    void updateSelectionButtons();
    void layoutButtons();
    // Empties the list without announcing it, inside a renderer transaction of its own unless one is open.
    void emptySelection();
    void announceSelection();
    // Takes the fill or text shadow off every unlocked selected item that has one.
    void removeShadows(bool text);
    void stopRecordingIfRunning();
    void hideVolumeBar();
    void setRecordButtonIdle(bool idle);
    // Appends an item with its selected flag and the watch on its deletion; false when it cannot join.
    bool append(const std::shared_ptr<ZNShapeModelObject>& item);
    void forget(const ZNShapeModelObject& item);
    // The centre of the union of the selected draggable items' frames (a group's frame of selectable and
    // draggable members in place of its own), in canvas coordinates; nothing when none of them is draggable.
    std::optional<geom::Point> draggableCenter() const;
    // The selected connections.
    std::vector<ZNShapeConnectionModel*> connections() const;
    const ZNShapeModelObject* first() const { return _selection.empty() ? nullptr : _selection.front().get(); }
    // Runs the change with the key announced around it on the overlay.
    template <typename Change>
    void announced(std::string_view key, Change&& change);
    // Writes every selected connection under the announced key in one transaction, then refreshes the box;
    // nothing at all without a selection.
    template <typename Change>
    void changeConnections(std::string_view key, Change&& change);

    MainObject& _mainObj;
    base::NotificationCenter& _center;
    ZNShapeSelectionDelegate* _delegate = nullptr;
    gfx::Color _strokeColor;
    Items _selection;
    std::shared_ptr<ZNCustomButton> _btnDelete, _btnCopy, _btnSettings, _btnRecord, _btnStop, _btnPicker;
    bool _snapping = true;
    std::shared_ptr<ZNCustomButton> _btnInvert;
    bool _miniState = false;
    geom::Point _selectionCenter;
    float _initRotation = 0.0f;
    float _realRotation = 0.0f;
    geom::Point _realPosition;
    Announcer _announcer{*this};
    // The observations end with the selection: the mode, the audio level, and each selected item's deletion.
    base::Connection _modeObservation;
    base::Connection _meterObservation;
    std::unordered_map<const ZNShapeModelObject*, base::Connection> _deletedObservations;
};

}  // namespace skemo
