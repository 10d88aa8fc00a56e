#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace bulwark {

namespace {
AudioBackendKind& DefaultKind() {
    static AudioBackendKind kind = AudioBackendKind::Null;
    return kind;
}
constexpr int kDeviceRate = 48000;
}  // namespace

void AudioSystem::SetDefaultBackend(AudioBackendKind kind) {
    DefaultKind() = kind;
}

AudioBackendKind AudioSystem::defaultBackend() {
    return DefaultKind();
}

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AudioSystem>()) return *s;
    return world.AddSystem<AudioSystem>(world);
}

AudioSystem::AudioSystem(World& world) : world_(world), mixer_(kDeviceRate) {
    if (DefaultKind() == AudioBackendKind::Device) {
        if (OpenDevice()) backend_ = AudioBackendKind::Device;
    }
}

AudioSystem::~AudioSystem() {
    CloseDevice();
}

void AudioSystem::DeviceCallback(void* self, uint8_t* stream, int length) {
    auto* system = static_cast<AudioSystem*>(self);
    int frames = length / static_cast<int>(sizeof(float) * 2);
    system->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

bool AudioSystem::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio subsystem (") + SDL_GetError() +
                     "), sound is mixed silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioSystem::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "), sound is mixed silently");
        // The last quit of the subsystem waits for the driver's device-watching thread, which looks up
        // only every 100 ms: the first failure keeps the subsystem for the rest of the process (it goes
        // with the process), so a start without sound hardware does not wait for it.
        static bool keptAfterFailure = false;
        if (keptAfterFailure) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        keptAfterFailure = true;
        return false;
    }
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioSystem::CloseDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void AudioSystem::Register(AudioSource* source) {
    sources_.emplace_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return !s || s.Get() == source; });
}

float AudioSystem::capturedPeak() const {
    float peak = 0;
    for (float s : captured_)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void AudioSystem::FrameStep(float) {
    mixer_.SetMasterVolume(AudioListener::volume());
    mixer_.SetPausedAll(AudioListener::pause());
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    // Volumes only shape samples, and samples are summed only for a device or a capture: without
    // either, the distances to the listener are not worth measuring. A capture switched on later
    // measures them at its first frame step, before that step's mix.
    const bool summed = backend_ == AudioBackendKind::Device || capture_;
    const AudioListener* listener = listener_.Get();
    const bool hasListener = summed && listener && listener->gameObject().activeInHierarchy();
    const Vec3 ear = hasListener ? listener->transform().position() : Vec3{};
    for (const Ref<AudioSource>& s : sources_) {
        if (summed) {
            const float range = s->maxDistance;
            s->inRange_ =
                !hasListener || range <= 0 || (s->transform().position() - ear).SqrLength() <= range * range;
        }
        s->PushParams();
    }
    if (backend_ == AudioBackendKind::Device) return;
    // Null backend: mix what a device would have taken during this frame's real time.
    pendingFrames_ += static_cast<double>(world_.time().unscaledDeltaTime) * mixer_.deviceRate();
    int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    // Without a device nobody hears the samples, and nobody reads them unless capturing: the voices
    // only move on.
    if (!summed) {
        mixer_.Advance(frames);
        return;
    }
    scratch_.resize(static_cast<size_t>(frames) * 2);
    if (frames > 0) mixer_.Mix(scratch_.data(), frames);
    if (capture_) captured_.assign(scratch_.begin(), scratch_.end());
}

}  // namespace bulwark
