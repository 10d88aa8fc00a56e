#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bulwark {

Mixer::Mixer(int deviceRate) : rate_(deviceRate > 0 ? deviceRate : 48000) {
    voices_.reserve(64);
    work_.reserve(64);
}

uint64_t Mixer::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                      double startFrame) {
    if (!clip || clip->samples() == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.position = std::clamp(startFrame, 0.0, static_cast<double>(v.clip->samples()));
    v.volume = volume;
    v.pitch = pitch > 0 ? pitch : 1.0f;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Set(uint64_t id, float volume, float pitch, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) {
            v.volume = volume;
            v.pitch = pitch > 0 ? pitch : 1.0f;
            v.loop = loop;
            return;
        }
}

void Mixer::SetPaused(uint64_t id, bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) v.paused = paused;
}

void Mixer::Stop(uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == id; });
}

void Mixer::StopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

bool Mixer::Query(uint64_t id, double* frame) const {
    if (id == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Voice& v : voices_)
        if (v.id == id && !v.ended) {
            if (frame) *frame = v.position;
            return true;
        }
    return false;
}

void Mixer::Seek(uint64_t id, double frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) {
            v.position = std::clamp(frame, 0.0, static_cast<double>(v.clip->samples()));
            ++v.seekGeneration;
        }
}

size_t Mixer::voiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

void Mixer::MixVoice(Voice& v, float* out, int frames, int deviceRate, float gain) {
    const AudioClip& clip = *v.clip;
    const float* data = clip.data().data();
    const int length = clip.samples();
    const int channels = clip.channels();
    const double step = static_cast<double>(clip.frequency()) / deviceRate * v.pitch;
    const float g = gain * v.volume;
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= length) {
            if (!v.loop) {
                v.ended = true;
                break;
            }
            pos = std::fmod(pos, static_cast<double>(length));
        }
        int i0 = static_cast<int>(pos);
        int i1 = i0 + 1;
        if (i1 >= length) i1 = v.loop ? 0 : i0;
        float frac = static_cast<float>(pos - i0);
        const float* a = data + static_cast<size_t>(i0) * static_cast<size_t>(channels);
        const float* b = data + static_cast<size_t>(i1) * static_cast<size_t>(channels);
        float left = a[0] + (b[0] - a[0]) * frac;
        float right = channels > 1 ? a[1] + (b[1] - a[1]) * frac : left;
        out[2 * i] += left * g;
        out[2 * i + 1] += right * g;
        pos += step;
    }
    if (pos >= length) {
        if (v.loop)
            pos = std::fmod(pos, static_cast<double>(length));
        else
            v.ended = true;
    }
    v.position = pos;
}

void Mixer::Mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
    if (frames <= 0 || pausedAll_.load()) return;
    {
        // Copy the table out; the game thread may change it while this buffer is mixed.
        std::lock_guard<std::mutex> lock(mutex_);
        work_.assign(voices_.begin(), voices_.end());
    }
    const float master = master_.load();
    for (Voice& v : work_)
        if (!v.paused && !v.ended) MixVoice(v, out, frames, rate_, master);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t j = 0;
        for (Voice& w : work_) {
            // Both tables keep their order, so matching voices are found in one pass.
            while (j < voices_.size() && voices_[j].id < w.id)
                ++j;
            if (j >= voices_.size()) break;
            Voice& v = voices_[j];
            if (v.id != w.id || v.seekGeneration != w.seekGeneration) continue;
            v.position = w.position;
            v.ended = w.ended;
        }
        std::erase_if(voices_, [](const Voice& v) { return v.ended; });
    }
    // Clips of voices stopped meanwhile are released here, outside the lock.
    work_.clear();
}

}  // namespace bulwark
