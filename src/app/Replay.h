#pragma once
// Recording a run and playing it back (--record FILE, --replay FILE). A recording keeps what the run
// started from (seed, scene, suit, enemies, the build and the designer data's version, the data
// folder's save, preferences and service files) and every input frame; a replay boots the same way
// in a fresh data folder and steps the recorded frames, checking the world's state hash once a
// second against the recording's, so a run that leaves the recording says where.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/input/InputRecording.h"

namespace bulwark {

class World;

// The version of the designer data in use: a hash over every file of the content folder (path and
// bytes), as 16 hex digits.
std::string ContentVersion();
// The executable's build identity (its linker build id), or "unknown".
std::string BuildId();
// A hash of the world's state: every active object's name, position and rotation, the game clock and
// the position of the random sequence. Reading it changes nothing.
uint64_t WorldStateHash(const World& world);
std::string Hex(uint64_t value);

// Records one run. Made before boot (it keeps the data folder's files as they are then), started
// after boot, told after every world step, finished at the end.
class RunRecorder {
public:
    static constexpr uint64_t kCheckEveryFrames = 60;

    explicit RunRecorder(const AppOptions& options);
    void Start();
    void EndFrame(const World& world, float deltaTime);
    // Stops recording, adds the end's summary and writes the file; false with `error` when it
    // cannot be written.
    bool Finish(const World& world, std::string& error);
    const InputRecording& recording() const { return recording_; }

private:
    AppOptions options_;
    InputRecording recording_;
    std::unique_ptr<InputRecorder> recorder_;
};

// The end of a fight or run as the headless report tells it, for the recording's summary.
struct RunSummary {
    uint64_t frames = 0;
    int kills = 0;
    int suitDeaths = 0;
    float suitLife = 0;
    uint64_t stateHash = 0;
};
RunSummary SummariseRun(const World& world);

// A replay about to be played: the recording, the fresh data folder laid out from it (removed with
// it) and the options the run starts with.
struct ReplayStart {
    InputRecording recording;
    std::string folder;
    AppOptions run;
    ReplayStart() = default;
    ~ReplayStart();
    ReplayStart(const ReplayStart&) = delete;
    ReplayStart& operator=(const ReplayStart&) = delete;
};
// Reads and checks the replay file of `options` and lays out its data folder. Returns 0, or the exit
// code of a refusal (2: damaged, another format or content version; 1: no folder) with the reason
// printed.
int PrepareReplay(const AppOptions& options, ReplayStart& start);
// Plays the recording in `world` (booted with start.run), calling `afterFrame` after each frame when
// set (false stops: the window was closed). Returns 0 when the run repeated the recording (its state
// checks, its save and, headless, its game log), 1 when it left it or was stopped.
int PlayReplay(World& world, const ReplayStart& start, const std::function<bool()>& afterFrame = {});

// The --replay mode headless. Returns the process exit code: 0 when the run repeated the recording,
// 1 when it left it, 2 when the file is refused (damaged, another format or content version).
int RunReplay(const AppOptions& options);

}  // namespace bulwark
