// Sources, the listener and the mixer through a real World on the null backend (and once through an
// SDL device on its dummy driver), plus the synthesised game clips.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/storage/Resources.h"

// The game's clip content lives in the game library; its one source file is compiled in here so the
// audio tests stay on the audio library alone.
#include "content/SoundContent.cpp"

using namespace bulwark;

namespace {

// A clip holding one value, so mixed levels read straight off the output.
std::shared_ptr<AudioClip> Constant(float seconds, float value = 0.5f, int rate = 48000, int channels = 1) {
    std::vector<float> data(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels), value);
    return AudioClip::Create("constant", rate, channels, std::move(data));
}

class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
        AudioSystem::SetDefaultBackend(AudioBackendKind::Null);
        world = std::make_unique<World>();
        holder = &world->CreateObject("SoundHolder");
        source = holder->AddComponent<AudioSource>();
        system = &AudioSystem::Of(*world);
        system->SetCapture(true);
    }
    void TearDown() override {
        world.reset();
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0f / 60.0f);
    }
    std::unique_ptr<World> world;
    GameObject* holder = nullptr;
    AudioSource* source = nullptr;
    AudioSystem* system = nullptr;
};

}  // namespace

TEST_F(AudioWorld, OneShotEndsAndTheSourceReportsNotPlaying) {
    EXPECT_EQ(system->backend(), AudioBackendKind::Null);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(Constant(0.25f));
    EXPECT_TRUE(source->isPlaying());
    Frames(14);
    EXPECT_TRUE(source->isPlaying());
    // Sound runs on real time: a paused game does not hold it.
    Time::SetTimeScale(0);
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(system->capturedPeak(), 0);
    EXPECT_EQ(system->mixer().voiceCount(), 0u);
}

