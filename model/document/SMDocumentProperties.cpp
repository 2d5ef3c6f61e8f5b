/*
 * Reads and writes the stored record of a document's canvas and background through key-value
 * access, turning points, colours and flags into texts and numbers and back. The getters keep no
 * cached state; each asks the record when it is called. The background is spread over several
 * attributes, which background() gathers into a fresh ZNBackground and setBackground() writes out
 * again. background() also looks into the user info, because the version kept there decides
 * whether the old picture naming applies.
 */
#include "model/document/SMDocumentProperties.h"

#include "model/ColorStrings.h"
#include "model/ZNBackground.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/ManagedObjectModel.h"

namespace skemo {

using store::AttributeType;

namespace {

// The classes a saved user info may hold: the colours of the drawing defaults. The style is kept in its
// dictionary form, which is plain values.
const std::vector<std::string> kUserInfoClasses = {"Color"};

}  // namespace

// The attribute names are the keys that the accessors below use, so a name has to change in both
// places. The factory makes the entity's objects instances of this class, which is what gives them
// the typed accessors.
void SMDocumentProperties::addEntity(store::ManagedObjectModel& model) {
    model.addEntity(entityName)
        .addAttribute("canvasPositionString", AttributeType::String)
        .addAttribute("canvasScale", AttributeType::Float)
        .addAttribute("canvasSizeAsString", AttributeType::String)
        .addAttribute("canvasMinimumSizeAsString", AttributeType::String)
        .addAttribute("canvasAutosizeOn", AttributeType::Bool)
        .addAttribute("backgroundColorString", AttributeType::String)
        .addAttribute("backgroundImageName", AttributeType::String)
        .addAttribute("bgContentMode", AttributeType::Int32)
        .addAttribute("bgPattern", AttributeType::Int32)
        .addAttribute("bgScaleWithStage", AttributeType::Int32)
        .addAttribute("bgBundledWithApp", AttributeType::Int32)
        .addAttribute("bgBundledWithID", AttributeType::Int32)
        .addAttribute("userInfo", AttributeType::Archived, kUserInfoClasses)
        .setFactory([] { return std::make_shared<SMDocumentProperties>(); });
}

geom::Point SMDocumentProperties::canvasPosition() const {
    return geom::pointFromString(valueForKey("canvasPositionString").stringValue());
}

void SMDocumentProperties::setCanvasPosition(geom::Point position) {
    setValueForKey(geom::stringFromPoint(position), "canvasPositionString");
}

float SMDocumentProperties::canvasScale() const { return valueForKey("canvasScale").floatValue(); }

void SMDocumentProperties::setCanvasScale(float scale) { setValueForKey(scale, "canvasScale"); }

// Absent text comes back as nullopt, so a caller can tell a size that was never stored from one
// that was.
std::optional<std::string> SMDocumentProperties::canvasSizeAsString() const {
    const base::Value value = valueForKey("canvasSizeAsString");
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

void SMDocumentProperties::setCanvasSizeAsString(const std::string& text) {
    setValueForKey(text, "canvasSizeAsString");
}

bool SMDocumentProperties::canvasAutosizeOn() const { return valueForKey("canvasAutosizeOn").boolValue(); }

void SMDocumentProperties::setCanvasAutosizeOn(bool on) { setValueForKey(on, "canvasAutosizeOn"); }

std::optional<gfx::Color> SMDocumentProperties::backgroundColor() const {
    const base::Value value = valueForKey("backgroundColorString");
    const std::string* text = value.asString();
    if (text == nullptr) return std::nullopt;
    return colorWithString(*text);
}

void SMDocumentProperties::setBackgroundColor(const gfx::Color& color) {
    auto text = stringFromColor(color);
    // A colour that has no text form stores an empty value, after which backgroundColor() gives
    // none.
    setValueForKey(text ? base::Value(*text) : base::Value(), "backgroundColorString");
}

std::shared_ptr<ZNBackground> SMDocumentProperties::background() const {
    base::Dictionary fields;
    auto put = [&](const char* key, const char* attribute) {
        base::Value value = valueForKey(attribute);
        // Attributes without a value are left out of the dictionary instead of being passed on as
        // nil entries.
        if (!value.isNil()) fields.emplace(key, std::move(value));
    };
    put("filename", "backgroundImageName");
    put("contentMode", "bgContentMode");
    put("pattern", "bgPattern");
    put("scaleWithStage", "bgScaleWithStage");
    const std::optional<gfx::Color> stored = backgroundColor();
    if (stored) fields.emplace("color", hexStringFromColor(*stored));

    auto background = std::make_shared<ZNBackground>(&fields);
    // The two bundle fields are not among the dictionary's entries, so they are set on the
    // finished object.
    background->setBundledWithApp(valueForKey("bgBundledWithApp").boolValue());
    background->setBundledWithID(static_cast<std::uint32_t>(valueForKey("bgBundledWithID").integerValue()));
    // The dictionary carries the colour as RGB hex text, which has no opacity; the stored component string has
    // it, so a clear background comes back clear instead of opaque black.
    if (stored) background->setColor(*stored);

    const base::Dictionary info = userInfo();
    auto version = info.find("version");
    // A user info without a version counts as older than 2 and goes on to the name check; version
    // 2.0 itself returns here.
    if (version != info.end() && version->second.doubleValue() >= 2.0) return background;

    // Documents from before version 2 named their resource pictures "bgNN.png" and kept them fixed.
    const std::string name = valueForKey("backgroundImageName").stringValue();
    // The length test makes sure that two characters follow "bg" for the number read below.
    if (name.size() > 3 && name.compare(0, 3, "bg0") == 0) {
        // These values replace the stored flags on the returned object only; the record itself is
        // not rewritten.
        background->setBundledWithApp(true);
        background->setScaleWithStage(false);
        // For "bg07.png" the two characters from position 2 are "07", which gives the ID 7.
        background->setBundledWithID(static_cast<std::uint32_t>(base::Value(name.substr(2, 2)).integerValue()));
    }
    return background;
}

// Writes the attributes that background() reads. The version in the user info is not touched, so a
// record without version 2 still goes through the old name check on its next read.
void SMDocumentProperties::setBackground(const ZNBackground& background) {
    setValueForKey(background.filename().value_or(""), "backgroundImageName");
    setValueForKey(background.contentMode(), "bgContentMode");
    // The flags lie in Int32 attributes, hence 1 and 0 instead of booleans.
    setValueForKey(background.pattern() ? 1 : 0, "bgPattern");
    setValueForKey(background.scaleWithStage() ? 1 : 0, "bgScaleWithStage");
    setValueForKey(background.bundledWithApp() ? 1 : 0, "bgBundledWithApp");
    setValueForKey(static_cast<std::int64_t>(background.bundledWithID()), "bgBundledWithID");
    // The colour is stored as component text, which keeps the opacity that the hex form used in
    // background() lacks.
    setBackgroundColor(background.color());
}

base::Dictionary SMDocumentProperties::userInfo() const {
    const base::Value value = valueForKey("userInfo");
    // The caller gets a copy, so changes to it reach the record only through setUserInfo().
    if (const base::Dictionary* info = value.asDictionary()) return *info;
    return {};
}

void SMDocumentProperties::setUserInfo(const base::Dictionary& userInfo) { setValueForKey(userInfo, "userInfo"); }

}  // namespace skemo
