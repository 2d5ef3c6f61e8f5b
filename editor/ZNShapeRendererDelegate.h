#pragma once

namespace ui {
class Layer;
}

namespace skemo {

class ZNArrayController;
class ZNShapeRenderer;

// What a renderer asks of its owner: the item list, and the layer it draws into. A renderer without a layer can
// still make pictures; it just marks nothing for drawing.
class ZNShapeRendererDelegate {
public:
    virtual ~ZNShapeRendererDelegate() = default;
    virtual ZNArrayController* itemsForRenderer(ZNShapeRenderer& renderer) = 0;
    virtual ui::Layer* layerForRenderer(ZNShapeRenderer&) { return nullptr; }
};

}  // namespace skemo