TEST_F(AudioWorld, LoopingClipKeepsPlayingUntilTheLoopIsCleared) {
    source->clip = Constant(0.1f);
    source->loop = true;
    source->Play();
    Frames(60);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.1f);
    EXPECT_GT(system->capturedPeak(), 0.4f);
    source->loop = false;  // a plain field: the next frame hands it to the mixer
    Frames(8);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);

    // Play starts over from the beginning; SetTime moves within the clip.
    source->clip = Constant(2.0f);
    source->Play();
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    source->SetTime(1.5f);
    Frames(1);
    EXPECT_NEAR(source->time(), 1.5f + 1.0f / 60, 0.01f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioWorld, WithoutCaptureNothingIsSummedYetSoundsKeepTimeAndEndAndChangesStillArrive) {
    system->SetCapture(false);
    source->PlayOneShot(Constant(0.25f));
    Frames(14);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_FALSE(source->isPlaying());

    source->clip = Constant(2.0f);
    source->loop = true;
    source->Play();
    Frames(30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    EXPECT_EQ(system->mixer().mixedVoiceCount(), 0);
    EXPECT_TRUE(system->captured().empty());
    // Frames that change nothing pass; a change made afterwards still reaches the voice.
    source->clip = Constant(0.1f);
    source->Play();
    Frames(30);
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    Frames(8);
    EXPECT_FALSE(source->isPlaying());

    // A voice started while muted hears the unmuting of the same frame, though the source then reads
    // as it did at the last frame.
    system->SetCapture(true);
    source->clip = Constant(1.0f);
    source->mute = true;
    source->Play();
    source->mute = false;
    Frames(1);
    EXPECT_NEAR(system->capturedPeak(), 0.5f, 1e-6f);

    // Distances to the listener count again from the first frame that sums samples.
    system->SetCapture(false);
    GameObject& ear = world->CreateObject("Ear");
    ear.AddComponent<AudioListener>();
    source->maxDistance = 10;
    holder->transform().SetPosition({12, 0, 0});
    Frames(2);
    system->SetCapture(true);
    Frames(1);
    EXPECT_EQ(system->capturedPeak(), 0.0f);
    holder->transform().SetPosition({6, 0, 0});
    Frames(1);
    EXPECT_NEAR(system->capturedPeak(), 0.5f, 1e-6f);
}

TEST_F(AudioWorld, VolumesMultiplyThroughSourceOneShotAndListener) {
    auto clip = Constant(1.0f, 0.5f);
    struct Case {
        float sourceVolume, oneShotScale, listener;
        bool mute;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, false, 0.5f},   {0.5f, 1.0f, 1.0f, false, 0.25f},
        {0.5f, 0.5f, 1.0f, false, 0.125f},  // an effect at fxVolume on a source at fxVolume
        {1.0f, 1.0f, 0.5f, false, 0.25f},  {1.0f, 1.0f, 1.0f, true, 0.0f},
        {0.0f, 1.0f, 1.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        source->Stop();
        source->SetVolume(c.sourceVolume);
        source->mute = c.mute;
        AudioListener::SetVolume(c.listener);
        source->PlayOneShot(clip, c.oneShotScale);
        Frames(2);
        EXPECT_NEAR(system->capturedPeak(), c.expected, 1e-5f)
            << c.sourceVolume << " " << c.oneShotScale << " " << c.listener << " " << c.mute;
    }
    // A volume change reaches one-shots already playing.
    source->mute = false;
    AudioListener::SetVolume(1);
    source->Stop();
    source->SetVolume(1);
    source->PlayOneShot(clip, 0.5f);
    Frames(1);
    source->SetVolume(0.5f);
    Frames(1);
    EXPECT_NEAR(system->capturedPeak(), 0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1);
}

TEST_F(AudioWorld, PauseHoldsPositionAndStopEndsEverything) {
    source->clip = Constant(1.0f);
    source->Play();
    source->PlayOneShot(Constant(1.0f));
    Frames(15);
    source->Pause();
    float held = source->time();
    EXPECT_FALSE(source->isPlaying());
    Frames(30);
    EXPECT_FLOAT_EQ(source->time(), held);
    EXPECT_FLOAT_EQ(system->capturedPeak(), 0);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Frames(15);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Frames(1);
    EXPECT_FLOAT_EQ(system->capturedPeak(), 0);

    // The listener's pause silences the world without moving playback on.
    source->Play();
    AudioListener::SetPause(true);
    Frames(30);
    EXPECT_FLOAT_EQ(source->time(), 0);
    AudioListener::SetPause(false);
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

TEST_F(AudioWorld, DeactivationStopsAndPlayOnAwakeStartsAgain) {
    GameObject& enemy = world->CreateObject("Enemy");
    enemy.SetActive(false);
    auto* s = enemy.AddComponent<AudioSource>();
    s->clip = Constant(1.0f);
    EXPECT_FALSE(s->isPlaying());
    enemy.SetActive(true);
    EXPECT_TRUE(s->isPlaying());  // playOnAwake
    enemy.SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = false;
    enemy.SetActive(true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    world->Destroy(&enemy);
    Frames(1);
    EXPECT_EQ(system->mixer().voiceCount(), 0u);
}

TEST(Mixer, ResamplesPitchesAndMixesStereo) {
    Mixer mixer(48000);
    // A 24 kHz clip of 0.1 s lasts 0.1 s at 48 kHz; at pitch 2 it lasts half.
    auto clip = Constant(0.1f, 0.5f, 24000);
    uint64_t a = mixer.Start(clip, 1, 1, false);
    uint64_t b = mixer.Start(clip, 1, 2, false);
    std::vector<float> out(2 * 48000);
    mixer.Mix(out.data(), 2400);  // 50 ms
    EXPECT_TRUE(mixer.Query(a));
    EXPECT_FALSE(mixer.Query(b));
    mixer.Mix(out.data(), 2400);
    EXPECT_FALSE(mixer.Query(a));

    // Stereo keeps its sides; mono goes to both.
    std::vector<float> lr;
    for (int i = 0; i < 4800; ++i) {
        lr.push_back(0.25f);
        lr.push_back(-0.5f);
    }
    mixer.Start(AudioClip::Create("lr", 48000, 2, lr), 1, 1, false);
    mixer.Start(Constant(0.1f, 0.1f), 1, 1, false);
    mixer.Mix(out.data(), 100);
    EXPECT_NEAR(out[0], 0.35f, 1e-6f);
    EXPECT_NEAR(out[1], -0.4f, 1e-6f);
    EXPECT_EQ(mixer.Start(nullptr, 1, 1, false), 0u);
    EXPECT_FALSE(mixer.Query(0));
}

TEST(Mixer, VoiceLimitKeepsTheMostImportantAndTheRestOnlyAdvance) {
    Mixer mixer(48000);
    EXPECT_EQ(mixer.maxVoices(), 0);
    mixer.SetMaxVoices(2);
    auto clip = Constant(0.1f, 0.1f);
    // Four looping voices: two of low importance, one important quiet one, one loud of middle importance.
    const uint64_t hum1 = mixer.Start(clip, 1, 1, true, 0, 200);
    const uint64_t hum2 = mixer.Start(clip, 1, 1, true, 0, 200);
    const uint64_t quiet = mixer.Start(clip, 0.5f, 1, true, 0, 10);
    const uint64_t loud = mixer.Start(clip, 1, 1, true, 0, 128);
    // Silent voices are never mixed.
    const uint64_t silent = mixer.Start(Constant(0.01f, 0.1f), 0, 1, false, 0, 0);
    std::vector<float> out(2 * 480);
    mixer.Mix(out.data(), 480);
    EXPECT_EQ(mixer.mixedVoiceCount(), 2);
    EXPECT_NEAR(out[0], 0.1f * 0.5f + 0.1f, 1e-6f);
    // Voices left out still move on in time, and a silent one-shot ends when it would have.
    for (uint64_t id : {hum1, hum2, quiet, loud}) {
        double frame = 0;
        ASSERT_TRUE(mixer.Query(id, &frame));
        EXPECT_NEAR(frame, 480, 1e-6);
    }
    EXPECT_FALSE(mixer.Query(silent));
    // Without a limit everything audible is mixed.
    mixer.SetMaxVoices(0);
    mixer.Mix(out.data(), 480);
    EXPECT_EQ(mixer.mixedVoiceCount(), 4);
    EXPECT_NEAR(out[0], 0.35f, 1e-6f);
}

TEST(Mixer, ASilentMixerAdvancesEveryVoiceInTimeWithoutSumming) {
    // The same voices on a heard and a silent mixer end and loop at the same frames.
    Mixer heard(48000);
    Mixer silent(48000);
    silent.SetSilent(true);
    auto shot = Constant(0.015f, 0.5f);
    auto hum = Constant(0.1f, 0.25f);
    const uint64_t heardShot = heard.Start(shot, 1, 1, false);
    const uint64_t heardHum = heard.Start(hum, 1, 1.5f, true);
    const uint64_t silentShot = silent.Start(shot, 1, 1, false);
    const uint64_t silentHum = silent.Start(hum, 1, 1.5f, true);
    std::vector<float> out(2 * 480);
    for (int buffer = 0; buffer < 30; ++buffer) {
        heard.Mix(out.data(), 480);
        silent.Mix(out.data(), 480);
        for (float sample : out)
            ASSERT_EQ(sample, 0.0f);
        EXPECT_EQ(silent.mixedVoiceCount(), 0);
        EXPECT_EQ(heard.Query(heardShot), silent.Query(silentShot)) << "buffer " << buffer;
        double heardFrame = 0, silentFrame = 0;
        ASSERT_TRUE(heard.Query(heardHum, &heardFrame));
        ASSERT_TRUE(silent.Query(silentHum, &silentFrame));
        EXPECT_NEAR(silentFrame, heardFrame, 1e-9) << "buffer " << buffer;
    }
    EXPECT_FALSE(silent.Query(silentShot));
    // Heard again, it sums as before.
    silent.SetSilent(false);
    silent.Mix(out.data(), 480);
    EXPECT_EQ(silent.mixedVoiceCount(), 1);
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
}

TEST_F(AudioWorld, ASourceBeyondItsRangeFromTheListenerIsSilent) {
    GameObject& ear = world->CreateObject("Ear");
    ear.AddComponent<AudioListener>();
    source->clip = Constant(1.0f, 0.5f);
    source->loop = true;
    source->maxDistance = 10;
    source->Play();
    // Within range it is heard; the default range (0) is heard everywhere.
    holder->transform().SetPosition({6, 0, 0});
    Frames(2);
    EXPECT_NEAR(system->capturedPeak(), 0.5f, 1e-6f);
    holder->transform().SetPosition({12, 0, 0});
    Frames(2);
    EXPECT_EQ(system->capturedPeak(), 0.0f);
    EXPECT_EQ(system->mixer().mixedVoiceCount(), 0);
    EXPECT_TRUE(source->isPlaying());
    ear.transform().SetPosition({8, 0, 0});
    Frames(2);
    EXPECT_NEAR(system->capturedPeak(), 0.5f, 1e-6f);
    source->maxDistance = 0;
    ear.transform().SetPosition({500, 0, 0});
    Frames(2);
    EXPECT_NEAR(system->capturedPeak(), 0.5f, 1e-6f);
}

TEST(AudioDevice, MixesOnTheAudioThreadThroughSdl) {
    // SDL's dummy driver consumes buffers on a real audio thread without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem::SetDefaultBackend(AudioBackendKind::Device);
    auto world = std::make_unique<World>();
    AudioSystem& system = AudioSystem::Of(*world);
    AudioSystem::SetDefaultBackend(AudioBackendKind::Null);
    if (system.backend() != AudioBackendKind::Device) GTEST_SKIP() << "no SDL audio driver here";
    GameObject& g = world->CreateObject("Holder");
    auto* source = g.AddComponent<AudioSource>();
    source->PlayOneShot(Constant(0.1f));
    EXPECT_TRUE(source->isPlaying());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (source->isPlaying() && std::chrono::steady_clock::now() < until) {
        world->Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(source->isPlaying());
}

TEST(SoundContent, EveryGameClipIsRegisteredAndSane) {
    Resources::Clear();
    RegisterSoundContent();
    const char* required[] = {"ButtonSound",  "BuildSound",     "EquipSound",
                              "UpgradeSound", "hitmarkerSound", "MainSounds/Main Menu/VRX - Main Menu"};
    for (const char* name : required)
        EXPECT_NE(Resources::Load<AudioClip>(std::string("Sounds/") + name), nullptr) << name;
    for (const std::string& name : SoundContentNames()) {
        auto clip = Resources::Load<AudioClip>("Sounds/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        float peak = 0;
        for (float s : clip->data()) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    // The menu theme is whole bars (four of 2.4 s) so it loops on the beat.
    auto theme = Resources::Load<AudioClip>("Sounds/MainSounds/Main Menu/VRX - Main Menu");
    EXPECT_NEAR(theme->length(), 9.6f, 1e-3f);
    EXPECT_EQ(SynthesiseSound("NoSuchSound"), nullptr);
    Resources::Clear();
}

namespace bulwark {
namespace {

// A deferred clip is made once, by whichever thread wants it first, and reads the same on every thread.
TEST(DeferredClip, MadeOnceOnFirstUseWhicheverThreadAsks) {
    std::atomic<int> made{0};
    auto clip = AudioClip::CreateDeferred("Tone", [&] {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return AudioClip::Create("Tone", 22050, 2, std::vector<float>(2000, 0.5f));
    });
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(clip->name(), "Tone");
    std::thread worker([&] { clip->Prepare(); });
    EXPECT_EQ(clip->samples(), 1000);
    worker.join();
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 1000.0f / 22050.0f);
    // A maker that fails leaves a clip that plays as nothing.
    auto broken = AudioClip::CreateDeferred("Broken", []() -> std::shared_ptr<AudioClip> { return nullptr; });
    EXPECT_EQ(broken->samples(), 0);
}

}  // namespace
}  // namespace bulwark

// The music started while its clip is still being made on a worker: the game thread goes on at once,
// the loop is silent until the samples are there, then plays from its start.
TEST_F(AudioWorld, LoopOnAClipStillBeingMadeStartsSilentWithoutWaiting) {
    std::atomic<bool> release{false};
    auto music = AudioClip::CreateDeferred("Music", [&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Constant(1.0f, 0.25f);
    });
    std::thread worker([&] { music->Prepare(); });
    source->clip = music;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(3);
    EXPECT_FALSE(music->ready());
    EXPECT_EQ(system->capturedPeak(), 0.0f);
    release = true;
    worker.join();
    Frames(2);
    EXPECT_NEAR(system->capturedPeak(), 0.25f, 1e-6f);
    EXPECT_TRUE(source->isPlaying());
}
