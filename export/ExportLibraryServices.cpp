#include "export/ExportLibraryServices.h"

#include "editor/services/Exporter.h"
#include "export/EditorMedia.h"
#include "platform/foundation/Log.h"

namespace skemo {

std::unique_ptr<editor::Exporter> ExportLibraryServices::makeExporter(
    std::vector<std::shared_ptr<ZNShapeModelObject>>) {
    base::log("PDF export is not available in this build yet");
    return nullptr;
}

std::unique_ptr<editor::VistalVCMedia> ExportLibraryServices::makeMedia(MainObject& mainObject, VistalVC& editor) {
    return std::make_unique<EditorMedia>(mainObject, editor, _session, _center);
}

}  // namespace skemo
