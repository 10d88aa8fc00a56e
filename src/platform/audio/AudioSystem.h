#pragma once
// The world's audio: a mixer and a backend that drains it. The device backend opens an SDL audio device
// whose callback mixes on the audio thread; the null backend (headless runs, tests, or when no device
// opens) moves the voices on at each frame step, by the frame's real time, so playback advances,
// one-shots end and sources report not playing exactly as with a device. It sums samples only while
// capturing, as nothing else reads them.

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/World.h"

namespace bulwark {

enum class AudioBackendKind { Null, Device };

class AudioSystem : public WorldSystem {
public:
    static AudioSystem& Of(World& world);
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // Backend for systems created from now on (the window mode asks for the device; default Null).
    static void SetDefaultBackend(AudioBackendKind kind);
    static AudioBackendKind defaultBackend();
    AudioBackendKind backend() const { return backend_; }

    Mixer& mixer() { return mixer_; }

    // Null backend: keep the last frame's mixed samples (stereo interleaved) for inspection.
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }
    // Largest absolute sample of the last captured frame.
    float capturedPeak() const;

    // Sources of this world (they register themselves); their volume, pitch, loop and mute changes
    // reach the mixer each frame.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

    // The listener sources with a maxDistance are heard from (the last one to wake).
    void SetListener(AudioListener* listener) { listener_ = listener; }

    void FrameStep(float dt) override;

private:
    static void DeviceCallback(void* self, uint8_t* stream, int length);
    bool OpenDevice();
    void CloseDevice();

    World& world_;
    Mixer mixer_;
    AudioBackendKind backend_ = AudioBackendKind::Null;
    uint32_t device_ = 0;
    double pendingFrames_ = 0;
    bool capture_ = false;
    std::vector<float> scratch_;
    std::vector<float> captured_;
    std::vector<Ref<AudioSource>> sources_;
    Ref<AudioListener> listener_;
};

}  // namespace bulwark
