#pragma once
// Sound data in memory: interleaved float samples in -1..1.

#include <memory>
#include <string>
#include <vector>

namespace bulwark {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved);
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> interleaved) {
        return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(interleaved));
    }

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    int samples() const { return frames_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    int frequency_ = 44100;
    int channels_ = 1;
    int frames_ = 0;
    std::vector<float> data_;
};

}  // namespace bulwark
