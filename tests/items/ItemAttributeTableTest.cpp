// Every key of every item class through the store, a copy, the dictionary form and undo, driven by the attribute
// tables themselves: a key added to a table is walked without touching this file, unless it needs a sample value.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/geometry/GeometryStrings.h"
#include "tests/items/StoreDocument.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;
using base::Value;

namespace {

using ItemTableTest = ItemStoreTest;

// A style with the parts its archived form carries: a fill gradient and a fill shadow.
std::shared_ptr<ZNStyle> sampleStyle() {
    auto style = std::make_shared<ZNStyle>();
    auto gradient = std::make_shared<ZNGradient>(nullptr);
    gradient->setEnabled(true);
    style->setFillGradient(gradient);
    style->setFillShadow(std::make_shared<ZNShadow>());
    return style;
}

ZNMutablePath sampleOutline() {
    gfx::Path path;
    path.moveToPoint({-10, -10});
    path.addLineToPoint({10, -10});
    path.addLineToPoint({0, 10});
    path.closeSubpath();
    return ZNMutablePath(path);
}

ZNPointsArray samplePoints() { return ZNPointsArray(std::vector<geom::Point>{{-12, 4}, {3, -9}, {15, 6}}); }

// A value for a key, in the form key-value writes take, that differs from what a new item has.
std::optional<Value> keySample(std::string_view key) {
    static const std::map<std::string, Value, std::less<>> samples = {
        {ItemKey::position, pointValue({120, 80})},
        {ItemKey::rotation, Value(0.75f)},
        {ItemKey::scale, Value(1.5f)},
        {ItemKey::scaleXY, pointValue({1.5f, 2.0f})},
        {ItemKey::zPosition, Value(7.0f)},
        {ItemKey::closed, Value(true)},
        {ItemKey::shapeType, Value(4)},
        {ItemKey::lineWidth, Value(6.0f)},
        {ItemKey::fillColor, ColorObject::value(gfx::Color::rgb(0.2f, 0.4f, 0.6f))},
        {ItemKey::fillAlpha, Value(0.5f)},
        {ItemKey::strokeColor, ColorObject::value(gfx::Color::rgb(0.1f, 0.7f, 0.3f))},
        {ItemKey::innerText, Value("label")},
        {ItemKey::textColor, ColorObject::value(gfx::Color::rgb(0.9f, 0.1f, 0.1f))},
        {ItemKey::fontName, Value("Helvetica-Bold")},
        {ItemKey::fontSize, Value(22.0f)},
        {ItemKey::textAlignment, Value(2)},
        {ItemKey::dashStyle, Value(2)},
        {ItemKey::ID, Value(42)},
        {ItemKey::seqn, Value(9)},
        {ItemKey::mutablePath, MutablePathObject::value(sampleOutline())},
        {ItemKey::points, PointsArrayObject::value(samplePoints())},
        {ItemKey::style, Value(sampleStyle())},
        {ItemKey::selected, Value(true)},
        {ItemKey::locked, Value(true)},
        {ItemKey::deleted, Value(true)},
        {ItemKey::hidden, Value(true)},
        {ItemKey::obj1ID, Value(3)},
        {ItemKey::obj2ID, Value(4)},
        {ItemKey::connectionStyle, Value(2)},
        {ItemKey::headArrowStyle, Value(3)},
        {ItemKey::tailArrowStyle, Value(2)},
        {ItemKey::filletRadius, Value(12.0f)},
        {ItemKey::inverted, Value(true)},
        {ItemKey::connectionInverted, Value(true)},
    };
    const auto found = samples.find(key);
    if (found == samples.end()) return std::nullopt;
    return found->second;
}

// A value for a stored attribute, in the form the store keeps, that differs from what a new item has. Attributes
// stored under their key's name take the key's sample.
std::optional<Value> storedSample(std::string_view name, const ZNShapeModelObject& item) {
    static const std::map<std::string, Value, std::less<>> samples = {
        {ItemKey::positionAsString, Value("{120, 80}")},
        {ItemKey::fillColorString, Value("{0.2, 0.4, 0.6, 1}")},
        {ItemKey::strokeColorString, Value("{0.1, 0.7, 0.3, 1}")},
        {ItemKey::geometry, Value(*sampleOutline().arrayRepresentation())},
        {ItemKey::radius, Value(30.0f)},
        {ItemKey::a, Value(40.0f)},
        {ItemKey::b, Value(20.0f)},
        {ItemKey::rectAsString, Value("{{-10, -5}, {20, 10}}")},
    };
    // The kind is the item's own: loading rebuilds an item by it.
    if (name == ItemKey::shapeType) return Value(item.shapeType());
    if (name == ItemKey::closed) return Value(!item.closed());
    if (name == ItemKey::pointsData) {
        base::Array texts;
        // The points are kept in a named value: a loop over a temporary's member would read it after its end.
        const auto points = samplePoints();
        for (const geom::Point& p : points.points()) texts.emplace_back(geom::stringFromPoint(p));
        return Value(*base::KeyedArchiver::archivedDataWithRootObject(Value(std::move(texts))));
    }
    const auto found = samples.find(name);
    if (found == samples.end()) return keySample(name);
    return found->second;
}

// Values compared by what they hold: colours by their component text, styles, outlines and point lists by their
// parts, items by identity, containers element by element, numbers by value whatever their type.
bool same(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.doubleValue() == b.doubleValue();
    if (const auto* x = a.asArray()) {
        const auto* y = b.asArray();
        if (!y || x->size() != y->size()) return false;
        for (std::size_t i = 0; i < x->size(); ++i) {
            if (!same((*x)[i], (*y)[i])) return false;
        }
        return true;
    }
    if (const auto* x = a.asDictionary()) {
        const auto* y = b.asDictionary();
        if (!y || x->size() != y->size()) return false;
        for (const auto& [key, value] : *x) {
            const auto found = y->find(key);
            if (found == y->end() || !same(value, found->second)) return false;
        }
        return true;
    }
    if (a.asObject<ColorObject>() && b.asObject<ColorObject>()) {
        return stringFromColor(ColorObject::color(a)) == stringFromColor(ColorObject::color(b));
    }
    if (const auto x = a.asObject<ZNStyle>()) {
        const auto y = b.asObject<ZNStyle>();
        return y && x->isEqual(*y);
    }
    if (const auto x = a.asObject<MutablePathObject>()) {
        const auto y = b.asObject<MutablePathObject>();
        return y && x->path() == y->path();
    }
    if (const auto x = a.asObject<PointsArrayObject>()) {
        const auto y = b.asObject<PointsArrayObject>();
        return y && x->points().points() == y->points().points();
    }
    return a == b;
}

// An open triangle with the default colours, so that each of its colours is there to be changed and undone.
ZNShapeModelObjectPtr openPolygon() {
    base::Dictionary source = shapeSource({60, 50}, {{-20, -20}, {20, -20}, {20, 20}}, false);
    const MainObject& defaults = MainObject::sharedMainObject();
    source[ItemKey::strokeColor] = ColorObject::value(defaults.strokeColor());
    source[ItemKey::textColor] = ColorObject::value(defaults.textColor());
    return ZNShapePolygonModel::createWithObject(base::DictionarySource(source));
}

// The keys of a class and of the classes it extends that a copy reads through their setters.
std::set<std::string_view> copiedKeys(const ItemAttributeTable& table) {
    std::set<std::string_view> keys;
    for (const ItemAttributeTable* t = &table; t; t = t->parent()) {
        for (const ItemAttribute* record : t->ownCopied()) keys.insert(record->name);
    }
    return keys;
}

// The keys a copy takes beyond those its table marks: the fill once it knows the opacity, the style, the points.
const std::set<std::string_view> kCopiedOnTheirOwn = {ItemKey::fillColor, ItemKey::style, ItemKey::points};

// The keys whose changes are not the user's edits and register no undo.
const std::set<std::string_view> kNotUndone = {
    ItemKey::closed,   ItemKey::shapeType, ItemKey::ID,     ItemKey::seqn,   ItemKey::mutablePath, ItemKey::points,
    ItemKey::selected, ItemKey::deleted,   ItemKey::hidden, ItemKey::obj1ID, ItemKey::obj2ID};

}  // namespace

