/*
 * Builds one template document item by item and writes its store and thumbnail into a folder. The
 * shape methods describe an item in a dictionary, let the model class make it, and pass it to
 * place, which numbers it and keeps it for the thumbnail. Connections instead take their settings
 * from the shared MainObject, which is filled and then reset around each one. A failed item
 * doesn't stop the drawing: it clears _complete, and save then refuses. Since the current document
 * and MainObject are shared by the whole program, finish with one builder before creating the
 * next.
 */
#include "tools/make-templates/TemplateBuilder.h"

#include <cmath>

#include "editor/ZNShapeRenderer.h"
#include "model/ColorObject.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/LabelMeasure.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "model/ZNStyle.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UndoManager.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/graphics/Image.h"
#include "recognition/core/ZNGeomShape.h"
#include "tools/make-templates/Palette.h"

namespace skemo::templates {

namespace {

using base::Files;

// The thumbnail the editor writes on save: 210 × 168 points at the display's scale.
constexpr geom::Size kThumbnailPoints{210.0f, 168.0f};

// The keys every item kind reads when it is made from a dictionary: where it is, how it looks and its label.
base::Dictionary itemSource(geom::Point centre, bool closed, std::uint32_t shapeType, const std::string& label,
                            const Look& look) {
    base::Dictionary source;
    source[ItemKey::position] = pointValue(centre);
    source[ItemKey::closed] = base::Value(closed);
    source[ItemKey::shapeType] = base::Value(shapeType);
    source[ItemKey::lineWidth] = base::Value(look.lineWidth);
    source[ItemKey::dashStyle] = base::Value(look.dashStyle);
    source[ItemKey::strokeColor] = ColorObject::value(look.stroke);
    source[ItemKey::fillColor] = ColorObject::value(look.fill);
    source[ItemKey::textColor] = ColorObject::value(look.text);
    source[ItemKey::fontName] = base::Value(look.fontName);
    source[ItemKey::fontSize] = base::Value(look.fontSize);
    source[ItemKey::textAlignment] = base::Value(look.alignment);
    // An empty label or a missing style leaves its key out altogether, rather than storing an
    // empty value.
    if (!label.empty()) source[ItemKey::innerText] = base::Value(label);
    if (look.style) source[ItemKey::style] = base::Value(look.style);
    return source;
}

// The dictionary is taken by value, so the keys are added to a copy and the caller's own stays
// unchanged. The points are relative to the item's position.
base::Dictionary withPoints(base::Dictionary source, const std::vector<geom::Point>& points) {
    source[ItemKey::points] = PointsArrayObject::value(ZNPointsArray(points));
    return source;
}

}  // namespace

std::unique_ptr<TemplateBuilder> TemplateBuilder::create(const std::string& ID) {
    // A template is always made from nothing: whatever an earlier run left in the scratch folder goes first.
    if (SMDocument::doesIDExists(ID) && !SMDocument::deleteDocumentWithID(ID)) {
        base::log("make-templates: cannot remove the old scratch document %s", ID.c_str());
        return nullptr;
    }
    auto document = SMDocument::documentWithID(ID);
    if (!document) {
        base::log("make-templates: cannot make the document %s", ID.c_str());
        return nullptr;
    }
    // Nothing here is ever undone, and the store is saved once at the end rather than after every item.
    if (document->undoManager()) document->undoManager()->disableUndoRegistration();
    document->disableAutoCommit();
    SMDocument::setCurrentDocument(document);
    // The reset has to come before the builder is made, because the constructor picks up the
    // canvas background from MainObject. Settings left by an earlier template would otherwise
    // carry over.
    MainObject::sharedMainObject().resetToDefaults();
    return std::unique_ptr<TemplateBuilder>(new TemplateBuilder(ID, std::move(document)));
}

TemplateBuilder::TemplateBuilder(std::string ID, std::shared_ptr<SMDocument> document)
    : _ID(std::move(ID)),
      _document(std::move(document)),
      _background(MainObject::sharedMainObject().canvasBackground()) {}

TemplateBuilder::~TemplateBuilder() {
    // Only this builder's own document is cleared, so a builder destroyed late doesn't take away
    // the current document of a newer one.
    if (SMDocument::currentDocument() == _document) SMDocument::setCurrentDocument(nullptr);
}

void TemplateBuilder::setBackground(std::shared_ptr<ZNBackground> background) {
    // The builder keeps its own pointer as well, because connect resets MainObject and has to put
    // the background back, and save stores it in the properties.
    _background = std::move(background);
    MainObject::sharedMainObject().setCanvasBackground(_background);
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::place(std::shared_ptr<ZNShapeModelObject> item) {
    // A missing item uses up no ID. The drawing functions needn't test each result, since connect
    // accepts null ends and save checks _complete.
    if (!item) {
        _complete = false;
        return nullptr;
    }
    // Fixed IDs keep the generated files the same from build to build; the drawing order is the order made.
    const std::uint32_t ID = _nextID++;
    // Shapes and connections draw on the same counter, so a later item has a higher z-position
    // whatever its kind. Adding an item in the middle of a drawing renumbers everything after it.
    item->setID(ID);
    item->setSeqn(ID);
    item->setZPosition(static_cast<float>(ID));
    _items.push_back(item);
    return item;
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::rectangle(geom::Point centre, geom::Size size,
                                                               const std::string& label, const Look& look) {
    const float w = size.width / 2, h = size.height / 2;
    // Corners are given about the centre: a 200 by 64 box runs from (-100, -32) to (100, 32).
    return polygon(centre, {{-w, -h}, {w, -h}, {w, h}, {-w, h}}, ShapeTypeRectangle, label, look);
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::diamond(geom::Point centre, geom::Size size,
                                                             const std::string& label, const Look& look) {
    const float w = size.width / 2, h = size.height / 2;
    // The corners are the midpoints of the sides of the given size, from the top: 230 by 120 gives
    // (0, -60), (115, 0), (0, 60) and (-115, 0).
    return polygon(centre, {{0, -h}, {w, 0}, {0, h}, {-w, 0}}, ShapeTypePolygon, label, look);
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::polygon(geom::Point centre,
                                                             const std::vector<geom::Point>& corners,
                                                             std::uint32_t shapeType, const std::string& label,
                                                             const Look& look) {
    const auto source = withPoints(itemSource(centre, true, shapeType, label, look), corners);
    return place(ZNShapePolygonModel::createWithObject(base::DictionarySource(source)));
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::ellipse(geom::Point centre, geom::Size size,
                                                             const std::string& label, const Look& look) {
    auto source = itemSource(centre, true, ShapeTypeEllipse, label, look);
    // The model takes half axes and not the full size, so 160 by 62 is stored as 80 and 31.
    source[ItemKey::a] = base::Value(size.width / 2);
    source[ItemKey::b] = base::Value(size.height / 2);
    return place(ZNShapeEllipseModel::createWithObject(base::DictionarySource(source)));
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::circle(geom::Point centre, float radius, const std::string& label,
                                                            const Look& look) {
    auto source = itemSource(centre, true, ShapeTypeCircle, label, look);
    source[ItemKey::radius] = base::Value(radius);
    return place(ZNShapeCircleModel::createWithObject(base::DictionarySource(source)));
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::curve(geom::Point centre, const std::vector<geom::Point>& points,
                                                           bool closed, const std::string& label, const Look& look) {
    const auto source = withPoints(itemSource(centre, closed, ShapeTypeFreeCurve, label, look), points);
    return place(ZNShapeCustomModel::createWithObject(base::DictionarySource(source)));
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::line(geom::Point from, geom::Point to, const Look& look) {
    const geom::Point centre{(from.x + to.x) / 2, (from.y + to.y) / 2};
    const auto source = withPoints(itemSource(centre, false, ShapeTypeLine, {}, look),
                                   {{from.x - centre.x, from.y - centre.y}, {to.x - centre.x, to.y - centre.y}});
    return place(ZNShapeLineModel::createWithObject(base::DictionarySource(source)));
}

std::shared_ptr<ZNShapeModelObject> TemplateBuilder::text(const geom::Rect& frame, const std::string& label,
                                                          const Look& look) {
    auto source = itemSource({frame.midX(), frame.midY()}, true, ShapeTypeTextBox, label, look);
    // The rectangle is also relative to the centre, so an 800 by 44 frame is stored with its
    // origin at (-400, -22).
    source[ItemKey::rect] = rectValue({-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height()});
    // A text box shows only its label.
    source[ItemKey::fillColor] = ColorObject::value(gfx::Color::clear());
    source[ItemKey::strokeColor] = ColorObject::value(gfx::Color::clear());
    return place(ZNShapeTextBoxModel::createWithObject(base::DictionarySource(source)));
}

void TemplateBuilder::title(const std::string& heading, float ruleLength) {
    const float middle = MainObject::sharedMainObject().canvasSize().width / 2;
    Look look = labelLook(hex(0x1F2D3D), 28.0f, true);
    text({middle - 400.0f, 30.0f, 800.0f, 44.0f}, heading, look);
    // A length of zero or less means a heading without a rule, as the mind map uses it.
    if (ruleLength <= 0.0f) return;
    Look rule;
    rule.stroke = hex(0xB8C4D0);
    line({middle - ruleLength / 2, 86.0f}, {middle + ruleLength / 2, 86.0f}, rule);
}

geom::Size TemplateBuilder::labelSize(const std::string& label, const Look& look) {
    const geom::Size words = measureLabel(label, look.fontName, look.fontSize, 1000.0f, 1000.0f);
    // Rounding up keeps a shape sized from this result from being a fraction narrower than the
    // measured words.
    return {std::ceil(words.width), std::ceil(words.height)};
}

std::shared_ptr<ZNShapeConnectionModel> TemplateBuilder::connect(const std::shared_ptr<ZNShapeModelObject>& from,
                                                                 const std::shared_ptr<ZNShapeModelObject>& to,
                                                                 const Link& link, const Look& look) {
    // An end is null when its own shape could not be made, so the failure is recorded here again
    // and nothing is drawn.
    if (!from || !to) {
        _complete = false;
        return nullptr;
    }
    // A connection takes its settings from the drawing defaults when it is made, as one drawn by hand does.
    MainObject& state = MainObject::sharedMainObject();
    // Everything up to the creation call must be set beforehand, since the connection reads these
    // values as it is made.
    state.setLineWidth(look.lineWidth);
    // A new connection keeps its stroke colour only in memory; it reaches the store when it is set afterwards,
    // so the connection starts without one and is given its colour once made.
    state.setStrokeColor(gfx::Color());
    state.setDashStyle(look.dashStyle);
    state.setTextColor(look.text);
    state.setFontName(look.fontName);
    state.setFontSize(look.fontSize);
    state.setConnectionStyle(link.style);
    state.setHeadArrowStyle(link.headArrow);
    state.setTailArrowStyle(link.tailArrow);
    state.setFilletRadius(link.filletRadius);
    auto connection = ZNShapeConnectionModel::createWithObj1(from, to);
    // The reset keeps this link's settings from reaching later items. The background is put back
    // straight after it, so that one chosen with setBackground stays in force.
    state.resetToDefaults();
    state.setCanvasBackground(_background);
    // The connection is numbered before its colour, style and label are set, and the update comes
    // last so that it takes in all of them.
    if (!place(connection)) return nullptr;
    connection->setStrokeColor(look.stroke);
    if (link.inverted) connection->setConnectionInverted(true);
    if (look.style) connection->setStyle(look.style);
    if (!link.label.empty()) connection->setInnerText(link.label);
    connection->update();
    return connection;
}

// The order matters: properties are filled in first, the commit writes them out together with the
// items, and only then is the store file copied.
bool TemplateBuilder::save(const std::string& folder) {
    if (!_complete) {
        base::log("make-templates: %s is missing items", _ID.c_str());
        return false;
    }
    MainObject& state = MainObject::sharedMainObject();
    auto properties = _document->properties();
    if (!properties) return false;
    properties->setCanvasPosition({0.0f, 0.0f});
    properties->setCanvasScale(1.0f);
    properties->setCanvasSizeAsString(geom::stringFromSize(state.canvasSize()));
    properties->setCanvasAutosizeOn(state.canvasAutoSizeOn());
    if (_background) properties->setBackground(*_background);
    // What the editor writes into a new document: the version alone. Opening a template therefore keeps the
    // user's own drawing defaults.
    base::Dictionary userInfo;
    userInfo["version"] = base::Value("2.1");
    properties->setUserInfo(userInfo);
    // Automatic commits were turned off in create, so a copy taken before this point would lack
    // the work done since.
    if (!_document->commit()) {
        base::log("make-templates: cannot save %s", _ID.c_str());
        return false;
    }

    const auto store = SMDocument::filePathForID(_ID, DocumentFileTypeStore);
    const std::string storeCopy = Files::join(folder, _ID + ".smd");
    if (!store || !Files::copy(*store, storeCopy)) {
        base::log("make-templates: cannot copy the store of %s", _ID.c_str());
        return false;
    }

    const float scale = MainObject::sharedMainObject().displayScale();
    // The size is in pixels: at a display scale of 2 the thumbnail is 420 by 336.
    const geom::Size pixels{kThumbnailPoints.width * scale, kThumbnailPoints.height * scale};
    const auto picture =
        ZNShapeRenderer::pictureOfItems(_items, pixels, _background.get(), MainObject::sharedMainObject());
    // A picture that can't be drawn and one that can't be encoded both end as missing bytes and
    // share the failure below. By then the store copy is already in the folder, so a false result
    // doesn't mean that nothing was written.
    const auto bytes = picture ? picture->pngData() : std::nullopt;
    if (!bytes || !Files::writeAtomically(Files::join(folder, _ID + ".png"), *bytes)) {
        base::log("make-templates: cannot write the thumbnail of %s", _ID.c_str());
        return false;
    }
    return true;
}

}  // namespace skemo::templates
