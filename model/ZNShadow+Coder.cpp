/*
 * Writes a shadow's flag, offset, blur and colour to a keyed archive and reads them back, each
 * under a key string that both directions must spell alike.
 */
#include "model/ColorObject.h"
#include "model/ZNShadow.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

ZNShadow::ZNShadow(Blank) : _enabled(false), _offset(0.0f, 0.0f), _blur(0.0f), _color(), _alpha(0.0f) {}

void ZNShadow::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeBool(_enabled, "_enabled");
    coder.encodeSize(_offset, "_offset");
    coder.encodeReal(_blur, "_blur");
    ColorObject::encodeColor(coder, _color, "_color");
}

std::shared_ptr<ZNShadow> ZNShadow::createWithCoder(base::KeyedUnarchiver& coder) {
    // Built with new because make_shared cannot reach the private constructor; the decoder then
    // fills each archived field.
    std::shared_ptr<ZNShadow> shadow(new ZNShadow(Blank{}));
    shadow->_enabled = coder.decodeBool("_enabled");
    shadow->_offset = coder.decodeSize("_offset");
    shadow->_blur = coder.decodeFloat("_blur");
    shadow->_color = ColorObject::decodeColor(coder, "_color");
    return shadow;
}

}  // namespace skemo