// Each class's stored attributes are exactly its entity's, in the entity's order, and every table names each key
// once.
TEST_F(ItemTableTest, TheStoredAttributesAreTheEntitysAndEveryKeyIsNamedOnce) {
    auto model = itemModel();
    for (const std::string_view className : ZNShapeModelObject::itemClassNames()) {
        const auto bare = ZNShapeModelObject::makeObjectOfClass(className);
        ASSERT_TRUE(bare) << className;
        const store::EntityDescription* entity = model->entity(std::string(className));
        ASSERT_TRUE(entity) << className;
        std::vector<std::string_view> attributes;
        for (const auto& attribute : entity->attributes()) attributes.push_back(attribute.name);
        EXPECT_EQ(bare->storedAttributeNames(), attributes) << className;

        std::set<std::string_view> names;
        for (const ItemAttribute* record : bare->attributeTable().stored()) EXPECT_TRUE(record->load && record->store);
        const ItemAttributeTable* table = &bare->attributeTable();
        for (; table; table = table->parent()) {
            for (const ItemAttribute& record : table->own()) {
                EXPECT_TRUE(names.insert(record.name).second) << className << " names " << record.name << " twice";
                EXPECT_EQ(bare->attributeTable().find(record.name), &record) << record.name;
            }
        }
    }
}

