#pragma once

namespace gfx {
class Context;
}

namespace ui {

class Layer;

// What a layer asks of the object that draws its content. A view is the delegate of its own layer; other
// objects (the item renderer, for one) draw layers they do not own.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    // Draws the layer's content into a context in the layer's own coordinates, already clipped to the area that
    // was marked for drawing; the clip's bounding box tells which part that is.
    virtual void drawLayer(Layer& layer, gfx::Context& context) = 0;
    // Whether the delegate draws anything at all; layers of delegates that do not get no drawing surface.
    virtual bool drawsLayer(const Layer&) const { return true; }
};

}  // namespace ui
