#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/persistence/ManagedObject.h"

namespace store {
class ManagedObjectModel;
}

namespace skemo {

class ZNBackground;

// The per-document record of the canvas (scale, position, size, auto-size switch), its background and the saved
// drawing defaults ("userInfo"). One per store.
class SMDocumentProperties : public store::ManagedObject {
public:
    static constexpr const char* entityName = "SMDocumentProperties";
    // Adds the entity to a model being built.
    static void addEntity(store::ManagedObjectModel& model);

    geom::Point canvasPosition() const;
    void setCanvasPosition(geom::Point position);
    float canvasScale() const;
    void setCanvasScale(float scale);
    std::optional<std::string> canvasSizeAsString() const;
    void setCanvasSizeAsString(const std::string& text);
    bool canvasAutosizeOn() const;
    void setCanvasAutosizeOn(bool on);

    // The stored component string as a colour; none when there is none or it does not read.
    std::optional<gfx::Color> backgroundColor() const;
    void setBackgroundColor(const gfx::Color& color);

    // The background the record describes. Documents of version 2 or later take it as stored; older ones with a
    // numbered picture name ("bg07.png") get that resource picture, fixed on the canvas.
    std::shared_ptr<ZNBackground> background() const;
    void setBackground(const ZNBackground& background);

    base::Dictionary userInfo() const;
    void setUserInfo(const base::Dictionary& userInfo);
};

}  // namespace skemo