// Every stored attribute of every kind, written to the store, saved and read back by a reopened document.
TEST_F(ItemTableTest, EveryStoredAttributeComesBackFromTheStore) {
    auto first = open();
    const auto a = openPolygon();
    const auto b = openPolygon();
    std::vector<ZNShapeModelObjectPtr> items = {
        a,
        ZNShapeCircleModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true))),
        ZNShapeEllipseModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true))),
        ZNShapeTextBoxModel::createWithFrame({10, 10, 80, 30}),
        ZNShapeLineModel::createWithObject(base::DictionarySource(shapeSource({5, 5}, {{0, 0}, {30, 20}}, false))),
        ZNShapeCustomModel::createWithObject(base::DictionarySource(shapeSource({5, 5}, {{0, 0}, {30, 20}}, false))),
        ZNShapeConnectionModel::createWithObj1(a, b),
    };
    std::map<std::string, std::map<std::string, Value>> written;
    for (const auto& item : items) {
        auto& values = written[item->className()];
        for (const ItemAttribute* record : item->attributeTable().stored()) {
            const auto sample = storedSample(record->name, *item);
            ASSERT_TRUE(sample) << "no stored sample for " << record->name;
            item->setStoredValue(*sample, record->name);
            // The stored accessors of one record agree with each other.
            EXPECT_TRUE(same(item->storedValue(record->name), *sample)) << item->className() << " " << record->name;
            item->setPrimitiveValueForKey(item->storedValue(record->name), record->name);
            values.emplace(record->name, *sample);
        }
    }
    ASSERT_TRUE(first->commit());

    auto second = open();
    const auto loaded = second->fetchAll();
    std::set<std::string> seen;
    for (const auto& item : loaded) {
        if (!seen.insert(item->className()).second) continue;
        for (const auto& [name, value] : written.at(item->className())) {
            // A connection takes its scale from its route, and is never closed, every time it is loaded.
            if (item->className() == ZNShapeConnectionModel::entityName &&
                (name == ItemKey::scale || name == ItemKey::closed)) {
                continue;
            }
            EXPECT_TRUE(same(item->storedValue(name), value))
                << item->className() << " " << name << ": " << item->storedValue(name).description();
        }
    }
    EXPECT_EQ(seen.size(), written.size());
}

// A copy carries every key it reads; the dictionary form holds exactly the keys marked for it, and applied to a new
// item of the class it gives back every key it applies. A connection is placed by its ends, so its walk checks only
// its own keys; the item's are walked on the triangle.
TEST_F(ItemTableTest, EveryKeyRoundTripsThroughACopyAndTheDictionaryForm) {
    const auto a = openPolygon();
    const auto b = openPolygon();
    const auto connection = ZNShapeConnectionModel::createWithObj1(a, b);
    for (const ZNShapeModelObjectPtr& source : std::vector<ZNShapeModelObjectPtr>{a, connection}) {
        const ItemAttributeTable& table = source->attributeTable();
        const bool isConnection = source == connection;
        std::set<std::string_view> carried = copiedKeys(table);
        carried.insert(kCopiedOnTheirOwn.begin(), kCopiedOnTheirOwn.end());
        std::set<std::string_view> own;
        for (const ItemAttribute& record : table.own()) own.insert(record.name);
        for (const std::string_view key : carried) {
            if (const auto sample = keySample(key)) source->setValueForKey(*sample, key);
        }

        const auto copy = source->copy();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->className(), source->className());
        for (const std::string_view key : carried) {
            if (isConnection && !own.count(key)) continue;
            EXPECT_TRUE(same(copy->valueForKey(key), source->valueForKey(key)))
                << source->className() << " copy " << key << ": " << copy->valueForKey(key).description();
        }

        const base::Dictionary form = source->dictionaryRepresentation();
        std::set<std::string_view> formKeys;
        for (const auto& [key, value] : form) formKeys.insert(key);
        std::set<std::string_view> expected{ItemKey::className};
        for (const ItemAttribute* record : table.dictionary()) expected.insert(record->name);
        EXPECT_EQ(formKeys, expected) << source->className();

        const auto target =
            isConnection ? ZNShapeModelObjectPtr(ZNShapeConnectionModel::createWithObj1(b, a)) : openPolygon();
        target->applyPropertiesFromDictionary(form);
        for (const ItemAttribute* record : table.dictionary()) {
            if (!record->has(ItemAttribute::Applied) && record->name != ItemKey::points) continue;
            if (isConnection && !own.count(record->name)) continue;
            EXPECT_TRUE(same(target->valueForKey(record->name), form.at(std::string(record->name))))
                << source->className() << " apply " << record->name;
        }
    }
}

