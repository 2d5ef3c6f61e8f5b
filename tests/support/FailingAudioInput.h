#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/AudioInput.h"

namespace sound {

// An input that hands over a little sound at each of its first reads and then fails, as a device does when it is
// pulled out.
class FailingAudioInput final : public media::AudioInput {
public:
    explicit FailingAudioInput(int goodReads) : _goodReads(goodReads) {}
    bool read(std::vector<std::int16_t>& samples, media::AudioError& error) override {
        if (++_reads > _goodReads) {
            error = {"test", 9, "The device went away."};
            return false;
        }
        samples.insert(samples.end(), 441, 1000);
        return true;
    }

private:
    int _goodReads;
    int _reads = 0;
};

}  // namespace sound
