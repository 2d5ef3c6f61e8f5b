#include "export/EditorMedia.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/AlertView.h"

namespace skemo {

namespace {
void sayMissing(const char* what) { base::log("%s is not available in this build yet", what); }
}  // namespace

EditorMedia::EditorMedia(MainObject& mainObject, VistalVC& editor, media::AudioSession& session,
                         base::NotificationCenter& center)
    : _mainObject(mainObject), _editor(editor), _audioSession(session), _center(center) {
    // Notes are 44.1 kHz mono 16-bit linear PCM: every reader of CAF files takes them as they are, where a
    // compressed note would need an encoder and a container writer that the platform cannot check.
    _recordSettings.formatID = media::kAudioFormatLinearPCM;
    _recordSettings.sampleRate = 44100.0;
    _recordSettings.numberOfChannels = 1;
    _recordSettings.linearPCMBitDepth = 16;
    _recordSettings.linearPCMIsBigEndian = false;
    _recordSettings.linearPCMIsFloat = false;
    _audioSession.setCategory(media::AudioSession::Category::PlayAndRecord);
    if (!_audioSession.setActive(true)) base::log("Error: the audio session could not be activated");
}

EditorMedia::~EditorMedia() {
    base::RunLoop::main().cancelPerformRequests(this);
    // A recording under way is kept as it stands; its end is not reported to a half that is going.
    if (_audioRecorder) _audioRecorder->setDelegate(nullptr);
}

void EditorMedia::showWarning(const std::string& message) {
    _alert = ui::AlertView::create("Warning", message, nullptr, "OK");
    _alert->show();
}

void EditorMedia::handleiOSInterrupt() { sayMissing("The video presentation"); }
void EditorMedia::showItemOnScreen(const base::Notification&) { sayMissing("The video presentation"); }
void EditorMedia::showFeedbackMenu() { sayMissing("The export menu"); }
void EditorMedia::exportToItunes() { sayMissing("File-sharing export"); }
void EditorMedia::uploadToDropbox() { sayMissing("Dropbox upload"); }

}  // namespace skemo
