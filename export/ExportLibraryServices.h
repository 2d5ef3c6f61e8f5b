#pragma once

#include "editor/services/ExportServices.h"

namespace base {
class NotificationCenter;
}

namespace media {
class AudioSession;
}

namespace skemo {

// What the export library gives the editor: its PDF exporter and its media half, which records into and plays from the
// given audio session and posts its notifications in the given centre. The session and the centre must outlive the
// media halves made here.
class ExportLibraryServices final : public editor::ExportServices {
public:
    ExportLibraryServices(media::AudioSession& session, base::NotificationCenter& center)
        : _session(session), _center(center) {}

    // The one-page PDF exporter of the items, over the shared application state.
    std::unique_ptr<editor::Exporter> makeExporter(std::vector<std::shared_ptr<ZNShapeModelObject>> shapes) override;
    std::unique_ptr<editor::VistalVCMedia> makeMedia(MainObject& mainObject, VistalVC& editor) override;

private:
    media::AudioSession& _session;
    base::NotificationCenter& _center;
};

}  // namespace skemo
