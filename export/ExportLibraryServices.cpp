/*
 * Makes the export library's concrete exporter and media half and returns them as the editor's
 * interfaces.
 */
#include "export/ExportLibraryServices.h"

#include "editor/services/Exporter.h"
#include "export/EditorMedia.h"
#include "export/Exporter.h"
#include "model/MainObject.h"

namespace skemo {

std::unique_ptr<editor::Exporter> ExportLibraryServices::makeExporter(
    std::vector<std::shared_ptr<ZNShapeModelObject>> shapes) {
    return std::make_unique<Exporter>(std::move(shapes), MainObject::sharedMainObject());
}

std::unique_ptr<editor::VistalVCMedia> ExportLibraryServices::makeMedia(MainObject& mainObject, VistalVC& editor) {
    // The media half stores references to the session and the center, so both must outlive it.
    return std::make_unique<EditorMedia>(mainObject, editor, _session, _center);
}

}  // namespace skemo
