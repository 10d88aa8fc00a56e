#pragma once
// A run's input frame by frame, and what the run started from, in one compact versioned file, so the
// run can be stepped again to the same end. The engine knows nothing of what the properties and files
// mean: the game names them (seed, content version, scene, the save it started from).
//
// Each frame keeps its frame time, the screen size, the raw input events Input applied at its start
// (InputEvent) and the gamepad's state after that frame boundary. State checks (a hash of the world after
// some frames) let a replay tell where it left the recorded run instead of drifting apart silently.
//
// File: "BWREPLAY", the format version (u32), the body's size (u64), the body, its FNV-1a hash (u64).
// Integers in the body are LEB128 varints (signed ones zigzagged), floats their IEEE bits; runs of
// frames without events at an unchanged frame time, screen and pad are stored as a count, and a pad
// state only where it changed. Version 1 files (before the pad was kept) still read: their pad is
// disconnected throughout.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"

namespace bulwark {

struct InputRecording {
    static constexpr uint32_t kFormatVersion = 2;
    // The oldest version still read.
    static constexpr uint32_t kOldestFormatVersion = 1;
    // Refused beyond these: a damaged length must not ask for gigabytes.
    static constexpr uint64_t kMaxFrames = uint64_t{1} << 28;
    static constexpr uint64_t kMaxBytes = uint64_t{1} << 30;

    struct Frame {
        float deltaTime = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        std::vector<InputEvent> events;
        GamepadState pad{};
        bool operator==(const Frame&) const = default;
    };
    struct Check {
        uint64_t frame = 0;  // frames stepped when the hash was taken (1 = after the first)
        uint64_t hash = 0;
        bool operator==(const Check&) const = default;
    };

    // Name and value, in the order set.
    std::vector<std::pair<std::string, std::string>> properties;
    // Files the run started from: name and bytes.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<Frame> frames;
    std::vector<Check> checks;
    // The version the file was read from (Encode writes the current one).
    uint32_t formatVersion = kFormatVersion;

    // The value of a property, or null.
    const std::string* Property(std::string_view name) const;
    void SetProperty(std::string_view name, std::string value);
    const std::string* File(std::string_view name) const;

    std::string Encode() const;
    // False with `error` saying what is wrong (not a replay, another format version, damaged).
    static bool Decode(std::string_view bytes, InputRecording& out, std::string& error);
    // Written to a temporary file and renamed into place.
    bool WriteFile(const std::string& path, std::string& error) const;
    static bool ReadFile(const std::string& path, InputRecording& out, std::string& error);
};

// Fills a recording while the game runs: installs Input's frame tap and keeps what each frame boundary
// applies; EndFrame, after each world step, closes the frame with its time and screen size.
class InputRecorder {
public:
    explicit InputRecorder(InputRecording& recording) : recording_(recording) {}
    ~InputRecorder() { Stop(); }
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Start();
    void EndFrame(float deltaTime);
    void Stop();
    bool recording() const { return started_; }

private:
    InputRecording& recording_;
    std::vector<InputEvent> pending_;
    bool started_ = false;
};

// Feeds a recording back: before each world step, BeginFrame injects that frame's events and pad state
// and returns its frame time (the Screen takes the recorded size). While it exists the gamepad plays
// the recording's pad, not a real one, and the window's own keys, pointer and focus are dropped.
class InputPlayback {
public:
    explicit InputPlayback(const InputRecording& recording);
    ~InputPlayback();
    InputPlayback(const InputPlayback&) = delete;
    InputPlayback& operator=(const InputPlayback&) = delete;
    bool done() const { return next_ >= recording_.frames.size(); }
    uint64_t framesPlayed() const { return next_; }
    float BeginFrame();

private:
    const InputRecording& recording_;
    size_t next_ = 0;
};

// FNV-1a over bytes, continuing from `hash` (the offset basis by default).
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace bulwark
