#pragma once
// A sound player on a scene object: one clip that plays (looping or not), plus one-shot clips layered on
// top. Playback runs in real time (the time scale does not slow it). A source whose object becomes
// inactive stops; with playOnAwake it starts its clip again when it becomes active.
//
// A source with a maxDistance is silent while the listener is farther than that (the mixer then skips
// it); its priority decides which voices the mixer keeps when more play than its voice limit.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/World.h"

namespace bulwark {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    // Heard only within this distance of the listener (0: everywhere).
    float maxDistance = 0;
    // 0 (most important) to 255, for the mixer's voice limit.
    int priority = Mixer::kDefaultPriority;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // playback speed factor (> 0)

    // Starts the clip from the beginning (again, if it was playing).
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `clip` once beside whatever plays, at volume x volumeScale; the source's volume changes
    // still apply to it.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    // The clip or a one-shot is playing (paused counts as not playing).
    bool isPlaying() const;
    // Playback position of the clip in seconds.
    float time() const;
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Voice {
        uint64_t id = 0;
        float scale = 1;
        bool oneShot = false;
    };
    void PushParams();
    float MixVolume(float scale) const;
    void SetPaused(bool paused);
    void Refresh() const;  // drops voices the mixer has finished

    float volume_ = 1;
    float pitch_ = 1;
    bool paused_ = false;
    bool inRange_ = true;  // within maxDistance of the listener at the last frame step
    // What the mixer's voices of this source were last given; a frame that changes none of it (and
    // starts no voice) has nothing to send.
    struct Params {
        float volume = 0;
        float pitch = 0;
        bool silenced = false;
        bool loop = false;
        int priority = 0;
        bool operator==(const Params&) const = default;
    };
    Params CurrentParams() const;
    Params pushed_{};
    bool pushedValid_ = false;
    mutable Voice main_{};  // id 0: the clip is not playing
    mutable std::vector<Voice> oneShots_;
    class AudioSystem* system_ = nullptr;
};

// The global listener: one volume for everything the game plays, and a pause of all sound. Its position
// is where sources with a maxDistance are heard from.
class AudioListener : public Component {
public:
    void Awake() override;

    static float volume();
    static void SetVolume(float v);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace bulwark
