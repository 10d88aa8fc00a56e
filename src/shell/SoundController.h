#pragma once
// Music and interface sounds, and the two volume settings kept in step with the save record. A component
// on the game controller's object; its sources live on GameController::soundHolder: one looping music
// source, one effects source and two further looping sources, each created on first use.
//
// Each frame tick, in this order: fade the music out, fade the effects out, fade the music in, start the
// next music once a cross-fade's fade-out is complete, and re-apply the volumes when they changed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Component.h"

namespace bulwark {

class AudioClip;
class AudioSource;
class GameObject;
class GameStatus;

class SoundController : public Component {
public:
    float fxVolume = 1;
    float musicVolume = 1;
    float currentFxVolume = 1;
    float currentMusicVolume = 1;
    bool fxOn = false;
    bool musicOn = false;
    Ref<AudioSource> loopAudioSource;
    Ref<AudioSource> fxAudioSource;
    Ref<AudioSource> specialAudioSource;
    Ref<AudioSource> specialPowerAudioSource;
    float fadeInTime = 1;
    // Seconds for a fade-out from full volume.
    float fadeOutTime = 0.5f;
    bool fadeOutLoop = false;
    bool fadeOutFx = false;
    bool fadeIn = false;
    // The clip last loaded for a looping source.
    std::shared_ptr<AudioClip> soundName;
    bool fadeOutComplete = false;
    bool startNewLoop = false;
    bool stopAllSounds = false;
    bool canStartSound = true;
    bool volumeChanged = false;
    GameStatus* gameStatus = nullptr;

    void InitializeSoundManager(float fxVolume, float musicVolume);
    void Start() override;
    void Update() override;

    // Set, store in the save record and save.
    void ChangeMusicState(float value);
    void ChangeFxState(float value);
    // Adjust by `adjustPercent` within 0..1, not saved; the next frame tick re-applies both volumes.
    void SetMusicVolume(float adjustPercent);
    void SetFxVolume(float adjustPercent);
    float GetMusicVolume() const { return musicVolume; }
    float GetFxVolume() const { return fxVolume; }

    // Starts music, cross-fading when music plays and `fadeIn` is asked for.
    void AddLoopSound(GameObject* soundHolder, const std::string& sound, bool fadeIn, bool loop);
    // Plays an effect: once at fxVolume x fxVolume, or looping at fxVolume.
    void AddFxSound(GameObject* soundHolder, const std::string& sound, bool loop);
    void FadeOutLoop() { fadeOutLoop = true; }
    void FadeInLoop() { fadeIn = true; }
    void StopMusic();
    void StopFxSounds();
    void StopSoundsWithFade();
    void MuteAllSounds();
    void ResumeAllSounds();
    void StopAllSounds();
    void AddSpecialSound(GameObject* soundHolder, const std::string& sound);
    void AddSpecialPowerSound(GameObject* soundHolder, const std::string& sound);
    void SetVolumeOnSpecialSound(float volume);
    void SetVolumeOnSpecialPowerSound(float volume);
    // The clip `folderName` + "/" + `soundName` (or `soundName` alone); null, logged, when missing.
    std::shared_ptr<AudioClip> LoadSoundByName(const std::string& soundName, const std::string& folderName);

    const NamedOps* GetNamedOps() const override;

private:
    void StartLoopSound(bool loop);
    // One frame of fading a source out; `musicSource` tells which flag the end clears.
    void FadeOut(AudioSource& source, bool musicSource);
    void FadeInMusic();
    void AddSpecial(Ref<AudioSource>& slot, GameObject* soundHolder, const std::string& sound);
    // Writes the record; a failed write is logged.
    void Save();
    // The effect clip of that name, found once (effects play every hit; the lookup builds a path).
    std::shared_ptr<AudioClip> FxClip(const std::string& sound);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<AudioClip>, NameHash, std::equal_to<>> fxClips_;
};

}  // namespace bulwark
