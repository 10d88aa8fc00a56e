// The sound controller in a booted game: saving at start, volume changes, the music cross-fade, effects
// during a fade-out and the one-shot volume, heard through the null audio backend's mixer.
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>

#include "ShellTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/Resources.h"
#include "shell/SoundController.h"

namespace bulwark::test {
namespace {

// Counts the save file being written in the data folder. Each save writes a temporary file of its own
// beside the save and renames it over; the temporaries have distinct names, so the kernel cannot fold
// two saves into one event as it folds identical renames.
class SaveWatch {
public:
    explicit SaveWatch(const std::filesystem::path& folder) {
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~SaveWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int Writes() {
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = read(fd_, buf, sizeof(buf));
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                const std::string name = e->len > 0 ? std::string(e->name) : std::string();
                if (name != "GameSaves" && name.find("GameSaves") != std::string::npos) ++writes_;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return writes_;
    }

private:
    int fd_ = -1;
    int writes_ = 0;
};

// Constant-level clips: what the mixer outputs is the product of the volumes.
void RegisterTestClips() {
    auto constant = [](const char* name, float seconds) {
        const int rate = 48000;
        std::vector<float> samples(static_cast<size_t>(rate * seconds), 1.0f);
        Resources::Register<AudioClip>(std::string("Sounds/") + name,
                                       AudioClip::Create(name, rate, 1, samples));
    };
    constant("TestMusicA", 20);
    constant("TestMusicB", 20);
    constant("TestLevel", 2);
    constant("TestBeep", 0.05f);
}

class SoundControllerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterTestClips();
    }
    // A booted menu whose own music is stopped.
    SoundController& BootQuiet(World& w) {
        Boot(w, folder.string());
        w.Step(1.0f / 60);
        SoundController& sc = *GameController::current->GetSoundController();
        sc.StopMusic();
        sc.fadeIn = false;
        w.Step(1.0f / 60);
        return sc;
    }
    GameObject* Holder() { return GameController::soundHolder.Get(); }
};

TEST_F(SoundControllerTest, EveryProgramStartSavesTwiceAtTheFirstFrameTick) {
    {
        GameSaves saves;
        saves.fxVolume = 0.5f;
        saves.musicVolume = 0.25f;
        SaveController().SaveData(saves, SaveController::gamePropertiesFilename,
                                  SaveController::gameSavePath());
    }
    SaveWatch watch(folder);
    ASSERT_TRUE(watch.ok());
    World w;
    Boot(w, folder.string());
    EXPECT_EQ(watch.Writes(), 0);  // an existing file is only read at creation
    SoundController& sc = *GameController::current->GetSoundController();
    EXPECT_EQ(sc.fxVolume, 1.0f);  // initialised with 1 and 1 until the first frame tick
    w.Step(1.0f / 60);
    EXPECT_EQ(watch.Writes(), 2);
    EXPECT_EQ(sc.fxVolume, 0.5f);
    EXPECT_EQ(sc.musicVolume, 0.25f);
    w.StepFrames(10);
    EXPECT_EQ(watch.Writes(), 2);
}

TEST_F(SoundControllerTest, NegativeMusicStateStoresZeroAndSaves) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.ChangeMusicState(-0.5f);
    EXPECT_EQ(sc.musicVolume, 0.0f);
    EXPECT_FALSE(sc.musicOn);
    EXPECT_TRUE(sc.volumeChanged);
    GameSaves stored =
        SaveController().LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    EXPECT_EQ(stored.musicVolume, 0.0f);
    sc.ChangeFxState(0.75f);
    EXPECT_TRUE(sc.fxOn);
    stored =
        SaveController().LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    EXPECT_EQ(stored.fxVolume, 0.75f);
}

TEST_F(SoundControllerTest, SetVolumeByZeroReappliesBothVolumesAtTheNextFrame) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.AddFxSound(Holder(), "TestBeep", false);
    ASSERT_TRUE(sc.loopAudioSource && sc.fxAudioSource);
    sc.loopAudioSource->SetVolume(0.3f);
    sc.fxAudioSource->SetVolume(0.2f);
    sc.SetFxVolume(0);
    EXPECT_EQ(sc.fxVolume, 1.0f);
    EXPECT_TRUE(sc.volumeChanged);
    w.Step(1.0f / 60);
    EXPECT_EQ(sc.loopAudioSource->volume(), sc.musicVolume);
    EXPECT_EQ(sc.fxAudioSource->volume(), sc.fxVolume);
    EXPECT_FALSE(sc.volumeChanged);
}

