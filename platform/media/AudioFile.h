#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/AudioError.h"

namespace media {

// Decoded sound: 16-bit samples, interleaved.
struct DecodedAudio {
    AudioStreamFormat format;
    std::vector<std::int16_t> samples;
    double duration() const {
        return samples.empty() ? 0.0 : static_cast<double>(samples.size()) / format.channels / format.sampleRate;
    }
};

// Sound files of any format FFmpeg reads (CAF with PCM or AAC among them), which may come from outside.
class AudioFile {
public:
    // The length of the sound in seconds; 0 when the file cannot be opened or holds no sound.
    static double durationOfFile(const std::string& path);
    // The file's first sound track at 44 100 Hz, mono or stereo as the file is (more channels are mixed down to
    // two). Sound past `maxSeconds` is left out with a log line, so that no file can fill the memory.
    static std::optional<DecodedAudio> decode(const std::string& path, AudioError& error, double maxSeconds = 600.0);
};

}  // namespace media
