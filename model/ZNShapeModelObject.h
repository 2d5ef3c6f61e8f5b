#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/ZNFontDialogItemDelegate.h"
#include "model/ZNMutablePath.h"
#include "model/ZNPaletteDialogItemDelegate.h"
#include "model/ZNPencilDialogItemDelegate.h"
#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/UndoManager.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"
#include "platform/persistence/ManagedObject.h"
#include "recognition/core/ZNPointsArray.h"

namespace store {
class ManagedObjectModel;
}

namespace skemo {

class ItemAttributeTable;
struct ItemAttribute;
class ItemDocument;
class MainObject;
class ZNItemConnection;
class ZNShapeGroup;
class ZNStyle;

// Posted with the item as its object when a hidden item becomes visible again.
inline constexpr const char* ItemHiddenStateChangeNotification = "ItemHiddenStateChangeNotification";

// The diagram item: the base of every item kind. Items are objects of the open document's store
// (ItemDocument::current()); they are made there with their creation undo registered, or loaded by the store and
// rebuilt by awakeFromFetch().
//
// The stored attributes are kept in typed fields and written through to the store's record of the object under
// their attribute names (storedValue / setStoredValue name them); what is derived from them (canvas outline,
// frames, colours as objects) is rebuilt, never stored. Every setter
// announces its key to change observers, ignores locked items where the rules say so and registers its inverse
// with the document's undo manager; a gesture started with startManipulation() makes one undo step of many
// changes.
class ZNShapeModelObject : public store::ManagedObject,
                           public base::Archivable,
                           public ZNPencilDialogItemDelegate,
                           public ZNPaletteDialogItemDelegate,
                           public ZNFontDialogItemDelegate {
public:
    // A bare object with no document, as the store makes one before it fills the stored attributes and calls
    // awakeFromFetch(). Everything else makes items through the create operations.
    ZNShapeModelObject();
    ~ZNShapeModelObject() override;

    static constexpr const char* entityName = "ZNShapeModelObject";
    // A label holds at most this many characters (a long paragraph); a longer one, which only a file from elsewhere
    // or a paste brings, is cut there as it is set or loaded. Laying a label out costs about its length squared
    // when it has nowhere to break its lines, so the bound keeps the worst label at a fraction of a second.
    static constexpr std::size_t maximumLabelLength = 1000;
    // The text cut after maximumLabelLength characters (never inside one).
    static std::optional<std::string> boundedLabel(std::optional<std::string> text);
    std::string className() const override { return entityName; }

    // ---- Creation
    // A new item of this class in the open document, with the drawing defaults of the application state and the
    // undo that deletes it again. Null when no document is open.
    static std::shared_ptr<ZNShapeModelObject> createWithPoints(const ZNPointsArray* points);
    // A new item of this class copied from any key-value source (another item, the recognition object or a
    // dictionary). Null when no document is open.
    static std::shared_ptr<ZNShapeModelObject> createWithObject(const base::KeyValueSource& source);
    // A new item of the same class made from this one.
    std::shared_ptr<ZNShapeModelObject> copy() const;

    // A bare object of one of the item classes, by class name; null for any other name. Archives and stores
    // make their objects through it, so a foreign class name never becomes an object.
    static std::shared_ptr<ZNShapeModelObject> makeObjectOfClass(std::string_view className);
    static bool isItemClass(std::string_view className);
    // The names of the item classes, for the allowed classes of a decoding call.
    static std::span<const std::string_view> itemClassNames();
    // Adds the entities of the item classes, with their attributes and the group relationship, to a store model.
    static void addEntities(store::ManagedObjectModel& model);
    // Registers the archived form of every item class with the unarchiver; safe to call again.
    static void registerArchivedClasses();

    // ---- Forms
    // The keys marked for the dictionary form, with "className" besides.
    virtual base::Dictionary dictionaryRepresentation() const;
    // Applies a dictionary form back without registering undo.
    virtual void applyPropertiesFromDictionary(const base::Dictionary& dictionary);
    // Every stored attribute of the item's entity, nil where it has no value: the archived form's "allAttributes".
    base::Dictionary allAttributes() const;
    // The archived form: every stored attribute under "allAttributes".
    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    // An item of the archived class made from an "allAttributes" dictionary; null when the class is not one of
    // the item classes or no document is open.
    static std::shared_ptr<ZNShapeModelObject> createFromAttributes(std::string_view className,
                                                                    const base::Dictionary& attributes);

    // ---- The attribute table (model/ItemAttributes.h): the base item's keys, and those of the item's class.
    static const ItemAttributeTable& classAttributes();
    virtual const ItemAttributeTable& attributeTable() const;

    // ---- Stored attributes, as the store reads and writes them
    const std::vector<std::string_view>& storedAttributeNames() const;
    base::Value storedValue(std::string_view name) const;
    void setStoredValue(const base::Value& value, std::string_view name);

    // ---- Loading
    // Rebuilds the run-time state from the stored attributes; each kind chains its own steps.
    void awakeFromFetch() override {}
    // Takes the stored attributes from the store's record into the fields.
    void pullStoredAttributes();
    void initFromFetch();
    void initPathFromFetch();
    void initPointsFromFetch();
    void setPoints(const std::optional<ZNPointsArray>& points);
    // The rebuild of the kinds with an outline: the stored outline or points, the stored forms, then the outline.
    void awakeWithOutline();

    // ---- Key-value access, through the attribute table. Unknown keys read as nil and are ignored when written;
    // nil written to a number is ignored, except where the table says it means zero.
    base::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const base::Value& value, std::string_view key) override;