TEST_F(SoundControllerTest, AFailedSaveStillAppliesTheNewVolume) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.AddLoopSound(Holder(), "TestMusicA", false, true);
    AudioSource& music = *sc.loopAudioSource;
    music.SetVolume(0);
    // The data folder's path now names a plain file, so the save cannot be written.
    WriteFile("blocker", "x");
    DataFolder::Set((folder / "blocker").string());
    sc.ChangeMusicState(0.4f);
    EXPECT_TRUE(Log::ContainsFragment("The save file could not be written"));
    EXPECT_TRUE(sc.volumeChanged);
    w.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(music.volume(), 0.4f);
}

TEST_F(SoundControllerTest, FadeInStopsAtTheMusicVolume) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.ChangeMusicState(0.25f);
    w.Step(1.0f / 60);
    sc.AddLoopSound(Holder(), "TestMusicA", true, true);
    AudioSource& music = *sc.loopAudioSource;
    ASSERT_TRUE(sc.fadeIn);
    EXPECT_EQ(music.volume(), 0.0f);
    // Long frames: 0.1 s steps would overshoot 0.25 without the cap.
    for (int i = 0; i < 6; ++i)
        w.Step(0.1f);
    EXPECT_FALSE(sc.fadeIn);
    EXPECT_FLOAT_EQ(music.volume(), 0.25f);
}

TEST_F(SoundControllerTest, MusicCrossFadeTimings) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.AddLoopSound(Holder(), "TestMusicA", true, true);
    AudioSource& music = *sc.loopAudioSource;
    EXPECT_EQ(music.clip->name(), "TestMusicA");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.volume(), 0.0f);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(music.volume(), 0.5f, 0.02f);  // fades in at 1 per second
    w.StepSeconds(0.6f);
    EXPECT_EQ(music.volume(), 1.0f);
    EXPECT_FALSE(sc.fadeIn);

    // Cross-fade: down to 0.1 in (1 - 0.1) x 0.5 s, then the new music rises at 1 per second.
    sc.AddLoopSound(Holder(), "TestMusicB", true, true);
    EXPECT_TRUE(sc.fadeOutLoop && sc.startNewLoop);
    w.StepSeconds(0.2f);
    EXPECT_EQ(music.clip->name(), "TestMusicA");
    EXPECT_NEAR(music.volume(), 1.0f - 0.2f / 0.5f, 0.04f);
    w.StepSeconds(0.25f + 2.0f / 60);
    EXPECT_EQ(music.clip->name(), "TestMusicB");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop);
    EXPECT_LT(music.volume(), 0.05f);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(music.volume(), 0.5f, 0.05f);
    w.StepSeconds(0.6f);
    EXPECT_EQ(music.volume(), 1.0f);
}

TEST_F(SoundControllerTest, EffectsDuringAFadeOutPlayNothingUntilItCompletes) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.AddFxSound(Holder(), "TestBeep", false);
    w.StepSeconds(0.2f);
    ASSERT_FALSE(sc.fxAudioSource->isPlaying());
    sc.StopSoundsWithFade();
    sc.AddFxSound(Holder(), "TestLevel", false);
    EXPECT_FALSE(sc.fxAudioSource->isPlaying());
    w.StepSeconds(0.5f);
    EXPECT_TRUE(sc.canStartSound);
    sc.AddFxSound(Holder(), "TestLevel", false);
    EXPECT_TRUE(sc.fxAudioSource->isPlaying());
}

TEST_F(SoundControllerTest, OneShotSoundsAtFxVolumeSquared) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.ChangeFxState(0.5f);
    w.Step(1.0f / 60);
    AudioSystem& audio = AudioSystem::Of(w);
    audio.SetCapture(true);
    sc.AddFxSound(Holder(), "TestLevel", false);
    EXPECT_EQ(sc.fxAudioSource->volume(), 0.5f);
    w.StepFrames(3);
    EXPECT_NEAR(audio.capturedPeak(), 0.25f, 1e-3f);
}

TEST_F(SoundControllerTest, MissingClipsAreLogged) {
    World w;
    SoundController& sc = BootQuiet(w);
    sc.AddFxSound(Holder(), "NoSuchSound", false);
    EXPECT_TRUE(Log::Contains("nu exista sunetu Sounds/NoSuchSound"));
    EXPECT_EQ(sc.LoadSoundByName("Nothing", ""), nullptr);
    EXPECT_TRUE(Log::Contains("Error loading Nothing"));
    EXPECT_EQ(sc.LoadSoundByName("Nothing", "Sounds"), nullptr);
    EXPECT_TRUE(Log::Contains("Error loading texture Nothing in folder Sounds"));
}

}  // namespace
}  // namespace bulwark::test
