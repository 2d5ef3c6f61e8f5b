/*
 * Ties five archive class names to the createWithCoder factories of the model's value classes, so
 * that an unarchiver meeting one of these names can rebuild the matching object.
 */
#include "model/ModelArchiving.h"

#include <mutex>

#include "model/ColorObject.h"
#include "model/ZNBackground.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

void registerModelValueClasses() {
    static std::once_flag once;
    // A caller that arrives while the first registration is running waits here until it ends, so
    // none returns with only part of the names registered.
    std::call_once(once, [] {
        using base::KeyedUnarchiver;
        // The archive name is "Color", although the C++ class is ColorObject.
        KeyedUnarchiver::registerClass(
            "Color", {}, [](KeyedUnarchiver& coder) -> base::ObjectPtr { return ColorObject::createWithCoder(coder); });
        KeyedUnarchiver::registerClass("ZNGradient", {}, [](KeyedUnarchiver& coder) -> base::ObjectPtr {
            return ZNGradient::createWithCoder(coder);
        });
        KeyedUnarchiver::registerClass(
            "ZNShadow", {}, [](KeyedUnarchiver& coder) -> base::ObjectPtr { return ZNShadow::createWithCoder(coder); });
        KeyedUnarchiver::registerClass(
            "ZNStyle", {}, [](KeyedUnarchiver& coder) -> base::ObjectPtr { return ZNStyle::createWithCoder(coder); });
        KeyedUnarchiver::registerClass("ZNBackground", {}, [](KeyedUnarchiver& coder) -> base::ObjectPtr {
            return ZNBackground::createWithCoder(coder);
        });
    });
}

}  // namespace skemo
