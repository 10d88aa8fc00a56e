/*
 * Plays a music loop, effects and two special loops, and turns the volume settings into source
 * volumes. Many requests only set flags; Update then steps the fades and applies a changed setting
 * once no fade or mute is in the way. A cross-fade therefore spans many frames: the old clip fades
 * out, the end of that fade starts the new clip, and a fade-in raises it to the setting. Settings
 * are stored through the game status, which InitializeSoundManager fetches, so it has to run
 * before Start for the saved volumes to be applied.
 */
#include "shell/SoundController.h"

#include <algorithm>
#include <exception>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/Resources.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {
namespace {
std::shared_ptr<AudioClip> LoadClip(const std::string& sound) {
    return Resources::Load<AudioClip>("Sounds/" + sound);
}

// Adds the source on the first call only. Later calls return the same one whatever holder they
// pass, so the sound stays on the first object.
AudioSource* EnsureSource(Ref<AudioSource>& slot, GameObject& holder) {
    if (!slot) slot = holder.AddComponent<AudioSource>();
    return slot.Get();
}
}  // namespace

// Built once on top of the base class's entries and shared by all instances. The strings are the
// names by which these methods are looked up, so renaming one breaks callers that use it.
const NamedOps* SoundController::GetNamedOps() const {
    static const NamedOps ops = NamedOps(Component::GetNamedOps())
                                    .Add("FadeOutLoop", &SoundController::FadeOutLoop)
                                    .Add("FadeInLoop", &SoundController::FadeInLoop)
                                    .Add("StopMusic", &SoundController::StopMusic)
                                    .Add("StopFxSounds", &SoundController::StopFxSounds)
                                    .Add("StopSoundsWithFade", &SoundController::StopSoundsWithFade);
    return &ops;
}

void SoundController::InitializeSoundManager(float fx, float music) {
    if (GameController* gc = GameController::current.Get()) gameStatus = gc->GetGameStatus();
    currentFxVolume = fx;
    fxVolume = fx;
    currentMusicVolume = music;
    musicVolume = music;
    // These lines only switch sound on; a volume of zero leaves the flags as they were.
    // ChangeMusicState and ChangeFxState can also switch it off.
    if (fx > 0) fxOn = true;
    if (music > 0) musicOn = true;
}

void SoundController::Start() {
    canStartSound = true;
    fadeInTime = 1;
    fadeOutTime = 0.5f;
    // Each writes the save file, so every program start saves twice.
    if (!gameStatus) return;
    ChangeMusicState(gameStatus->gameSaves.musicVolume);
    ChangeFxState(gameStatus->gameSaves.fxVolume);
}

void SoundController::Save() {
    if (!gameStatus) return;
    try {
        gameStatus->SaveGameStatus();
    } catch (const std::exception& e) {
        Log::Error(std::string("The save file could not be written: ") + e.what());
    }
}

// Takes the new volume itself, not a step as SetMusicVolume does. A value of -0.2 is stored as 0
// and turns music off.
void SoundController::ChangeMusicState(float value) {
    musicVolume = std::max(value, 0.0f);
    musicOn = value > 0;
    if (gameStatus) gameStatus->gameSaves.musicVolume = musicVolume;
    // A failed write is logged; the sources still follow the new setting.
    Save();
    // The sources are not touched here; Update does it when no fade is running, so a fade is not
    // cut short.
    volumeChanged = true;
}

void SoundController::ChangeFxState(float value) {
    fxVolume = std::max(value, 0.0f);
    fxOn = value > 0;
    if (gameStatus) gameStatus->gameSaves.fxVolume = fxVolume;
    Save();
    volumeChanged = true;
}

void SoundController::SetMusicVolume(float adjustPercent) {
    volumeChanged = true;
    musicVolume = std::clamp(musicVolume + adjustPercent, 0.0f, 1.0f);
}

