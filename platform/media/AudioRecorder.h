#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioError.h"

namespace media {

class AudioInput;
class AudioRecorder;
class AudioSession;

// Four-character format codes as sound files carry them.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}
inline constexpr std::uint32_t kAudioFormatLinearPCM = fourCharCode("lpcm");

// What a recording is written as. The recorder writes CAF files of linear PCM; it refuses other formats.
struct AudioRecorderSettings {
    std::uint32_t formatID = kAudioFormatLinearPCM;
    double sampleRate = 44100.0;
    int numberOfChannels = 1;
    int linearPCMBitDepth = 16;
    bool linearPCMIsBigEndian = false;
    bool linearPCMIsFloat = false;
};

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    // The recording ended: after stop(), or by itself when its input or its file failed. When it did not succeed,
    // the file at the recorder's path is as it was before the recording.
    virtual void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) = 0;
};

// Records from the session's input into a CAF file, with level metering. The sound goes to a hidden file beside
// the path first and replaces the file at the path only when the recording ends well, so a recording that fails
// leaves an earlier one intact. The input is read whenever the meters are updated and when the recording stops,
// nothing is lost in between. Used on the main thread.
class AudioRecorder {
public:
    // The recorder for the path, or null with the error when the settings are not supported or the file cannot
    // be written.
    static std::unique_ptr<AudioRecorder> create(const std::string& path, const AudioRecorderSettings& settings,
                                                 AudioSession& session, AudioError& error);
    // A recording under way is kept, as if stopped, but the delegate is not told.
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::string& url() const { return _path; }
    // The hidden file a recording is written to until it ends.
    const std::string& temporaryPath() const { return _temporaryPath; }
    // Not owned; it must outlive the recorder or be cleared first.
    void setDelegate(AudioRecorderDelegate* delegate) { _delegate = delegate; }

    bool prepareToRecord();
    // Starts recording, replacing the file's earlier content when the recording ends well. False when the input
    // could not be opened (the error is logged); true at once when already recording.
    bool record();
    // Ends the recording and tells the delegate; nothing when none is under way.
    void stop();
    bool isRecording() const { return _input != nullptr; }
    // Seconds recorded so far, as far as the input has been read.
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { _metering = enabled; }
    bool isMeteringEnabled() const { return _metering; }
    // Reads the input and measures the sound that arrived since the last update.
    void updateMeters();
    // The RMS level of that sound in decibels relative to full scale: 0 at full scale, down to -120 for silence;
    // the level stays as it was when nothing arrived. -120 for a channel the recording does not have.
    float averagePowerForChannel(int channel) const;

    static constexpr float kSilence = -120.0f;

private:
    struct File;
    AudioRecorder(std::string path, const AudioRecorderSettings& settings, AudioSession& session);
    bool openFile(AudioError& error);
    // Reads the input into the file, measuring it when metering is on; false on a failure, with the error.
    bool pull(AudioError& error);
    // Closes the input and the file; keeps the recording at the path when asked and all went well.
    bool finish(bool keep);

    std::string _path, _temporaryPath;
    AudioRecorderSettings _settings;
    AudioSession& _session;
    AudioRecorderDelegate* _delegate = nullptr;
    std::unique_ptr<File> _file;
    std::unique_ptr<AudioInput> _input;
    std::vector<std::int16_t> _buffer;
    std::vector<float> _levels;
    std::int64_t _frames = 0;
    bool _metering = false;
};

}  // namespace media
