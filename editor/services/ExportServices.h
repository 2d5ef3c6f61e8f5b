#pragma once

#include <memory>
#include <vector>

namespace skemo {

class MainObject;
class VistalVC;
class ZNShapeModelObject;

namespace editor {

class Exporter;
class VistalVCMedia;

// Where the editor gets its PDF exporter and its media half from.
class ExportServices {
public:
    virtual ~ExportServices() = default;

    virtual std::unique_ptr<Exporter> makeExporter(std::vector<std::shared_ptr<ZNShapeModelObject>> shapes) = 0;
    // The media half of the editor over that application state. It works on the editor's open document, item list
    // and selection; the state and the editor must outlive it (the editor owns it).
    virtual std::unique_ptr<VistalVCMedia> makeMedia(MainObject& mainObject, VistalVC& editor) = 0;
};

}  // namespace editor
}  // namespace skemo