void SoundController::SetFxVolume(float adjustPercent) {
    volumeChanged = true;
    fxVolume = std::clamp(fxVolume + adjustPercent, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- the frame tick

void SoundController::Update() {
    if (fadeOutLoop && loopAudioSource) FadeOut(*loopAudioSource, true);
    if (fadeOutFx && fxAudioSource) FadeOut(*fxAudioSource, false);
    if (fadeIn) FadeInMusic();
    // Runs after the fade-outs, so a fade that ends in this frame hands over in the same frame.
    // FadeInMusic has already had its turn, so the first step up comes with the next frame.
    if (fadeOutComplete && startNewLoop) {
        fadeOutComplete = false;
        startNewLoop = false;
        fadeIn = true;
        StartLoopSound(true);
    }
    // The flag stays set during a fade or a mute, so a setting changed meanwhile is applied on the
    // first frame without either.
    if (!fadeIn && !fadeOutLoop && !stopAllSounds && !fadeOutFx && volumeChanged) {
        if (fxAudioSource) fxAudioSource->SetVolume(fxVolume);
        if (loopAudioSource) loopAudioSource->SetVolume(musicVolume);
        volumeChanged = false;
    }
}

void SoundController::FadeOut(AudioSource& source, bool musicSource) {
    // Takes one step per call and cuts to silence from 0.1 down. With fadeOutTime at 0.5 the
    // volume falls by 2 per second: a frame of 1/60 s takes off about 0.033, so a fade from 1
    // lasts about 27 frames. Without frame time a step is 0.02 / 0.5 = 0.04.
    if (source.volume() > 0.1f) {
        const float dt = Time::deltaTime();
        // A paused game has no frame time; the fade still ends.
        source.SetVolume(source.volume() - (dt > 0 ? dt : 0.02f) / fadeOutTime);
        return;
    }
    // The end of either fade lifts the block that StopSoundsWithFade puts on effects.
    canStartSound = true;
    // Only the volume drops; the source is not stopped, so a later AddLoopSound may still find it
    // playing and take the cross-fade path.
    source.SetVolume(0);
    fadeOutComplete = true;
    if (musicSource)
        fadeOutLoop = false;
    else
        fadeOutFx = false;
}

void SoundController::FadeInMusic() {
    AudioSource* source = loopAudioSource.Get();
    // Rises by 1 per second of frame time, so a setting of 0.5 is reached in half a second. A
    // missing source or a mute ends the fade at once, which keeps fadeIn from holding back
    // Update's volume changes.
    if (source && !stopAllSounds && source->volume() < musicVolume) {
        // Capped at the setting: a long frame must not leave the music louder than asked for.
        source->SetVolume(std::min(source->volume() + Time::deltaTime(), musicVolume));
        return;
    }
    fadeIn = false;
}

// ---------------------------------------------------------------- music and effects

void SoundController::StartLoopSound(bool loop) {
    AudioSource* source = loopAudioSource.Get();
    if (!source) return;
    // Despite its name, soundName holds the loaded clip. It waits there during a cross-fade until
    // Update makes this call.
    source->clip = soundName;
    source->loop = loop;
    source->playOnAwake = true;
    source->Play();
}

// Without a fade the clip starts at once at the source's present volume. With one, an idle source
// starts silent and rises, while a playing source first fades out and Update swaps the clip. A
// further request during that fade replaces soundName, so the latest clip wins.
void SoundController::AddLoopSound(GameObject* soundHolder, const std::string& sound, bool withFadeIn,
                                   bool loop) {
    if (!soundHolder) {
        Log::Info("something is wrong with " + sound);
        return;
    }
    soundName = LoadClip(sound);
    if (!loopAudioSource) {
        // A new music source starts silent; a playing one keeps its volume so a cross-fade can lower it.
        EnsureSource(loopAudioSource, *soundHolder);
        if (!stopAllSounds) loopAudioSource->SetVolume(0);
    }
    AudioSource* source = loopAudioSource.Get();
    if (!withFadeIn) {
        StartLoopSound(loop);
    } else if (!source->isPlaying()) {
        source->SetVolume(0);
        fadeIn = true;
        StartLoopSound(loop);
    } else {
        fadeOutLoop = true;
        startNewLoop = true;
        // An effects fade sets this flag too; a leftover true would start the new clip before the
        // music has faded.
        fadeOutComplete = false;
    }
}

std::shared_ptr<AudioClip> SoundController::FxClip(const std::string& sound) {
    if (auto it = fxClips_.find(sound); it != fxClips_.end()) return it->second;
    std::shared_ptr<AudioClip> clip = LoadClip(sound);
    // A missing clip is looked up again next time: it may be registered later.
    if (clip) fxClips_.emplace(sound, clip);
    return clip;
}

void SoundController::AddFxSound(GameObject* soundHolder, const std::string& sound, bool loop) {
    // Looked up before the canStartSound test, so a call made while effects are blocked still
    // fills the cache and reports a missing clip.
    std::shared_ptr<AudioClip> clip = FxClip(sound);
    if (!clip) Log::Error("nu exista sunetu Sounds/" + sound);
    if (!canStartSound) return;
    if (!soundHolder) {
        Log::Info("something is wrong with " + sound);
        return;
    }
    AudioSource* source = EnsureSource(fxAudioSource, *soundHolder);
    if (!stopAllSounds) source->SetVolume(fxVolume);
    if (!clip) return;
    // Effects share one source, so a new looped effect takes the place of the previous loop's
    // clip.
    if (loop) {
        source->clip = clip;
        source->loop = true;
        source->playOnAwake = true;
        source->Play();
    } else {
        // Scaled by the source's own volume as well: a one-shot sounds at fxVolume squared.
        source->PlayOneShot(clip, source->volume());
    }
}

void SoundController::StopMusic() {
    if (loopAudioSource) loopAudioSource->Stop();
}

void SoundController::StopFxSounds() {
    if (fxAudioSource) fxAudioSource->Stop();
}

void SoundController::StopSoundsWithFade() {
    // AddFxSound plays nothing until FadeOut sets this again. Music requests do not check it.
    canStartSound = false;
    if (loopAudioSource) fadeOutLoop = true;
    if (fxAudioSource) fadeOutFx = true;
    // With nothing to fade, no fade end would ever let effects start again.
    if (!loopAudioSource && !fxAudioSource) canStartSound = true;
}

// Covers music and effects only; the special sources keep the volumes given through their own
// setters. While the flag is set, AddFxSound leaves the volume alone.
void SoundController::MuteAllSounds() {
    stopAllSounds = true;
    for (AudioSource* s : {loopAudioSource.Get(), fxAudioSource.Get()}) {
        if (!s) continue;
        s->SetVolume(0);
        if (s->isPlaying()) s->Pause();
    }
}

void SoundController::ResumeAllSounds() {
    // Without this test, a resume with no mute before it would call Play on sources that had been
    // stopped on purpose.
    if (!stopAllSounds) return;
    stopAllSounds = false;
    if (loopAudioSource) loopAudioSource->Play();
    if (fxAudioSource) {
        fxAudioSource->SetVolume(fxVolume);
        fxAudioSource->Play();
    }
}

// Halts what is playing now but does not set the stopAllSounds flag, so sounds requested later
// start as usual.
void SoundController::StopAllSounds() {
    if (AudioSource* s = loopAudioSource.Get(); s && s->isPlaying()) {
        s->SetVolume(0);
        s->Stop();
        s->clip = nullptr;
    }
    if (AudioSource* s = fxAudioSource.Get(); s && s->isPlaying()) {
        s->SetVolume(0);
        s->Stop();
    }
}

void SoundController::AddSpecial(Ref<AudioSource>& slot, GameObject* soundHolder, const std::string& sound) {
    std::shared_ptr<AudioClip> clip = LoadClip(sound);
    if (!soundHolder) return;
    AudioSource* source = EnsureSource(slot, *soundHolder);
    // The loop starts silent, and the caller raises it through the matching volume setter. A
    // missing clip still replaces the old one on the source, but Play is not called.
    if (!stopAllSounds) source->SetVolume(0);
    source->clip = clip;
    source->loop = true;
    if (clip) source->Play();
}

void SoundController::AddSpecialSound(GameObject* soundHolder, const std::string& sound) {
    AddSpecial(specialAudioSource, soundHolder, sound);
}

void SoundController::AddSpecialPowerSound(GameObject* soundHolder, const std::string& sound) {
    AddSpecial(specialPowerAudioSource, soundHolder, sound);
}

// The value goes to the source as given, without being scaled by fxVolume.
void SoundController::SetVolumeOnSpecialSound(float volume) {
    if (specialAudioSource) specialAudioSource->SetVolume(volume);
}

void SoundController::SetVolumeOnSpecialPowerSound(float volume) {
    if (specialPowerAudioSource) specialPowerAudioSource->SetVolume(volume);
}

// Unlike LoadClip, this adds no "Sounds/" prefix: "hit" with folder "Sounds" loads "Sounds/hit",
// and with an empty folder just "hit". A failed load is logged and gives null.
std::shared_ptr<AudioClip> SoundController::LoadSoundByName(const std::string& soundName,
                                                            const std::string& folderName) {
    const std::string path = folderName.empty() ? soundName : folderName + "/" + soundName;
    std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>(path);
    if (!clip) {
        if (folderName.empty())
            Log::Info("Error loading " + soundName);
        else
            Log::Info("Error loading texture " + soundName + " in folder " + folderName);
    }
    return clip;
}

}  // namespace bulwark
