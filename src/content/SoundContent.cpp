/*
 * Synthesises the game's sounds from arithmetic instead of loading recordings. A maker sizes a
 * buffer of silence, mixes tones and filtered noise into it with AddTone and AddNoise, and passes
 * it to Finish, which evens out the level and wraps it as a clip. Makers maps each clip name to
 * its maker, and the three public functions all work from that table. RegisterSoundContent defers
 * the synthesis: a background thread and the threads that want a clip share the same deferred
 * clips, so the table must outlive that thread.
 */
#include "content/SoundContent.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/storage/Resources.h"

namespace bulwark {

namespace {

// Samples per second. The clips are mono, so one frame is one float in a buffer.
constexpr int kRate = 44100;
constexpr float kTau = 6.28318530717958647692f;

// Deterministic noise, independent of the game's random stream.
class Noise {
public:
    // Zero is replaced because a xorshift state of 0 stays 0 for good, which would give a constant
    // instead of noise.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto -1 to 1: a state of 2147483648 gives 0.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Equal temperament from MIDI note 69 at 440 Hz, doubling every 12 notes: 57 gives 220 Hz and 81
// gives 880 Hz.
float NoteHz(int midi) {
    return 440.0f * std::pow(2.0f, (static_cast<float>(midi) - 69) / 12.0f);
}

// Truncates to whole samples: 0.5 s gives 22050.
int Frames(float seconds) {
    return static_cast<int>(seconds * kRate);
}

// Attack-decay envelope over `length` seconds.
float Envelope(float t, float attack, float length) {
    if (t < 0 || t >= length) return 0;
    // An attack of 0 skips this branch, as t is not negative here, so the division never sees a
    // zero.
    if (t < attack) return t / attack;
    // d runs from 0 at the end of the attack to 1 at the end of the sound, and the squared fall
    // drops quickly at first. With attack 0.1 and length 1.1, t = 0.6 gives d = 0.5 and a level of
    // 0.25. The floor keeps the divisor from vanishing when the attack nearly fills the length.
    float d = (t - attack) / std::max(length - attack, 1e-4f);
    return (1 - d) * (1 - d);
}

// Phase counts cycles, not radians, as in the other waves. The wave starts at its peak: phase 0
// gives 1, 0.25 gives 0 and 0.5 gives -1.
float Triangle(float phase) {
    float p = phase - std::floor(phase);
    return 4 * std::fabs(p - 0.5f) - 1;
}

float Square(float phase) {
    return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f;
}

// Adds a tone whose frequency glides from f0 to f1, shaped by `wave`.
void AddTone(std::vector<float>& out, float start, float length, float f0, float f1, float gain,
             const std::function<float(float)>& wave, float attack = 0.005f) {
    // Samples are added to what the buffer holds, which is how layers mix. The buffer must already
    // have its full size, as anything past its end is dropped, and start must not be negative
    // because it becomes an index.
    int begin = Frames(start), n = Frames(length);
    double phase = 0;
    for (int i = 0; i < n && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = f0 + (f1 - f0) * (t / length);
        // The phase is summed step by step so that a glide follows the intended pitch. Multiplying
        // the current frequency by the time would overshoot: a glide from 1400 to 1100 Hz would
        // end near 800 Hz.
        phase += f / kRate;
        out[static_cast<size_t>(begin + i)] +=
            wave(static_cast<float>(phase)) * gain * Envelope(t, attack, length);
    }
}

// Adds noise through a one-pole low-pass whose cut-off glides from c0 to c1 (0..1 of the band).
void AddNoise(std::vector<float>& out, float start, float length, float gain, float c0, float c1,
              uint32_t seed, float attack = 0.002f) {
    Noise noise(seed);
    int begin = Frames(start), n = Frames(length);
    float y = 0;
    for (int i = 0; i < n && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kRate;
        float c = c0 + (c1 - c0) * (t / length);
        // y moves a fraction c of the way to each new noise value. At 1 the noise passes
        // unchanged; near 0 it is averaged heavily and sounds dull, so a falling cut-off darkens
        // the sound as it fades.
        y += c * (noise.Next() - y);
        out[static_cast<size_t>(begin + i)] += y * gain * Envelope(t, attack, length);
    }
}

std::shared_ptr<AudioClip> Finish(const std::string& name, std::vector<float> samples, float peak = 0.9f) {
    float m = 0;
    for (float s : samples)
        m = std::max(m, std::fabs(s));
    // Scales the loudest sample to peak, so gains within one sound matter only relative to each
    // other and a mix may exceed 1 beforehand. A mix reaching 1.5 with peak 0.9 is multiplied by
    // 0.6. Silence is left alone to avoid dividing by zero.
    if (m > 0)
        for (float& s : samples)
            s *= peak / m;
    return AudioClip::Create(name, kRate, 1, std::move(samples));
}

float Sine(float p) {
    return std::sin(p * kTau);
}

std::shared_ptr<AudioClip> ButtonSound() {
    std::vector<float> s(static_cast<size_t>(Frames(0.08f)));
    AddTone(s, 0, 0.07f, 1400, 1100, 0.8f, Sine, 0.002f);
    AddNoise(s, 0, 0.012f, 0.3f, 0.9f, 0.5f, 11);
    return Finish("ButtonSound", std::move(s), 0.7f);
}

std::shared_ptr<AudioClip> BuildSound() {
    std::vector<float> s(static_cast<size_t>(Frames(0.42f)));
    const int notes[3] = {72, 76, 79};  // a rising major triad
    for (int i = 0; i < 3; ++i) {
        float t = 0.09f * static_cast<float>(i);
        AddTone(s, t, 0.16f + 0.06f * i, NoteHz(notes[i]), NoteHz(notes[i]), 0.35f, Square);
        // Doubles each note an octave higher with a softer sine.
        AddTone(s, t, 0.2f + 0.06f * i, NoteHz(notes[i] + 12), NoteHz(notes[i] + 12), 0.2f, Sine);
    }
    AddNoise(s, 0, 0.03f, 0.3f, 0.7f, 0.2f, 21);
    return Finish("BuildSound", std::move(s));
}

std::shared_ptr<AudioClip> EquipSound() {
    std::vector<float> s(static_cast<size_t>(Frames(0.3f)));
    AddNoise(s, 0, 0.05f, 0.8f, 0.6f, 0.1f, 31);
    AddTone(s, 0, 0.12f, 180, 110, 0.7f, Sine);
    // A second click and tone at 0.12 s follow the first thump, giving the sound two stages.
    AddNoise(s, 0.12f, 0.06f, 0.7f, 0.8f, 0.2f, 37);
    AddTone(s, 0.12f, 0.15f, 900, 850, 0.25f, Triangle);
    return Finish("EquipSound", std::move(s));
}

std::shared_ptr<AudioClip> UpgradeSound() {
    std::vector<float> s(static_cast<size_t>(Frames(0.6f)));
    // The glide covers two octaves, 400 to 1600 Hz; doubling the phase for the triangle adds a
    // layer one octave above the sine.
    AddTone(
        s, 0, 0.55f, 400, 1600, 0.5f, [](float p) { return Sine(p) * 0.7f + Triangle(p * 2) * 0.3f; }, 0.02f);
    const int sparkle[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        AddTone(s, 0.2f + 0.08f * i, 0.2f, NoteHz(sparkle[i]), NoteHz(sparkle[i]), 0.18f, Sine);
    return Finish("UpgradeSound", std::move(s));
}

std::shared_ptr<AudioClip> HitmarkerSound() {
    std::vector<float> s(static_cast<size_t>(Frames(0.05f)));
    AddTone(s, 0, 0.045f, 2600, 2300, 0.7f, Triangle, 0.001f);
    // The very short attack matters in a 0.01 s burst: the default 0.002 s would spend a fifth of
    // it rising.
    AddNoise(s, 0, 0.01f, 0.4f, 1.0f, 0.6f, 41, 0.0005f);
    return Finish("hitmarkerSound", std::move(s), 0.6f);
}

// Four bars of a minor progression at 100 beats a minute, built so the last sample leads into the first.
std::shared_ptr<AudioClip> MenuTheme(const std::string& name) {
    const float beat = 60.0f / 100.0f;
    const int bars = 4;
    // A beat lasts 0.6 s, a bar 2.4 s and the loop 9.6 s. The longest part of a bar, the pad, ends
    // at 2.39 s, so the buffer closes in silence and the next pass begins from a zero envelope.
    const float length = beat * 4 * bars;
    std::vector<float> s(static_cast<size_t>(Frames(length)));
    // Am, F, C, G as (root, third, fifth) in MIDI notes.
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    auto soft = [](float p) { return Sine(p) * 0.6f + Triangle(p) * 0.4f; };
    for (int bar = 0; bar < bars; ++bar) {
        float t0 = beat * 4 * static_cast<float>(bar);
        const int* c = chords[bar];
        // Pad: the chord held for the bar, ending just before the next one.
        for (int k = 0; k < 3; ++k)
            AddTone(s, t0, beat * 4 - 0.01f, NoteHz(c[k]), NoteHz(c[k]), 0.12f, soft, 0.3f);
        // Bass: root on each beat, an octave down.
        for (int b = 0; b < 4; ++b)
            AddTone(s, t0 + beat * b, beat * 0.9f, NoteHz(c[0] - 12), NoteHz(c[0] - 12), 0.3f, Triangle,
                    0.01f);
        // Arpeggio: eighth notes over the chord an octave up.
        for (int e = 0; e < 8; ++e) {
            // The index cycles through the three chord notes, and the last two steps jump one more
            // octave. For the first chord this gives 69, 72, 76, 69, 72, 76, 81, 84.
            int note = c[e % 3] + 12 + (e >= 6 ? 12 : 0);
            AddTone(s, t0 + beat * 0.5f * e, beat * 0.45f, NoteHz(note), NoteHz(note), 0.1f, Square, 0.005f);
        }
        // Pulse: a soft noise tick on the off-beats.
        for (int b = 0; b < 4; ++b)
            AddNoise(s, t0 + beat * (b + 0.5f), 0.06f, 0.12f, 0.9f, 0.5f,
                     static_cast<uint32_t>(100 + bar * 4 + b));
    }
    return Finish(name, std::move(s), 0.8f);
}

// Layers noise that darkens over the whole length with a square tone that drops from f0 to f1 in
// the first 60 percent. Length and pitch set the weapon's character, and the fixed seed makes the
// noise identical on each run.
std::shared_ptr<AudioClip> Shot(const std::string& name, float length, float f0, float f1, float noiseGain,
                                uint32_t seed) {
    std::vector<float> s(static_cast<size_t>(Frames(length)));
    AddNoise(s, 0, length, noiseGain, 0.9f, 0.05f, seed);
    AddTone(s, 0, length * 0.6f, f0, f1, 0.6f, Square, 0.001f);
    return Finish(name, std::move(s));
}

// Noise with a cut-off falling almost to nothing lasts the full length, over a sine sinking from
// 90 to 35 Hz in the first half.
std::shared_ptr<AudioClip> Explosion(const std::string& name, float length, uint32_t seed) {
    std::vector<float> s(static_cast<size_t>(Frames(length)));
    AddNoise(s, 0, length, 1.0f, 0.5f, 0.01f, seed, 0.004f);
    AddTone(s, 0, length * 0.5f, 90, 35, 0.8f, Sine, 0.004f);
    return Finish(name, std::move(s), 0.95f);
}

using Maker = std::function<std::shared_ptr<AudioClip>(const std::string&)>;

// Built on the first call and not changed afterwards, so references to its makers stay valid for
// the deferred clips. Makers that ignore their argument write their name themselves, and it has to
// match the key.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"ButtonSound", [](const std::string&) { return ButtonSound(); }},
        {"BuildSound", [](const std::string&) { return BuildSound(); }},
        {"EquipSound", [](const std::string&) { return EquipSound(); }},
        {"UpgradeSound", [](const std::string&) { return UpgradeSound(); }},
        {"hitmarkerSound", [](const std::string&) { return HitmarkerSound(); }},
        {"MainSounds/Main Menu/VRX - Main Menu", [](const std::string& n) { return MenuTheme(n); }},
        // Weapon and impact effects for the audio sources of suits, enemies, allies and projectiles.
        {"Effects/PlayerShot", [](const std::string& n) { return Shot(n, 0.18f, 900, 200, 0.8f, 51); }},
        {"Effects/Minigun", [](const std::string& n) { return Shot(n, 0.08f, 1200, 500, 0.9f, 52); }},
        {"Effects/SniperShot", [](const std::string& n) { return Shot(n, 0.5f, 600, 80, 1.0f, 53); }},
        {"Effects/EnemyShot", [](const std::string& n) { return Shot(n, 0.2f, 500, 150, 0.7f, 54); }},
        {"Effects/Laser",
         [](const std::string& n) {
             std::vector<float> s(static_cast<size_t>(Frames(0.35f)));
             // The wave is a sawtooth from -0.5 to 0.5; Finish raises its level, so the smaller
             // range does no harm.
             AddTone(
                 s, 0, 0.35f, 2400, 300, 0.7f, [](float p) { return p - std::floor(p) - 0.5f; }, 0.002f);
             return Finish(n, std::move(s));
         }},
        {"Effects/RocketLaunch",
         [](const std::string& n) {
             std::vector<float> s(static_cast<size_t>(Frames(0.7f)));
             // Here the cut-off rises, so the noise opens up, and the slow attack lets it swell in
             // rather than crack.
             AddNoise(s, 0, 0.7f, 0.9f, 0.15f, 0.4f, 55, 0.05f);
             AddTone(s, 0, 0.6f, 120, 260, 0.3f, Triangle, 0.03f);
             return Finish(n, std::move(s));
         }},
        {"Effects/Explosion", [](const std::string& n) { return Explosion(n, 1.2f, 56); }},
        {"Effects/SmallExplosion", [](const std::string& n) { return Explosion(n, 0.5f, 57); }},
        {"Effects/Impact",
         [](const std::string& n) {
             // A hard crack with a short metallic ring-out.
             std::vector<float> s(static_cast<size_t>(Frames(0.5f)));
             AddNoise(s, 0, 0.12f, 0.9f, 0.7f, 0.1f, 58);
             AddTone(s, 0, 0.06f, 300, 120, 0.5f, Sine);
             AddTone(s, 0.01f, 0.49f, 1870, 1790, 0.12f, Sine, 0.002f);
             AddNoise(s, 0.05f, 0.45f, 0.08f, 0.2f, 0.02f, 60);
             return Finish(n, std::move(s));
         }},
        {"Effects/ShieldHit",
         [](const std::string& n) {
             std::vector<float> s(static_cast<size_t>(Frames(0.4f)));
             AddTone(s, 0, 0.4f, 700, 680, 0.5f, Sine, 0.002f);
             // 1050 Hz is one and a half times 700 Hz, a fifth above the first tone.
             AddTone(s, 0, 0.3f, 1050, 1000, 0.3f, Sine, 0.002f);
             AddNoise(s, 0, 0.05f, 0.4f, 0.9f, 0.3f, 59);
             return Finish(n, std::move(s));
         }},
        {"Effects/PowerUp",
         [](const std::string& n) {
             std::vector<float> s(static_cast<size_t>(Frames(0.35f)));
             const int notes[3] = {79, 84, 88};
             for (int i = 0; i < 3; ++i)
                 AddTone(s, 0.07f * i, 0.15f, NoteHz(notes[i]), NoteHz(notes[i]), 0.4f, Sine);
             return Finish(n, std::move(s));
         }},
        {"Effects/Alarm",
         [](const std::string& n) {
             std::vector<float> s(static_cast<size_t>(Frames(1.0f)));
             AddTone(s, 0, 0.5f, 660, 880, 0.4f, Square, 0.01f);
             // Starts where the first half ends, at 880 Hz, and returns to 660 Hz, so pitch meets
             // itself when the clip repeats.
             AddTone(s, 0.5f, 0.5f, 880, 660, 0.4f, Square, 0.01f);
             return Finish(n, std::move(s), 0.6f);
         }},
        // The enemies' running engine: a low hum that loops without a click.
        {"Effects/EnemyEngine",
         [](const std::string& n) {
             std::vector<float> s(static_cast<size_t>(Frames(1.0f)));
             // Both frequencies fit whole cycles into the one-second clip, and the envelope starts
             // at 0 and fades back to it, so the ends join at silence.
             AddTone(s, 0, 1.0f, 60, 60, 0.18f, Square);
             AddTone(s, 0, 1.0f, 90, 90, 0.1f, Sine);
             return Finish(n, std::move(s));
         }},
    };
    return makers;
}

}  // namespace

// Names come in the map's sorted order, without the "Sounds/" prefix that registration adds.
const std::vector<std::string>& SoundContentNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, maker] : Makers())
            out.push_back(name);
        return out;
    }();
    return names;
}

