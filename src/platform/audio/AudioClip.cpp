/*
 * Gives a clip its samples either in the constructor or once on first use, then publishes them
 * through ready_. A reader that loads ready_ as true with acquire also sees the fields written
 * before it was set.
 */
#include "platform/audio/AudioClip.h"

#include <exception>

#include "platform/core/Log.h"

namespace bulwark {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved)
    : name_(std::move(name)) {
    Adopt(frequency, channels, std::move(interleaved));
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, std::function<std::shared_ptr<AudioClip>()> make)
    : name_(std::move(name)), make_(std::move(make)) {}

void AudioClip::Adopt(int frequency, int channels, std::vector<float> interleaved) const {
    frequency_ = frequency > 0 ? frequency : 44100;
    channels_ = channels > 0 ? channels : 1;
    data_ = std::move(interleaved);
    // Only whole frames count: 7 floats in 2 channels give 3 frames, and the resize drops the
    // seventh float, so data_ holds exactly frames_ * channels_ samples.
    frames_ = static_cast<int>(data_.size() / static_cast<size_t>(channels_));
    data_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
}

void AudioClip::Make() const {
    std::call_once(made_, [this] {
        std::shared_ptr<AudioClip> made;
        try {
            made = make_ ? make_() : nullptr;
        } catch (const std::exception& e) {
            Log::Error("Sound " + name_ + " could not be made: " + e.what());
        }
        // A maker that fails leaves a silent clip (no samples), which plays as nothing.
        if (made && made.get() != this) Adopt(made->frequency(), made->channels(), std::move(made->data_));
        // Frees whatever the maker captured. ready_ is set last because readers skip Make once
        // they see it.
        make_ = nullptr;
        ready_.store(true, std::memory_order_release);
    });
}

}  // namespace bulwark
