#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"

namespace skemo {
class SMDocument;
class ZNBackground;
class ZNShapeConnectionModel;
class ZNShapeModelObject;
class ZNStyle;
}  // namespace skemo

namespace skemo::templates {

// How a shape looks: its outline, fill and label. A style adds the fill gradient and the shadows.
struct Look {
    gfx::Color fill = gfx::Color::white();
    gfx::Color stroke = gfx::Color::black();
    float lineWidth = 2.0f;
    std::uint32_t dashStyle = 0;
    gfx::Color text = gfx::Color::black();
    std::string fontName = "Helvetica";
    float fontSize = 15.0f;
    std::int32_t alignment = 1;
    std::shared_ptr<ZNStyle> style;
};

// How a connection is routed and finished. Its colour, width and label font come from a look.
struct Link {
    explicit Link(std::uint32_t routeStyle, std::string text = {}) : style(routeStyle), label(std::move(text)) {}

    std::uint32_t style;
    std::uint32_t headArrow = 1;
    std::uint32_t tailArrow = 0;
    float filletRadius = 0.0f;
    bool inverted = false;
    std::string label;
};

// Makes one template document the way the editor would have saved it: a fresh package in the scratch documents
// folder, items with fixed IDs (each item's sequence number is its ID, as a save leaves it), the canvas settings
// and a user info that carries only the version. save() then copies the store out and draws the thumbnail.
//
// Every item is made inside the document through the model's own creation operations, so a template holds
// exactly what a drawing of the same items would hold.
class TemplateBuilder {
public:
    // Null when the document cannot be made; the reason is logged.
    static std::unique_ptr<TemplateBuilder> create(const std::string& ID);
    ~TemplateBuilder();
    TemplateBuilder(const TemplateBuilder&) = delete;
    TemplateBuilder& operator=(const TemplateBuilder&) = delete;

    const std::string& ID() const { return _ID; }
    void setBackground(std::shared_ptr<ZNBackground> background);

    // ---- Shapes, placed by their centre in canvas points. Each answers null when the model refused it.
    std::shared_ptr<ZNShapeModelObject> rectangle(geom::Point centre, geom::Size size, const std::string& label,
                                                  const Look& look);
    std::shared_ptr<ZNShapeModelObject> diamond(geom::Point centre, geom::Size size, const std::string& label,
                                                const Look& look);
    // A closed outline of straight sides through the corners, given about the centre.
    std::shared_ptr<ZNShapeModelObject> polygon(geom::Point centre, const std::vector<geom::Point>& corners,
                                                std::uint32_t shapeType, const std::string& label, const Look& look);
    std::shared_ptr<ZNShapeModelObject> ellipse(geom::Point centre, geom::Size size, const std::string& label,
                                                const Look& look);
    std::shared_ptr<ZNShapeModelObject> circle(geom::Point centre, float radius, const std::string& label,
                                               const Look& look);
    // A free curve that runs smoothly past the points, given about the centre.
    std::shared_ptr<ZNShapeModelObject> curve(geom::Point centre, const std::vector<geom::Point>& points, bool closed,
                                              const std::string& label, const Look& look);
    std::shared_ptr<ZNShapeModelObject> line(geom::Point from, geom::Point to, const Look& look);
    std::shared_ptr<ZNShapeModelObject> text(const geom::Rect& frame, const std::string& label, const Look& look);
    // The heading across the top of the canvas, underlined by a rule of the given length (none for 0).
    void title(const std::string& heading, float ruleLength);

    // The size a label needs on one line in the look's font, for shapes made to fit their words.
    static geom::Size labelSize(const std::string& label, const Look& look);

    // A connection from `from` (its tail) to `to` (its head), routed at once.
    std::shared_ptr<ZNShapeConnectionModel> connect(const std::shared_ptr<ZNShapeModelObject>& from,
                                                    const std::shared_ptr<ZNShapeModelObject>& to, const Link& link,
                                                    const Look& look);

    // Whether every item so far was made.
    bool complete() const { return _complete; }
    std::size_t itemCount() const { return _items.size(); }

    // Writes the properties, saves the store and copies it to folder/ID.smd, with the thumbnail as folder/ID.png.
    bool save(const std::string& folder);

private:
    TemplateBuilder(std::string ID, std::shared_ptr<SMDocument> document);
    std::shared_ptr<ZNShapeModelObject> place(std::shared_ptr<ZNShapeModelObject> item);

    std::string _ID;
    std::shared_ptr<SMDocument> _document;
    std::shared_ptr<ZNBackground> _background;
    std::vector<std::shared_ptr<ZNShapeModelObject>> _items;
    std::uint32_t _nextID = 1;
    bool _complete = true;
};

}  // namespace skemo::templates