    // ---- Geometry
    virtual void calculatePath() {}
    virtual void transformShape();
    virtual void transformWithScale(float scale, float rotation);
    virtual void transformWithScaleXY(float scaleX, float scaleY, float rotation);
    virtual void calcFrame();
    virtual void calcTextFrame();
    virtual bool hitTestForPoint(geom::Point point) const;
    virtual bool hitTestForRect(const geom::Rect& rect) const;

    // ---- Setters with their undo rules
    virtual void setPosition(geom::Point position);
    virtual void setScale(float scale);
    virtual void setScaleXY(geom::Point scaleXY);
    virtual void setRotation(float rotation);
    void setZPosition(float zPosition);
    virtual void setLocked(bool locked);
    void setLineWidth(float width) override;
    void setDashStyle(std::uint32_t dashStyle);
    void setFontSize(float size) override;
    void setTextAlignment(std::int32_t alignment) override;
    void setFontName(std::optional<std::string> name) override;
    void setInnerText(std::optional<std::string> text);
    void setFillColor(const gfx::Color& color) override;
    void setFillAlpha(float alpha);
    void setStrokeColor(const gfx::Color& color) override;
    void setTextColor(const gfx::Color& color) override;
    void setStyle(const std::shared_ptr<ZNStyle>& style);
    void mergeStyle(const std::shared_ptr<ZNStyle>& style);

    // ---- Gestures
    void startManipulation(std::string_view key);
    void stopManipulation(std::string_view key);
    bool isManipulating(std::string_view key) const { return _manipulated.find(key) != _manipulated.end(); }

    // ---- Flags
    virtual void setSelected(bool selected);
    virtual void setDeleted(bool deleted);
    void setHidden(bool hidden);
    bool shouldRender() const { return !_deleted && !_hidden; }
    bool selectable() const { return !_deleted && _selectable; }
    void setSelectable(bool selectable) { _selectable = selectable; }
    bool draggable() const { return _draggable; }
    void setDraggable(bool draggable) { _draggable = draggable; }
    void setTextHidden(bool hidden);
    void setSeqn(std::uint32_t seqn);
    void setID(std::uint32_t ID);
    void setInitalParams();

    // ---- Connections
    // Adds the connection unless one between the same two items (either way round) is listed; the listed one
    // ends up under "connection" in userInfo. False for a null connection, one that is not a connection, or when
    // one was already listed.
    bool addConnection(const std::shared_ptr<ZNShapeModelObject>& connection, base::Dictionary* userInfo);
    void removeConnection(const ZNShapeModelObject* connection);
    virtual void updateConnections();
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& connections() const { return _connections; }

