#pragma once

#include <optional>

#include "platform/foundation/Value.h"
#include "platform/geometry/Size.h"

namespace skemo {

class ZNBackground;

namespace editor {

// A PDF of a set of items, made for the items it was created with.
class Exporter {
public:
    virtual ~Exporter() = default;
    // The bytes of a one-page PDF of the items at that canvas size over that background; the parameters carry the
    // document's "title". Nothing when it could not be made.
    virtual std::optional<base::Data> exportPDFWithSize(geom::Size size, const ZNBackground& background,
                                                        const base::Dictionary& additionalParams) = 0;
};

}  // namespace editor
}  // namespace skemo
