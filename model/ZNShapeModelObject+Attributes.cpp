// The item's attribute table: every key of the base item with what takes part in it, and the key-value reads and
// writes, the stored values and the forms that are made from it.

#include "model/ColorObject.h"
#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNStyle.h"

namespace skemo {

using base::Value;

namespace {

// Class names for the archived columns that hold objects, textColor and style. The geometry column
// is archived too but names no classes.
constexpr std::string_view kColorClasses[] = {"Color"};
constexpr std::string_view kStyleClasses[] = {"ZNStyle", "ZNGradient", "ZNShadow", "Color"};

}  // namespace

// Each entry ties a key to up to four functions. The get function reads the run-time value and set
// writes through the item's setter; load and store move the raw field to and from its stored form.
// An entry without set cannot be written by key, and one without get is read through load. The
// uses flags decide which of copy, dictionary form and apply pass through the key, and how a nil
// written by key is treated.
const ItemAttributeTable& ZNShapeModelObject::classAttributes() {
    using A = ItemAttribute;
    using T = store::AttributeType;
    using Item = ZNShapeModelObject;
    // The usual case: the key goes into copies, into the dictionary form and back from it. Entries
    // that differ spell out their flags, such as mutablePath, which is only copied, and points,
    // which is only in the dictionary form.
    constexpr auto copied = A::Copied | A::InDictionary | A::Applied;

    // In the order in which a copy reads its keys and an apply takes them back; each setter runs with its rules.
    // The stored attributes' columns keep the order of the stores already written.
    static constexpr ItemAttribute kOwn[] = {
        {.name = ItemKey::position,
         .uses = copied,
         .get = [](const Item& i) { return pointValue(i._position); },
         .set =
             [](Item& i, const Value& v) {
                 // A value that does not hold a point leaves the item where it is instead of
                 // moving it to the origin. The position has no column of its own;
                 // positionAsString is its stored form.
                 if (const auto p = pointFromValue(v)) i.setPosition(*p);
             }},
        {.name = ItemKey::rotation,
         .uses = copied,
         .column = 6,
         .type = T::Float,
         .set = [](Item& i, const Value& v) { i.setRotation(v.floatValue()); },
         .load = [](const Item& i) { return Value(i._rotation); },
         .store = [](Item& i, const Value& v) { i._rotation = v.floatValue(); }},
        {.name = ItemKey::scale,
         .uses = copied,
         .column = 5,
         .type = T::Float,
         .set = [](Item& i, const Value& v) { i.setScale(v.floatValue()); },
         .load = [](const Item& i) { return Value(i._scale); },
         .store = [](Item& i, const Value& v) { i._scale = v.floatValue(1.0f); }},
        {.name = ItemKey::zPosition,
         .uses = copied,
         .shows = ItemKeyShows::WholeItem,
         .column = 7,
         .type = T::Float,
         .set = [](Item& i, const Value& v) { i.setZPosition(v.floatValue()); },
         .load = [](const Item& i) { return Value(i._zPosition); },
         .store = [](Item& i, const Value& v) { i._zPosition = v.floatValue(1.0f); }},
        {.name = ItemKey::closed,
         .uses = copied,
         .column = 3,
         .type = T::Bool,
         .set =
             [](Item& i, const Value& v) {
                 // The field is written directly, so the entry has to persist it itself. The
                 // outline is not rebuilt here: a free curve looks at the flag the next time
                 // calculatePath runs.
                 i._closed = v.boolValue();
                 i.persist(ItemKey::closed);
             },
         .load = [](const Item& i) { return Value(i._closed); },
         .store = [](Item& i, const Value& v) { i._closed = v.boolValue(); }},
        {.name = ItemKey::shapeType,
         .uses = copied,
         .column = 2,
         .type = T::UInt32,
         .set =
             [](Item& i, const Value& v) {
                 // Changes the number alone; the outline and the class of the item stay as they
                 // are.
                 i._shapeType = unsignedValue(v);
                 i.persist(ItemKey::shapeType);
             },
         .load = [](const Item& i) { return Value(i._shapeType); },
         .store = [](Item& i, const Value& v) { i._shapeType = unsignedValue(v); }},
        // Kinds that gather their width from elsewhere (groups) answer their own when it is read by key.
        {.name = ItemKey::lineWidth,
         .uses = copied,
         .column = 8,
         .type = T::Float,
         .get = [](const Item& i) { return Value(i.lineWidth()); },
         .set = [](Item& i, const Value& v) { i.setLineWidth(v.floatValue()); },
         .load = [](const Item& i) { return Value(i._lineWidth); },
         .store = [](Item& i, const Value& v) { i._lineWidth = v.floatValue(); }},
        // A copy takes the fill after everything else, once it knows the opacity to keep.
        {.name = ItemKey::fillColor,
         .uses = A::InDictionary | A::Applied | A::NilClears,
         .shows = ItemKeyShows::WholeItem,
         .get = [](const Item& i) { return ColorObject::value(i._fillColor); },
         .set = [](Item& i, const Value& v) { i.setFillColor(ColorObject::color(v)); }},
        {.name = ItemKey::strokeColor,
         .uses = copied | A::NilClears,
         .shows = ItemKeyShows::WholeItem,
         .get = [](const Item& i) { return ColorObject::value(i._strokeColor); },
         .set = [](Item& i, const Value& v) { i.setStrokeColor(ColorObject::color(v)); }},
        {.name = ItemKey::innerText,
         .uses = copied | A::NilClears,
         .column = 13,
         .type = T::String,
         .set = [](Item& i, const Value& v) { i.setInnerText(optionalString(v)); },
         .load = [](const Item& i) { return textValue(i._innerText); },
         .store = [](Item& i, const Value& v) { i._innerText = boundedLabel(optionalString(v)); }},
        {.name = ItemKey::textColor,
         .uses = copied | A::NilClears,
         .shows = ItemKeyShows::Label,
         .column = 12,
         .type = T::Archived,
         .archivedClasses = kColorClasses,
         .set = [](Item& i, const Value& v) { i.setTextColor(ColorObject::color(v)); },
         .load = [](const Item& i) { return ColorObject::value(i._textColor); },
         .store = [](Item& i, const Value& v) { i._textColor = ColorObject::color(v); }},
        {.name = ItemKey::fontName,
         .uses = copied | A::NilClears,
         .shows = ItemKeyShows::Label,
         .column = 14,
         .type = T::String,
         .set = [](Item& i, const Value& v) { i.setFontName(optionalString(v)); },
         .load = [](const Item& i) { return textValue(i._fontName); },
         .store = [](Item& i, const Value& v) { i._fontName = optionalString(v); }},
        {.name = ItemKey::fontSize,
         .uses = copied,
         .shows = ItemKeyShows::Label,
         .column = 15,
         .type = T::Float,
         .set = [](Item& i, const Value& v) { i.setFontSize(v.floatValue()); },
         .load = [](const Item& i) { return Value(i._fontSize); },
         .store = [](Item& i, const Value& v) { i._fontSize = v.floatValue(); }},
        {.name = ItemKey::textAlignment,
         .uses = copied,
         .shows = ItemKeyShows::Label,
         .column = 16,
         .type = T::Int32,
         .set = [](Item& i, const Value& v) { i.setTextAlignment(signedValue(v)); },
         .load = [](const Item& i) { return Value(i._textAlignment); },
         .store = [](Item& i, const Value& v) { i._textAlignment = signedValue(v); }},
        // The one number that nil written by key resets, to the solid line.
        {.name = ItemKey::dashStyle,
         .uses = copied | A::NilIsZero,
         .shows = ItemKeyShows::WholeItem,
         .column = 9,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { i.setDashStyle(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(i._dashStyle); },
         .store = [](Item& i, const Value& v) { i._dashStyle = unsignedValue(v); }},
        {.name = ItemKey::ID,
         .uses = copied,
         .column = 0,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { i.setID(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(i._ID); },
         .store = [](Item& i, const Value& v) { i._ID = unsignedValue(v); }},
        // The outline travels in copies; the dictionary form carries the points instead.
        {.name = ItemKey::mutablePath,
         .uses = A::Copied | A::NilClears,
         .get = [](const Item& i) { return MutablePathObject::value(i._mutablePath); },
         .set = [](Item& i, const Value& v) { i._mutablePath = MutablePathObject::path(v); }},
        {.name = ItemKey::points,
         .uses = A::InDictionary | A::NilClears,
         .get = [](const Item& i) { return PointsArrayObject::value(i._points); },
         .set = [](Item& i, const Value& v) { i.setPoints(PointsArrayObject::points(v)); }},
        {.name = ItemKey::seqn,
         .uses = copied,
         .column = 1,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { i.setSeqn(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(i._seqn); },
         .store = [](Item& i, const Value& v) { i._seqn = unsignedValue(v); }},

        // Keys that no copy or form goes through.
        {.name = ItemKey::scaleXY,
         .get = [](const Item& i) { return pointValue(i._scaleXY); },
         .set =
             [](Item& i, const Value& v) {
                 // As with the position, a value without a point is ignored, so both factors stay
                 // as they were.
                 if (const auto p = pointFromValue(v)) i.setScaleXY(*p);
             }},
        {.name = ItemKey::fillAlpha,
         .get = [](const Item& i) { return Value(i.fillAlpha()); },
         .set = [](Item& i, const Value& v) { i.setFillAlpha(v.floatValue()); }},
        // A copy takes the style on its own, after the fill.
        {.name = ItemKey::style,
         .uses = A::NilClears,
         .shows = ItemKeyShows::WholeItem,
         .column = 17,
         .type = T::Archived,
         .archivedClasses = kStyleClasses,
         .set =
             [](Item& i, const Value& v) {
                 if (const auto style = v.asObject<ZNStyle>()) i.setStyle(style);
             },
         .load = [](const Item& i) { return i._style ? Value(i._style) : Value(); },
         .store = [](Item& i, const Value& v) { i._style = v.asObject<ZNStyle>(); }},
        {.name = ItemKey::selected,
         .get = [](const Item& i) { return Value(i._selected); },
         .set = [](Item& i, const Value& v) { i.setSelected(v.boolValue()); }},
        {.name = ItemKey::locked,
         .shows = ItemKeyShows::WholeItem,
         .column = 20,
         .type = T::Bool,
         .set = [](Item& i, const Value& v) { i.setLocked(v.boolValue()); },
         .load = [](const Item& i) { return Value(i._locked); },
         .store = [](Item& i, const Value& v) { i._locked = v.boolValue(); }},
        {.name = ItemKey::deleted,
         .shows = ItemKeyShows::WholeItem,
         .get = [](const Item& i) { return Value(i._deleted); },
         .set = [](Item& i, const Value& v) { i.setDeleted(v.boolValue()); }},
        {.name = ItemKey::hidden,
         .get = [](const Item& i) { return Value(i._hidden); },
         .set = [](Item& i, const Value& v) { i.setHidden(v.boolValue()); }},
        {.name = ItemKey::frame,
         .shows = ItemKeyShows::ChangedArea,
         .get = [](const Item& i) { return rectValue(i._frame); }},
        {.name = ItemKey::textFrame,
         .shows = ItemKeyShows::ChangedArea,
         .get = [](const Item& i) { return rectValue(i._textFrame); }},

        // The stored forms of run-time values; read by key, they give the stored form.
        {.name = ItemKey::positionAsString,
         .column = 4,
         .type = T::String,
         .load = [](const Item& i) { return textValue(i._positionAsString); },
         .store = [](Item& i, const Value& v) { i._positionAsString = optionalString(v); }},
        {.name = ItemKey::fillColorString,
         .column = 10,
         .type = T::String,
         .load = [](const Item& i) { return textValue(i._fillColorString); },
         .store = [](Item& i, const Value& v) { i._fillColorString = optionalString(v); }},
        {.name = ItemKey::strokeColorString,
         .column = 11,
         .type = T::String,
         .load = [](const Item& i) { return textValue(i._strokeColorString); },
         .store = [](Item& i, const Value& v) { i._strokeColorString = optionalString(v); }},
        {.name = ItemKey::geometry,
         .column = 18,
         .type = T::Archived,
         .load = [](const Item& i) { return i._geometry ? Value(*i._geometry) : Value(); },
         .store =
             [](Item& i, const Value& v) {
                 // Anything but an array clears the geometry, and load then gives nil for it. This
                 // way a value of the wrong type read from the store does not leave an earlier
                 // geometry behind.
                 i._geometry = v.isArray() ? std::optional<base::Array>(*v.asArray()) : std::nullopt;
             }},
        {.name = ItemKey::pointsData,
         .column = 19,
         .type = T::Binary,
         .load = [](const Item& i) { return i._pointsData ? Value(*i._pointsData) : Value(); },
         .store =
             [](Item& i, const Value& v) {
                 // The same rule as for the geometry: a value that is not binary data leaves the
                 // item without stored points.
                 i._pointsData = v.isData() ? std::optional<base::Data>(*v.asData()) : std::nullopt;
             }},
    };
    // The root of the chain, so it gets no parent table. The tables of the ellipse and the group
    // pass this one as their parent, and since it is a local static it is built when they first
    // ask for it, whatever the order in which the source files are initialised.
    static const ItemAttributeTable table(kOwn);
    return table;
}

// Virtual, so the functions below work with the table of the item's real kind: reading the key a
// on an ellipse finds the entry in the ellipse's own list, although valueForKey is written here.
const ItemAttributeTable& ZNShapeModelObject::attributeTable() const { return classAttributes(); }

// ---- Reads and writes through the table

Value ZNShapeModelObject::read(const ItemAttribute& attribute) const {
    // The run-time value goes before the stored one. For a group whose members have line widths 2
    // and 6, get answers 6, while load would give the group's own _lineWidth. Keys such as
    // fillColorString have no get and so give their stored form.
    if (attribute.get) return attribute.get(*this);
    if (attribute.load) return attribute.load(*this);
    return {};
}

Value ZNShapeModelObject::valueForKey(std::string_view key) const {
    const ItemAttribute* attribute = attributeTable().find(key);
    // An unknown key gives nil, the same answer as a known key with an empty value, so a caller
    // cannot tell the two apart from the result.
    return attribute ? read(*attribute) : Value();
}

void ZNShapeModelObject::setValueForKey(const Value& value, std::string_view key) {
    const ItemAttribute* attribute = attributeTable().find(key);
    // Unknown keys and keys without a setter, such as frame or positionAsString, are ignored
    // without an error.
    if (!attribute || !attribute->set) return;
    // Nil reaches the setter only where the entry says what it means. Writing nil to innerText
    // clears the label and to dashStyle resets the number, but nil for fontSize is dropped,
    // because the conversion would turn it into a size nobody asked for.
    if (value.isNil() && !attribute->has(ItemAttribute::NilClears) && !attribute->has(ItemAttribute::NilIsZero)) return;
    attribute->set(*this, value);
}

const std::vector<std::string_view>& ZNShapeModelObject::storedAttributeNames() const {
    return attributeTable().storedNames();
}

Value ZNShapeModelObject::storedValue(std::string_view name) const {
    const ItemAttribute* attribute = attributeTable().find(name);
    // Goes to load directly rather than through read, so the store gets the raw field even where a
    // key also has a get, as lineWidth does. A key that is not stored gives nil.
    return attribute && attribute->stored() ? attribute->load(*this) : Value();
}

void ZNShapeModelObject::setStoredValue(const Value& value, std::string_view name) {
    const ItemAttribute* attribute = attributeTable().find(name);
    // Writes the field without the setter, so none of the setter's rules or side effects apply.
    // For a group this matters: setRotation would refuse the value when locked and would otherwise
    // turn the members, while store just restores the number.
    if (attribute && attribute->stored()) attribute->store(*this, value);
}

base::Dictionary ZNShapeModelObject::allAttributes() const {
    base::Dictionary attributes;
    for (const ItemAttribute* attribute : attributeTable().stored()) {
        // Takes the raw stored form, unlike dictionaryRepresentation below, which takes run-time
        // values. Empty attributes are entered as nil rather than left out.
        attributes.emplace(std::string(attribute->name), attribute->load(*this));
    }
    return attributes;
}

base::Dictionary ZNShapeModelObject::dictionaryRepresentation() const {
    base::Dictionary dictionary;
    for (const ItemAttribute* attribute : attributeTable().dictionary()) {
        // Nil values are entered here too; applyKeys passes over them when the dictionary is read
        // back.
        dictionary.emplace(std::string(attribute->name), read(*attribute));
    }
    // The kind is not an entry of the table, so it is added separately. The name comes from the
    // virtual className, which gives an ellipse or a group its own name.
    dictionary.emplace(ItemKey::className, Value(className()));
    return dictionary;
}

void ZNShapeModelObject::copyKeys(const ItemAttributeTable& table, const base::KeyValueSource& source) {
    // Covers the own entries of the table passed in, not those of its parent, so a kind with
    // further copied keys needs a call for its own table as well. The entries run in table order.
    for (const ItemAttribute* attribute : table.ownCopied()) {
        const Value value = source.valueForKey(attribute->name);
        // A key the source lacks leaves the new item's initial value alone, unless nil is a
        // meaningful value for it, as for strokeColor. NilIsZero does not count here: a nil
        // dashStyle is skipped in a copy, although setValueForKey would pass it on.
        if (value.isNil() && !attribute->has(ItemAttribute::NilClears)) continue;
        if (attribute->set) attribute->set(*this, value);
    }
}

void ZNShapeModelObject::applyKeys(const ItemAttributeTable& table, const base::Dictionary& dictionary) {
    // The loop follows the table and not the dictionary, so the setters run in a fixed order, and
    // entries the table does not know, such as the class name, have no effect.
    for (const ItemAttribute* attribute : table.ownApplied()) {
        const auto found = dictionary.find(attribute->name);
        // Missing and nil are treated alike, even for keys marked NilClears: a dictionary without
        // innerText, or with nil for it, leaves the present label in place.
        if (found != dictionary.end() && !found->second.isNil() && attribute->set) attribute->set(*this, found->second);
    }
}

void ZNShapeModelObject::pullStoredAttributes() {
    // An item without a store entity keeps its fields; otherwise the loop below would have no
    // stored values to fill them from.
    if (!entity()) return;
    for (const ItemAttribute* attribute : attributeTable().stored()) {
        // Goes through store and not set, so loading runs no setter. An empty column still reaches
        // the field: scale and zPosition then fall back to 1. A scale of 0 would make the ratio in
        // ZNShapeGroup::setScale divide by zero.
        attribute->store(*this, primitiveValueForKey(attribute->name));
    }
    // Becomes null when the item belongs to no group or the related object is not one.
    _containingGroup = std::dynamic_pointer_cast<ZNShapeGroup>(relatedObject(ItemKey::containingGroup));
}

void ZNShapeModelObject::persist(std::string_view name) {
    // The name has to be a stored key, since storedValue gives nil for others and that nil would
    // be written. During creation single changes are held back, and without an entity there is
    // nothing to write to.
    if (entity() && !_creating) setPrimitiveValueForKey(storedValue(name), name);
}

void ZNShapeModelObject::persistAll() {
    if (!entity()) return;
    // Unlike persist, this does not look at _creating, so it can write the whole set of stored
    // values while the item is still being created.
    for (const ItemAttribute* attribute : attributeTable().stored()) {
        setPrimitiveValueForKey(attribute->load(*this), attribute->name);
    }
}

}  // namespace skemo