    // ---- Readers
    std::uint32_t ID() const { return _ID; }
    std::uint32_t seqn() const { return _seqn; }
    std::uint32_t shapeType() const { return _shapeType; }
    bool closed() const { return _closed; }
    geom::Point position() const { return _position; }
    float scale() const { return _scale; }
    geom::Point scaleXY() const { return _scaleXY; }
    float rotation() const { return _rotation; }
    float zPosition() const { return _zPosition; }
    // Kinds that gather their width from elsewhere (groups) answer their own.
    float lineWidth() const override { return _lineWidth; }
    std::uint32_t dashStyle() const { return _dashStyle; }
    gfx::Color fillColor() const override { return _fillColor; }
    gfx::Color strokeColor() const override { return _strokeColor; }
    gfx::Color textColor() const override { return _textColor; }
    // The fill opacity: the enabled fill gradient's alpha, else the fill colour's.
    float fillAlpha() const;
    const std::optional<std::string>& innerText() const { return _innerText; }
    std::optional<std::string> fontName() const override { return _fontName; }
    float fontSize() const override { return _fontSize; }
    std::int32_t textAlignment() const override { return _textAlignment; }
    const std::shared_ptr<ZNStyle>& style() const { return _style; }
    const std::optional<ZNPointsArray>& points() const { return _points; }
    const std::optional<ZNMutablePath>& mutablePath() const { return _mutablePath; }
    const std::optional<gfx::Path>& originalPath() const { return _originalPath; }
    const std::optional<gfx::Path>& path() const { return _path; }
    const geom::Rect& frame() const { return _frame; }
    const geom::Rect& textFrame() const { return _textFrame; }
    geom::Size textSize() const { return _textSize; }
    float textRotation() const { return _textRotation; }
    bool textHidden() const { return _textHidden; }
    bool textRotatesWithShape() const { return _textRotatesWithShape; }
    bool selected() const { return _selected; }
    bool locked() const { return _locked; }
    bool deleted() const { return _deleted; }
    bool hidden() const { return _hidden; }
    bool loading() const { return _loading; }
    gfx::Color backupTextColor() const { return _backupTextColor; }
    geom::Point initPosition() const { return _initPosition; }
    float initScale() const { return _initScale; }
    float initRotation() const { return _initRotation; }
    const std::optional<std::string>& positionAsString() const { return _positionAsString; }
    const std::optional<std::string>& fillColorString() const { return _fillColorString; }
    const std::optional<std::string>& strokeColorString() const { return _strokeColorString; }
    const std::optional<base::Array>& geometry() const { return _geometry; }
    std::shared_ptr<ZNShapeGroup> containingGroup() const { return _containingGroup.lock(); }
    void setContainingGroup(const std::shared_ptr<ZNShapeGroup>& group) { _containingGroup = group; }
    bool isInGroup() const { return !_containingGroup.expired(); }
    const std::shared_ptr<base::UndoManager>& currentUndo() const { return _currentUndo; }
    std::shared_ptr<ItemDocument> document() const { return _document.lock(); }

protected:
    // When a new item is saved with its document: not by itself, when the document saves every change, or always.
    enum class CreationCommit { None, IfAutoCommit, Always };

    // Has the open document make an object of the kind's entity and gives it the defaults. The creation ends with
    // finishCreation(), which writes the item to its store record once.
    template <typename Kind>
    static std::shared_ptr<Kind> newItem(const ZNPointsArray* points) {
        auto item = std::dynamic_pointer_cast<Kind>(newObjectOfClass(Kind::entityName));
        if (!item) return nullptr;
        item->initWithPoints(points);
        return item;
    }
    // A new item made from its points alone, written to the store.
    template <typename Kind>
    static std::shared_ptr<Kind> newItemWithPoints(const ZNPointsArray* points) {
        auto item = newItem<Kind>(points);
        if (item) item->finishCreation(CreationCommit::None);
        return item;
    }
    // A bare object of the class made by the open document; null when none is open or it cannot make one.
    static std::shared_ptr<ZNShapeModelObject> newObjectOfClass(std::string_view className);
    // A new item of the class copied from the source: the defaults, the copy's reads, then one write to the store
    // and the save the kind asks for after a copy.
    static std::shared_ptr<ZNShapeModelObject> newCopyOfClass(std::string_view className,
                                                              const base::KeyValueSource& source);
    template <typename Kind>
    static std::shared_ptr<Kind> newCopy(const base::KeyValueSource& source) {
        return std::static_pointer_cast<Kind>(newCopyOfClass(Kind::entityName, source));
    }

    // Gives an object just made by the open document the defaults and registers the undo of its creation.
    void initWithPoints(const ZNPointsArray* points);
    // The copy constructor's reads; kinds chain their own after the base's.
    virtual void initWithObject(const base::KeyValueSource& source);

