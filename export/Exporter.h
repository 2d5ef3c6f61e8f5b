#pragma once

#include <memory>
#include <vector>

#include "editor/services/Exporter.h"

namespace skemo {

class MainObject;
class ZNShapeModelObject;

// Turns a list of items into a one-page PDF held in memory. It draws with a renderer of its own, so an export
// never touches the renderer of the editor's canvas and may run on any thread.
class Exporter : public editor::Exporter {
public:
    // The items are kept for the exporter's lifetime; the state (canvas size and settings) must outlive it.
    Exporter(std::vector<std::shared_ptr<ZNShapeModelObject>> shapes, MainObject& state);

    const std::vector<std::shared_ptr<ZNShapeModelObject>>& shapes() const { return _shapes; }

    // The page keeps the canvas's proportions within the requested size. The document information comes from the
    // parameters "title", "creator", "author" and "subject"; an absent title is the current document's ID, the
    // others default to the program's name and "Skemo Document".
    std::optional<base::Data> exportPDFWithSize(geom::Size size, const ZNBackground& background,
                                                const base::Dictionary& additionalParams) override;

private:
    std::vector<std::shared_ptr<ZNShapeModelObject>> _shapes;
    MainObject& _state;
};

}  // namespace skemo
