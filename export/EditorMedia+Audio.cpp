// The audio notes of the editor's media half: recording with its metering chain, playback, lookups and clean-up.

#include <filesystem>
#include <unordered_set>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "editor/ZNShapeSelection.h"
#include "export/EditorMedia.h"
#include "model/MainObject.h"
#include "model/ZNShapeGroup.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/media/AudioFile.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"

namespace skemo {

namespace {

constexpr double kMeterInterval = 0.01;

std::string noteName(std::uint32_t ID) { return std::to_string(ID) + ".caf"; }

// The IDs of the items in the list and, since grouping takes members out of the list into their group, of every
// member of a listed group at any depth: a member's note belongs to the drawing as long as its group does.
void collectIDs(const ZNShapeModelObject& item, std::unordered_set<std::uint32_t>& IDs) {
    IDs.insert(item.ID());
    if (const auto* group = dynamic_cast<const ZNShapeGroup*>(&item)) {
        for (const auto& member : group->items()) {
            if (member) collectIDs(*member, IDs);
        }
    }
}

}  // namespace

std::optional<std::string> EditorMedia::audioDirPath() const {
    const auto& document = _editor.document();
    if (!document) return std::nullopt;
    const auto package = SMDocument::filePathForID(document->ID(), DocumentFileTypePackage);
    if (!package) return std::nullopt;
    return base::Files::join(*package, "audio");
}

std::optional<std::string> EditorMedia::audioFilePathForID(std::uint32_t ID) const {
    const auto folder = audioDirPath();
    if (!folder) return std::nullopt;
    return base::Files::join(*folder, noteName(ID));
}

bool EditorMedia::isRecording() const { return _audioRecorder && _audioRecorder->isRecording(); }

bool EditorMedia::isPlaying() const { return _audioPlayer && _audioPlayer->isPlaying(); }

void EditorMedia::startRecording() {
    SKEMO_ASSERT_MAIN_THREAD();
    const auto folder = audioDirPath();
    if (!folder) return;
    if (!base::Files::isFolder(*folder)) {
        // Only the audio folder itself is made: without its package there is no document to record for.
        std::error_code ignored;
        std::filesystem::create_directory(*folder, ignored);
    }

    ZNShapeSelection* selection = _editor.selectionView();
    if (!selection || !selection->hasSelectedItem() || selection->selection().front()->locked()) return;
    // The note belongs to the selected item only while that item is in the drawing. Without this check the ID of
    // an earlier recording would be used again and that item's note overwritten.
    const auto& shapes = _editor.shapes();
    std::optional<std::string> ID;
    for (const auto& item : selection->selection()) {
        if (!shapes) break;
        for (const auto& listed : shapes->items()) {
            if (listed == item) ID = std::to_string(item->ID());
        }
    }
    if (!ID) return;
    _recordingID = *ID;
    _audioFilePath = base::Files::join(*folder, _recordingID + ".caf");

    // A recording still under way ends, and keeps its note, before the next one starts.
    stopRecording();
    media::AudioError error;
    _audioRecorder = media::AudioRecorder::create(_audioFilePath, _recordSettings, _audioSession, error);
    if (!_audioRecorder) {
        base::log("recorder: %s %d %s", error.domain.c_str(), error.code, error.description.c_str());
        showWarning(error.description);
        return;
    }
    _audioRecorder->setDelegate(this);
    _audioRecorder->prepareToRecord();
    _audioRecorder->setMeteringEnabled(true);

    if (!_audioSession.inputIsAvailable()) {
        // The recorder goes with the hidden file it prepared; an earlier note stays as it was.
        _audioRecorder.reset();
        showWarning("Audio input hardware not available");
        return;
    }
    stopPlaying();
    if (!_audioRecorder->record()) {
        _audioRecorder.reset();
        showWarning("Audio input hardware not available");
        return;
    }
    updateAudioMeters();
}

void EditorMedia::stopRecording() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (isRecording()) _audioRecorder->stop();
}

void EditorMedia::updateAudioMeters() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (!isRecording()) return;
    _audioRecorder->updateMeters();
    // A recorder that failed while reading has reported its end, which ended the chain.
    if (!isRecording()) return;
    const float level = _audioRecorder->averagePowerForChannel(0);
    // Observers hear of the tick before the level is stored, so they read the level of the tick before.
    _center.post(AudioMeteredNotification, base::Value(_editor.weak_from_this().lock()));
    _mainObject.setAudioMixValue(level);
    callbackMeters();
}

void EditorMedia::callbackMeters() {
    base::RunLoop::main().performAfterDelay(this, kMeterInterval, [this] { updateAudioMeters(); });
}

void EditorMedia::audioRecorderDidFinishRecording(media::AudioRecorder&, bool) {
    base::log("audioRecorderDidFinishRecording:successfully:");
    base::RunLoop::main().cancelPerformRequests(this);
}

void EditorMedia::playAudio(const std::string& path) {
    SKEMO_ASSERT_MAIN_THREAD();
    if (isRecording()) return;
    _audioPlayer.reset();
    media::AudioError error;
    _audioPlayer = media::AudioPlayer::create(path, error);
    if (!_audioPlayer) {
        base::log("Error: %s", error.description.c_str());
        return;
    }
    if (!_audioPlayer->play()) base::log("Error: %s could not be played", path.c_str());
}

void EditorMedia::stopPlaying() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (isPlaying()) _audioPlayer->stop();
}

bool EditorMedia::exsistAudioFileWithID(std::uint32_t ID) {
    const auto folder = audioDirPath();
    const auto names = folder ? base::Files::contentsOfFolder(*folder) : std::nullopt;
    if (!names) return false;
    const std::string name = noteName(ID);
    return std::find(names->begin(), names->end(), name) != names->end();
}

double EditorMedia::getDurationForAudioFile(const std::string& path) { return media::AudioFile::durationOfFile(path); }

void EditorMedia::clearAudioFiles() {
    SKEMO_ASSERT_MAIN_THREAD();
    const auto folder = audioDirPath();
    const auto names = folder ? base::Files::contentsOfFolder(*folder) : std::nullopt;
    if (!names) return;
    std::unordered_set<std::uint32_t> IDs;
    if (const auto& shapes = _editor.shapes()) {
        for (const auto& item : shapes->items()) collectIDs(*item, IDs);
    }
    std::unordered_set<std::string> keep;
    for (std::uint32_t ID : IDs) keep.insert(noteName(ID));
    // The hidden file of a recording under way becomes a note when the recording ends.
    if (isRecording()) keep.insert(base::Files::lastPathComponent(_audioRecorder->temporaryPath()));
    for (const auto& name : *names) {
        const std::string path = base::Files::join(*folder, name);
        if (!keep.contains(name) && base::Files::isRegularFile(path)) base::Files::remove(path);
    }
}

void EditorMedia::clearAllAudioFiles() {
    SKEMO_ASSERT_MAIN_THREAD();
    const auto folder = audioDirPath();
    const auto names = folder ? base::Files::contentsOfFolder(*folder) : std::nullopt;
    if (!names) return;
    for (const auto& name : *names) {
        const std::string path = base::Files::join(*folder, name);
        if (!base::Files::isRegularFile(path)) continue;
        base::log("Deleted file with path %s", path.c_str());
        base::Files::remove(path);
    }
}

}  // namespace skemo