// Each key written by key changes the item and, for the user's edits, one undo takes it back and a redo brings it
// again; the others leave no undo behind.
TEST_F(ItemTableTest, EveryKeyWrittenByKeyIsUndoneAndRedoneUnlessItIsNoEdit) {
    for (const bool ofConnection : {false, true}) {
        const ItemAttributeTable& table =
            ofConnection ? ZNShapeConnectionModel::classAttributes() : ZNShapeModelObject::classAttributes();
        for (const ItemAttribute& record : table.own()) {
            if (!record.set) continue;
            const auto sample = keySample(record.name);
            ASSERT_TRUE(sample) << "no sample for " << record.name;
            // A fresh item for every key, so that no earlier key (a lock above all) stands in the way.
            const auto a = openPolygon();
            const auto b = openPolygon();
            ZNShapeModelObjectPtr item = a;
            if (ofConnection) {
                auto connection = ZNShapeConnectionModel::createWithObj1(a, b);
                a->addConnection(connection, nullptr);
                b->addConnection(connection, nullptr);
                connection->update();
                item = connection;
            }
            undo().removeAllActions();
            const Value before = item->valueForKey(record.name);
            inEvent([&] { item->setValueForKey(*sample, record.name); });
            const Value after = item->valueForKey(record.name);
            EXPECT_FALSE(same(after, before)) << record.name << " did not change";
            if (kNotUndone.count(record.name)) {
                EXPECT_FALSE(undo().canUndo()) << record.name;
                continue;
            }
            ASSERT_TRUE(undo().canUndo()) << record.name;
            inEvent([&] { undo().undo(); });
            EXPECT_TRUE(same(item->valueForKey(record.name), before)) << "undo " << record.name;
            inEvent([&] { undo().redo(); });
            EXPECT_TRUE(same(item->valueForKey(record.name), after)) << "redo " << record.name;
        }
    }
}

// However an item is made, its store record holds every stored attribute as the item has it, written once at the
// end, and a copy asks for the save its kind wants exactly once.
TEST_F(ItemTableTest, EveryWayOfMakingAnItemLeavesItsRecordComplete) {
    auto stored = open();
    const auto a = openPolygon();
    const auto b = openPolygon();
    const ZNPointsArray points = samplePoints();
    const std::vector<ZNShapeModelObjectPtr> made = {
        a,
        ZNShapePolygonModel::createWithPoints(&points),
        ZNShapeCustomModel::createWithPoints(&points),
        ZNShapeCircleModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true))),
        ZNShapeEllipseModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true))),
        ZNShapeTextBoxModel::createWithFrame({10, 10, 80, 30}),
        ZNShapeTextBoxModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true))),
        ZNShapeGroup::createWithItems({b}),
        ZNShapeConnectionModel::createWithObj1(a, b),
        a->copy(),
        ZNShapeModelObject::createFromAttributes(a->className(), a->allAttributes()),
    };
    for (const auto& item : made) {
        ASSERT_TRUE(item);
        for (const ItemAttribute* record : item->attributeTable().stored()) {
            EXPECT_TRUE(same(item->primitiveValueForKey(record->name), item->storedValue(record->name)))
                << item->className() << " " << record->name;
        }
    }

    ItemDocument::setCurrent(document);
    document->autoCommitOn = true;
    const int before = document->commits;
    ZNShapePolygonModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {{0, 0}, {9, 9}}, false)));
    EXPECT_EQ(document->commits, before + 1);
    ZNShapePolygonModel::createWithPoints(&points);
    EXPECT_EQ(document->commits, before + 1);
    document->autoCommitOn = false;
    ZNShapeTextBoxModel::createWithObject(base::DictionarySource(shapeSource({0, 0}, {}, true)));
    EXPECT_EQ(document->commits, before + 2);
}
