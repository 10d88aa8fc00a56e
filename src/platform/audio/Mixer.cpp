#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bulwark {

Mixer::Mixer(int deviceRate) : rate_(deviceRate > 0 ? deviceRate : 48000) {
    voices_.reserve(64);
    work_.reserve(64);
    heard_.reserve(64);
}

double Mixer::ClampToClip(const AudioClip& clip, double frame) {
    // The length of a clip still being made is not known yet (asking would wait for it).
    if (!clip.ready()) return std::max(frame, 0.0);
    return std::clamp(frame, 0.0, static_cast<double>(clip.samples()));
}

Mixer::Voice* Mixer::Find(uint64_t id) {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), id,
                               [](const Voice& v, uint64_t key) { return v.id < key; });
    return it != voices_.end() && it->id == id ? &*it : nullptr;
}

const Mixer::Voice* Mixer::Find(uint64_t id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

uint64_t Mixer::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                      double startFrame, int priority) {
    if (!clip) return 0;
    // A loop (the music) whose clip is still being made starts at once and stays silent until the
    // samples are there; anything else has its samples made now, as a sound is heard when it is played.
    const bool waits = loop && !clip->ready();
    if (!waits && clip->samples() == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.position = ClampToClip(*v.clip, startFrame);
    v.volume = volume;
    v.pitch = pitch > 0 ? pitch : 1.0f;
    v.loop = loop;
    v.priority = std::clamp(priority, 0, 255);
    // Ids only grow, so the table stays in id order.
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Set(uint64_t id, float volume, float pitch, bool loop, int priority) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) {
        v->volume = volume;
        v->pitch = pitch > 0 ? pitch : 1.0f;
        v->loop = loop;
        v->priority = std::clamp(priority, 0, 255);
    }
}

void Mixer::SetPaused(uint64_t id, bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) v->paused = paused;
}

void Mixer::Stop(uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void Mixer::StopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

bool Mixer::Query(uint64_t id, double* frame) const {
    if (id == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = Find(id);
    if (!v || v->ended) return false;
    if (frame) *frame = v->position;
    return true;
}

void Mixer::Seek(uint64_t id, double frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) {
        v->position = ClampToClip(*v->clip, frame);
        ++v->seekGeneration;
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

void Mixer::AdvanceVoice(Voice& v, int frames, int deviceRate) {
    const double length = static_cast<double>(v.clip->samples());
    const double step = static_cast<double>(v.clip->frequency()) / deviceRate * v.pitch;
    v.position += step * frames;
    if (v.position < length) return;
    if (v.loop)
        v.position = std::fmod(v.position, length);
    else
        v.ended = true;
}

void Mixer::Advance(int frames) {
    if (frames <= 0 || pausedAll_.load()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.paused || v.ended || !v.clip->ready()) continue;
        if (v.clip->samples() == 0)
            v.ended = true;
        else
            AdvanceVoice(v, frames, rate_);
    }
    mixed_.store(0);
    std::erase_if(voices_, [](const Voice& v) { return v.ended; });
}

void Mixer::Mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
    if (frames <= 0 || pausedAll_.load()) return;
    // Nothing is summed: the voices move on where they are.
    if (silent_.load()) {
        Advance(frames);
        return;
    }
    {
        // Copy the table out; the game thread may change it while this buffer is mixed.
        std::lock_guard<std::mutex> lock(mutex_);
        work_.assign(voices_.begin(), voices_.end());
    }
    const float master = master_.load();
    heard_.clear();
    for (Voice& v : work_) {
        if (v.paused || v.ended) continue;
        // A clip still being made holds its voice where it is, silent; one that came out empty ends it.
        if (!v.clip->ready()) continue;
        if (v.clip->samples() == 0) {
            v.ended = true;
            continue;
        }
        if (v.volume * master > 0)
            heard_.push_back(&v);
        else
            AdvanceVoice(v, frames, rate_);
    }
    const size_t limit = static_cast<size_t>(maxVoices_.load());
    if (limit > 0 && heard_.size() > limit) {
        // The most important first, the louder first among equals, the older first among those (so
        // the choice holds from one buffer to the next).
        std::nth_element(heard_.begin(), heard_.begin() + static_cast<std::ptrdiff_t>(limit), heard_.end(),
                         [](const Voice* a, const Voice* b) {
                             if (a->priority != b->priority) return a->priority < b->priority;
                             if (a->volume != b->volume) return a->volume > b->volume;
                             return a->id < b->id;
                         });
        for (size_t i = limit; i < heard_.size(); ++i)
            AdvanceVoice(*heard_[i], frames, rate_);
        heard_.resize(limit);
    }
    for (Voice* v : heard_)
        MixVoice(*v, out, frames, rate_, master);
    mixed_.store(static_cast<int>(heard_.size()));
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
