/*
 * Turns calls on a source into voices of the world's mixer and keeps just their ids: main_ for the
 * clip, oneShots_ for the layered sounds. Volume, pitch, loop, mute, range and priority reach
 * running voices through PushParams, which skips values equal to the last ones sent. The mixer
 * drops finished voices by itself, so Refresh asks it which ids still live before isPlaying or
 * time answers.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <atomic>

#include "platform/audio/AudioSystem.h"

namespace bulwark {

namespace {
std::atomic<float>& ListenerVolume() {
    static std::atomic<float> v{1.0f};
    return v;
}
std::atomic<bool>& ListenerPause() {
    static std::atomic<bool> p{false};
    return p;
}
}  // namespace

float AudioListener::volume() {
    return ListenerVolume().load();
}
void AudioListener::SetVolume(float v) {
    ListenerVolume().store(std::clamp(v, 0.0f, 1.0f));
}
bool AudioListener::pause() {
    return ListenerPause().load();
}
void AudioListener::SetPause(bool paused) {
    ListenerPause().store(paused);
}

void AudioListener::Awake() {
    AudioSystem::Of(world()).SetListener(this);
}

void AudioSource::Awake() {
    system_ = &AudioSystem::Of(world());
    system_->Register(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    if (system_) system_->Unregister(this);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    PushParams();
}

void AudioSource::SetPitch(float p) {
    pitch_ = p > 0 ? p : pitch_;
    PushParams();
}

void AudioSource::Play() {
    if (!system_) system_ = &AudioSystem::Of(world());
    Mixer& m = system_->mixer();
    // Stopped before main_ is cleared, or the old voice would play on with no id left to stop it.
    if (main_.id) m.Stop(main_.id);
    main_ = Voice{};
    paused_ = false;
    if (!clip) return;
    main_.id = m.Start(clip, MixVolume(1.0f), pitch_, loop, 0, priority);
    // Forces the next push. If mute is set for this call and cleared before that push, the values
    // equal pushed_ again, yet this voice started at volume 0.
    pushedValid_ = false;
    // One-shots held by a pause go on with the new play.
    for (const Voice& v : oneShots_)
        m.SetPaused(v.id, false);
}

void AudioSource::SetPaused(bool paused) {
    paused_ = paused;
    Mixer& m = system_->mixer();
    if (main_.id) m.SetPaused(main_.id, paused);
    for (const Voice& v : oneShots_)
        m.SetPaused(v.id, paused);
}

void AudioSource::Pause() {
    if (system_) SetPaused(true);
}

void AudioSource::UnPause() {
    if (system_ && paused_) SetPaused(false);
}

void AudioSource::Stop() {
    if (!system_) return;
    Mixer& m = system_->mixer();
    if (main_.id) m.Stop(main_.id);
    for (const Voice& v : oneShots_)
        m.Stop(v.id);
    main_ = Voice{};
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!system_) system_ = &AudioSystem::Of(world());
    Refresh();
    Voice v;
    v.oneShot = true;
    v.scale = std::max(volumeScale, 0.0f);
    v.id = system_->mixer().Start(oneShot, MixVolume(v.scale), pitch_, false, 0, priority);
    pushedValid_ = false;
    if (v.id) oneShots_.push_back(v);
}

void AudioSource::Refresh() const {
    if (!system_) return;
    const Mixer& m = system_->mixer();
    // Query fails for a voice that has ended or been removed, but a paused one still answers, so a
    // pause does not lose it here.
    if (main_.id && !m.Query(main_.id)) main_ = Voice{};
    std::erase_if(oneShots_, [&](const Voice& v) { return !m.Query(v.id); });
}

bool AudioSource::isPlaying() const {
    Refresh();
    return !paused_ && (main_.id != 0 || !oneShots_.empty());
}

float AudioSource::time() const {
    Refresh();
    double frame = 0;
    if (!clip || !main_.id || !system_->mixer().Query(main_.id, &frame)) return 0;
    // The mixer counts frames of the clip, not of the device: frame 22050 of a 44100 Hz clip is
    // 0.5 s at any pitch.
    return static_cast<float>(frame / clip->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!clip || !main_.id || !system_) return;
    system_->mixer().Seek(main_.id, static_cast<double>(std::max(seconds, 0.0f)) * clip->frequency());
}

AudioSource::Params AudioSource::CurrentParams() const {
    return {volume_, pitch_, mute || !inRange_, loop, priority};
}

void AudioSource::PushParams() {
    // A source with no voice has nothing to send; its next voice starts with the values of then.
    if (!system_ || (!main_.id && oneShots_.empty())) return;
    const Params now = CurrentParams();
    if (pushedValid_ && now == pushed_) return;
    pushed_ = now;
    pushedValid_ = true;
    Refresh();
    Mixer& m = system_->mixer();
    if (main_.id) m.Set(main_.id, MixVolume(1.0f), pitch_, loop, priority);
    // One-shots get loop false whatever the source has, and keep their own scale: volume 0.5 at
    // scale 0.5 gives 0.25.
    for (const Voice& o : oneShots_)
        m.Set(o.id, MixVolume(o.scale), pitch_, false, priority);
}

float AudioSource::MixVolume(float scale) const {
    // Silence is volume 0, not a stop: the mixer still moves the voice on, so it comes back at the
    // position it would have reached.
    return mute || !inRange_ ? 0.0f : volume_ * scale;
}

}  // namespace bulwark
