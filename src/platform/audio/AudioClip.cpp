#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace bulwark {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 44100),
      channels_(channels > 0 ? channels : 1),
      data_(std::move(interleaved)) {
    frames_ = static_cast<int>(data_.size() / static_cast<size_t>(channels_));
    data_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
}

}  // namespace bulwark
