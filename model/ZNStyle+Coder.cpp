/*
 * Writes a style's gradient and two shadows to a keyed archive and reads them back; the key texts
 * must stay the same in both functions, or an archived part is not found again.
 */
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

void ZNStyle::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeObject(_fillGradient, "_fillGradient");
    coder.encodeObject(_fillShadow, "_fillShadow");
    coder.encodeObject(_textShadow, "_textShadow");
}

std::shared_ptr<ZNStyle> ZNStyle::createWithCoder(base::KeyedUnarchiver& coder) {
    auto style = std::make_shared<ZNStyle>();
    // Each read names the one class expected under its key.
    style->_fillGradient = coder.decodeObjectOfClass<ZNGradient>("_fillGradient", {"ZNGradient"});
    style->_fillShadow = coder.decodeObjectOfClass<ZNShadow>("_fillShadow", {"ZNShadow"});
    style->_textShadow = coder.decodeObjectOfClass<ZNShadow>("_textShadow", {"ZNShadow"});
    return style;
}

}  // namespace skemo
