#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"

namespace skemo {

// What the font panel edits: the label settings of the selection's items or of the drawing defaults.
class ZNFontDialogItemDelegate {
public:
    virtual ~ZNFontDialogItemDelegate() = default;
    virtual std::optional<std::string> fontName() const = 0;
    virtual void setFontName(std::optional<std::string> name) = 0;
    virtual float fontSize() const = 0;
    virtual void setFontSize(float size) = 0;
    virtual gfx::Color textColor() const = 0;
    virtual void setTextColor(const gfx::Color& color) = 0;
    // 0 left, 1 centre, 2 right.
    virtual std::int32_t textAlignment() const = 0;
    virtual void setTextAlignment(std::int32_t alignment) = 0;
};

}  // namespace skemo
