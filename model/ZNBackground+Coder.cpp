/*
 * Writes a background to a keyed archive and rebuilds it from one. Both directions use the same
 * six keys, so a key changed on one side must change on the other.
 */
#include "model/ZNBackground.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

void ZNBackground::encodeWithCoder(base::KeyedArchiver& coder) const {
    if (_filename) {
        coder.encodeString(*_filename, "filename");
    } else {
        // A missing filename is still written, as a null object under the same key.
        coder.encodeObject(nullptr, "filename");
    }
    coder.encodeInteger(_contentMode, "contentMode");
    coder.encodeBool(_pattern, "pattern");
    coder.encodeBool(_scaleWithStage, "scaleWithStage");
    coder.encodeBool(_bundledWithApp, "bundledWithApp");
    coder.encodeInteger(_bundledWithID, "bundledWithID");
}

std::shared_ptr<ZNBackground> ZNBackground::createWithCoder(base::KeyedUnarchiver& coder) {
    auto background = std::make_shared<ZNBackground>();
    // Decoding starts from nothing, not from the defaults.
    background->_filename = coder.decodeString("filename");
    background->_contentMode = static_cast<std::int32_t>(coder.decodeInteger("contentMode"));
    background->_pattern = coder.decodeBool("pattern");
    background->_scaleWithStage = coder.decodeBool("scaleWithStage");
    background->_bundledWithApp = coder.decodeBool("bundledWithApp");
    background->_bundledWithID = static_cast<std::uint32_t>(coder.decodeInteger("bundledWithID"));
    // The colour has no key in the archive, so it does not survive a round trip: a decoded
    // background gets a default-constructed one.
    background->_color = gfx::Color();
    return background;
}

}  // namespace skemo
