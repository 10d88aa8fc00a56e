#pragma once
// Sound data in memory: interleaved float samples in -1..1. A clip may also be made on first use: its
// maker runs once, on whichever thread wants the samples first (a worker can make them ahead of the
// game, which then finds them ready, or waits only for the one being made).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bulwark {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved);
    // A clip whose samples `make` returns (as a finished clip) when they are first needed.
    AudioClip(std::string name, std::function<std::shared_ptr<AudioClip>()> make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> interleaved) {
        return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(interleaved));
    }
    static std::shared_ptr<AudioClip> CreateDeferred(std::string name,
                                                     std::function<std::shared_ptr<AudioClip>()> make) {
        return std::make_shared<AudioClip>(std::move(name), std::move(make));
    }

    const std::string& name() const { return name_; }
    int frequency() const {
        Prepare();
        return frequency_;
    }
    int channels() const {
        Prepare();
        return channels_;
    }
    // Sample frames (one sample per channel each).
    int samples() const {
        Prepare();
        return frames_;
    }
    float length() const {
        Prepare();
        return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f;
    }
    const std::vector<float>& data() const {
        Prepare();
        return data_;
    }
    // Makes the samples now if they are not made yet (waits while another thread makes them).
    void Prepare() const {
        if (!ready_.load(std::memory_order_acquire)) Make();
    }
    bool ready() const { return ready_.load(std::memory_order_acquire); }

private:
    void Make() const;
    void Adopt(int frequency, int channels, std::vector<float> interleaved) const;

    std::string name_;
    // Written once, by the maker, before `ready_` is set.
    mutable int frequency_ = 44100;
    mutable int channels_ = 1;
    mutable int frames_ = 0;
    mutable std::vector<float> data_;
    mutable std::function<std::shared_ptr<AudioClip>()> make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
};

}  // namespace bulwark
