#pragma once

#include <cstdint>
#include <string>

namespace base {
struct Notification;
}

namespace skemo {

// Posted every 0.01 s while an audio note records, with the editor controller as its object; the level of the
// tick before is in MainObject's audioMixValue by then.
inline constexpr const char* AudioMeteredNotification = "AudioMeteredNotification";

}  // namespace skemo

namespace skemo::editor {

// The editor controller's audio, video and export half: operations of the editor that the export and media code
// carries out, so the editor calls them through this interface instead of holding recorders, players and
// upload clients itself.
class VistalVCMedia {
public:
    virtual ~VistalVCMedia() = default;

    // Records an audio note for the single selected, unlocked item into the package's "audio" folder as
    // "<ID>.caf", with level metering; warns the user when there is no recorder or no input.
    virtual void startRecording() = 0;
    // Stops the recording; nothing when none is under way.
    virtual void stopRecording() = 0;
    // Plays the file; ignored while recording.
    virtual void playAudio(const std::string& path) = 0;
    // Stops the playback; nothing when nothing plays.
    virtual void stopPlaying() = 0;
    // Whether the open document's "audio" folder holds "<ID>.caf".
    virtual bool exsistAudioFileWithID(std::uint32_t ID) = 0;
    // Deletes the audio notes of items no longer in the item list, or every file of the audio folder.
    virtual void clearAudioFiles() = 0;
    virtual void clearAllAudioFiles() = 0;
    // Marks a video export as interrupted and cancels it.
    virtual void handleiOSInterrupt() = 0;
    // During a video export: redraws the canvas, captures the next frame and runs the export's next step.
    virtual void showItemOnScreen(const base::Notification& notification) = 0;
    // The export menu in a popover from the top toolbar's button of type 7.
    virtual void showFeedbackMenu() = 0;
    // Exports the open document into the file-sharing folder, asking before it replaces a file.
    virtual void exportToItunes() = 0;
    // Uploads the export to the Dropbox folder "/Skemo", asking before it replaces a file there.
    virtual void uploadToDropbox() = 0;
};

}  // namespace skemo::editor
