#pragma once

#include <memory>
#include <vector>

namespace skemo {

class MainObject;
class ZNShapeModelObject;

namespace editor {

class Exporter;
class VistalVCMedia;

// Where the editor gets its PDF exporter and its media half from.
class ExportServices {
public:
    virtual ~ExportServices() = default;

    virtual std::unique_ptr<Exporter> makeExporter(std::vector<std::shared_ptr<ZNShapeModelObject>> shapes) = 0;
    // The media half of an editor over that application state; the state must outlive it.
    virtual std::unique_ptr<VistalVCMedia> makeMedia(MainObject& mainObject) = 0;
};

}  // namespace editor
}  // namespace skemo
