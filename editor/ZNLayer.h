#pragma once

#include <memory>

#include "platform/ui/Layer.h"

namespace skemo {

// The layer of the stage and of the item drawing. No change of one of its properties animates: the toolkit's
// layers never start an animation by themselves, so a ZNLayer is a plain layer under its own name, and the stage
// code can rely on every frame, position, transform or visibility change showing at once.
class ZNLayer : public ui::Layer {
public:
    static std::shared_ptr<ZNLayer> layer() { return std::make_shared<ZNLayer>(); }
};

}  // namespace skemo