    // Reads a key through its record.
    base::Value read(const ItemAttribute& attribute) const;
    // The copy's and the apply's pass over one class's own keys, each through its setter. A copy writes nil only
    // to the keys it clears; an apply never writes nil.
    void copyKeys(const ItemAttributeTable& table, const base::KeyValueSource& source);
    void applyKeys(const ItemAttributeTable& table, const base::Dictionary& dictionary);
    // Writes the field of a stored attribute through to the store's record (nothing for an object of no store).
    void persist(std::string_view name);
    void persistAll();
    // Registers `call` with the document's undo manager, run on this item if it still exists when undone.
    void registerUndo(std::function<void(ZNShapeModelObject&)> call);
    void registerUndoNamed(std::string_view actionName, std::function<void(ZNShapeModelObject&)> call);
    std::shared_ptr<ZNShapeModelObject> self();
    // The end of every creation: the fields are written to the store record, all at once, and the document is
    // saved as asked.
    void finishCreation(CreationCommit commit);
    // The save that follows a copy of the kind: none for the item itself.
    virtual CreationCommit copyCommit() const { return CreationCommit::None; }
    // Whether a gesture runs on any of the keys.
    bool gestureOn(std::initializer_list<std::string_view> keys) const;
    // The canvas outline from the local one, uniformly scaled or per axis.
    void rebuildPath(const geom::AffineTransform& transform);
    static float wrapRotation(float rotation);
    // The local outline: the stored outline when the item has one, else the kind's own construction; then the
    // canvas outline and frame are rebuilt from it. With neither, the item keeps no outline.
    void useOutline(std::optional<gfx::Path> ownOutline);
    // Brackets a change with the will-change and did-change announcements of the key.
    void announce(std::string_view key, const std::function<void()>& change);
    MainObject& mainObj() const { return *_mainObj; }
    // The size the label needs in the item's font, wrapped to the width and cut at the canvas height.
    geom::Size measuredLabelSize(std::string_view label, float width) const;

    // Stored attributes.
    std::uint32_t _ID = 0;
    std::uint32_t _seqn = 0;
    std::uint32_t _shapeType = 0;
    bool _closed = false;
    std::optional<std::string> _positionAsString;
    float _scale = 1.0f;
    float _rotation = 0.0f;
    float _zPosition = 1.0f;
    float _lineWidth = 0.0f;
    std::uint32_t _dashStyle = 0;
    std::optional<std::string> _fillColorString;
    std::optional<std::string> _strokeColorString;
    gfx::Color _textColor;
    std::optional<std::string> _innerText;
    std::optional<std::string> _fontName;
    float _fontSize = 0.0f;
    std::int32_t _textAlignment = 0;
    std::shared_ptr<ZNStyle> _style;
    std::optional<base::Array> _geometry;
    // A keyed archive of an array of point texts, one per stroke point.
    std::optional<base::Data> _pointsData;
    std::weak_ptr<ZNShapeGroup> _containingGroup;
    bool _locked = false;

    // Run-time fields.
    geom::Point _position;
    geom::Point _scaleXY{1.0f, 1.0f};
    gfx::Color _fillColor;
    gfx::Color _strokeColor;
    float _fillAlpha = 1.0f;
    std::optional<ZNPointsArray> _points;
    std::optional<ZNMutablePath> _mutablePath;
    std::optional<gfx::Path> _originalPath;
    std::optional<gfx::Path> _path;
    geom::Rect _frame;
    geom::Rect _textFrame;
    geom::Size _textSize;
    float _textRotation = 0.0f;
    bool _textHidden = false;
    std::vector<std::shared_ptr<ZNShapeModelObject>> _connections;
    bool _selected = false;
    bool _deleted = false;
    bool _hidden = false;
    bool _selectable = true;
    bool _draggable = true;
    std::map<std::string, base::Value, std::less<>> _manipulated;
    std::shared_ptr<base::UndoManager> _currentUndo;
    std::weak_ptr<ItemDocument> _document;
    MainObject* _mainObj;
    gfx::Color _backupTextColor;
    geom::Point _initPosition;
    float _initScale = 1.0f;
    float _initRotation = 0.0f;
    bool _loading = false;
    bool _textRotatesWithShape = false;
    // While an item is being made its setters write nothing to the store record; finishCreation() writes it whole.
    bool _creating = false;
};

using ZNShapeModelObjectPtr = std::shared_ptr<ZNShapeModelObject>;

}  // namespace skemo
