#pragma once

#include <memory>

#include "editor/ZNLayer.h"

namespace skemo {

// The frame-buffer container of the stage. It only contains and clips the frame-buffer picture and draws nothing
// of its own, so drawing in tiles buys nothing here: it is a non-animating layer like ZNLayer.
class ZNTiledLayer : public ZNLayer {
public:
    static std::shared_ptr<ZNTiledLayer> layer() { return std::make_shared<ZNTiledLayer>(); }
};

}  // namespace skemo