// Makes a new clip on each call, apart from the registered ones, and returns null for an unknown
// name.
std::shared_ptr<AudioClip> SynthesiseSound(const std::string& name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? nullptr : it->second(name);
}

void RegisterSoundContent() {
    // Made once per run, lazily: content is registered again on every fresh start of a test world. A
    // worker makes every clip ahead of the game, in the background; a clip the game wants before the
    // worker reached it is made on the spot by the thread that wants it (AudioClip makes each once).
    static const std::map<std::string, std::shared_ptr<AudioClip>> clips = [] {
        std::map<std::string, std::shared_ptr<AudioClip>> out;
        for (const auto& [name, maker] : Makers())
            out[name] =
                AudioClip::CreateDeferred(name, [&maker = maker, name = name] { return maker(name); });
        // Joined at exit, before the makers it runs go away (they were built before it).
        struct Worker {
            std::thread thread;
            ~Worker() {
                // Destroying a thread that is still joinable would end the program through
                // std::terminate. The join waits until the whole queue has been worked through.
                if (thread.joinable()) thread.join();
            }
        };
        static Worker worker;
        // The thread gets its own shared pointers because clips finishes initialising after worker
        // and is therefore destroyed before it; the queue keeps the clips alive until the join.
        std::vector<std::shared_ptr<AudioClip>> queue;
        for (const auto& [name, clip] : out)
            queue.push_back(clip);
        worker.thread = std::thread([queue = std::move(queue)] {
            // Behind the game's own threads on a machine with few cores: start-up comes first.
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
            for (const auto& clip : queue)
                clip->Prepare();
        });
        return out;
    }();
    // Runs on each call, unlike the block above, so a fresh start registers the same clips again
    // without making new ones.
    for (const auto& [name, clip] : clips)
        Resources::Register<AudioClip>("Sounds/" + name, clip);
}

}  // namespace bulwark
