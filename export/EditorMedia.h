#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/services/VistalVCMedia.h"
#include "platform/media/AudioRecorder.h"

namespace base {
class NotificationCenter;
}

namespace media {
class AudioPlayer;
class AudioSession;
}  // namespace media

namespace ui {
class AlertView;
}

namespace skemo {

class MainObject;
class VistalVC;

// The editor controller's media half: the audio notes of the items, recorded from the selection overlay's record
// button, metered every 0.01 s for its level bar and played when an item is tapped, one file per item in the open
// document's package ("audio/<item ID>.caf"). The audio session is put into play-and-record use and activated when
// the half is made, which is when the editor loads its view. Everything here runs on the main thread; the metering
// is a chain of delayed calls on the main run loop.
class EditorMedia final : public editor::VistalVCMedia, private media::AudioRecorderDelegate {
public:
    EditorMedia(MainObject& mainObject, VistalVC& editor, media::AudioSession& session,
                base::NotificationCenter& center);
    ~EditorMedia() override;
    EditorMedia(const EditorMedia&) = delete;
    EditorMedia& operator=(const EditorMedia&) = delete;

    // ---- Audio notes
    void startRecording() override;
    void stopRecording() override;
    void playAudio(const std::string& path) override;
    void stopPlaying() override;
    bool exsistAudioFileWithID(std::uint32_t ID) override;
    void clearAudioFiles() override;
    void clearAllAudioFiles() override;
    // The length of a sound file in seconds; 0 when it cannot be read.
    static double getDurationForAudioFile(const std::string& path);
    // The metering chain: measure, announce, store the level, and come back in 0.01 s.
    void updateAudioMeters();
    void callbackMeters();

    // The open document's audio folder, and an item's note in it; nothing without an open document.
    std::optional<std::string> audioDirPath() const;
    std::optional<std::string> audioFilePathForID(std::uint32_t ID) const;
    bool isRecording() const;
    bool isPlaying() const;
    const media::AudioRecorderSettings& recorderSettings() const { return _recordSettings; }

    // ---- Video and sharing, which are not built yet: each says so in the log and does nothing.
    void handleiOSInterrupt() override;
    void showItemOnScreen(const base::Notification& notification) override;
    void showFeedbackMenu() override;
    void exportToItunes() override;
    void uploadToDropbox() override;

private:
    void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) override;
    void showWarning(const std::string& message);

    MainObject& _mainObject;
    VistalVC& _editor;
    media::AudioSession& _audioSession;
    base::NotificationCenter& _center;
    media::AudioRecorderSettings _recordSettings;
    std::unique_ptr<media::AudioRecorder> _audioRecorder;
    std::unique_ptr<media::AudioPlayer> _audioPlayer;
    std::string _audioFilePath;
    std::string _recordingID;
    std::shared_ptr<ui::AlertView> _alert;
};

}  // namespace skemo
