/*
 * Turns one game run into a recording and plays a recording back to see whether the game repeats
 * it. RunRecorder notes the start conditions, stores a world hash at regular frames, and in Finish
 * adds the closing figures and writes the file. RunReplay goes the other way: PrepareReplay checks
 * the file and lays out a temporary data folder, BootGame starts from the recorded options, and
 * PlayReplay steps the frames and compares the hashes. Both directions share the hash helpers, so
 * changing what those cover makes existing recordings stop matching.
 */
#include "app/Replay.h"

#include <link.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "enemies/EnemySquad.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "shell/ContentFolder.h"
#include "shell/SaveController.h"

namespace bulwark {

namespace {

// The data folder's files a run starts from: the save, the preferences (bindings, sensitivity), the
// remote configuration and the local game-services profile.
constexpr const char* kStartFiles[] = {"GameSaves", "preferences.json", "remote_config.json",
                                       "game_services.json"};

// Mixes in the eight bytes from lowest to highest by shifting, so the result does not depend on
// the machine's byte order. Each byte is xored in before the multiplication, the FNV-1a order.
uint64_t HashValue(uint64_t hash, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (v >> (8 * i)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Works on the exact bits with no tolerance: 0.0 and -0.0 compare equal as floats, yet go in as
// 0x00000000 and 0x80000000.
uint64_t HashFloat(uint64_t hash, float v) {
    return HashValue(hash, std::bit_cast<uint32_t>(v));
}

// Callback for dl_iterate_phdr, which stops at the first non-zero return. Both exits return 1, so
// one object is looked at. The id is appended to the string behind `data` as two hex digits a
// byte; without a matching note the string stays empty.
int ReadBuildId(dl_phdr_info* info, size_t, void* data) {
    auto& out = *static_cast<std::string*>(data);
    // The first object listed is the executable itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note{};
            // Copied out rather than read through a cast pointer, so the header's alignment in
            // memory does not matter.
            std::memcpy(&note, p, sizeof note);
            const unsigned char* name = p + sizeof note;
            // Name and descriptor are each padded to a multiple of four bytes: a length of 4 stays
            // 4, while 5 becomes (5 + 3) & ~3 = 8. The step to the next note rounds the same way.
            const unsigned char* desc = name + ((note.n_namesz + 3u) & ~3u);
            // The name length of 4 counts the terminating zero of "GNU", which memcmp compares as
            // well.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                desc + note.n_descsz <= end) {
                static constexpr char kDigits[] = "0123456789abcdef";
                for (unsigned k = 0; k < note.n_descsz; ++k) {
                    out += kDigits[desc[k] >> 4];
                    out += kDigits[desc[k] & 15];
                }
                return 1;
            }
            p = desc + ((note.n_descsz + 3u) & ~3u);
        }
    }
    return 1;
}

// A property the recording lacks reads as an empty string. PrepareReplay therefore refuses a file
// without a game entry, and PlayReplay skips the log or save comparison when its recorded value is
// empty.
std::string Text(const InputRecording& r, std::string_view name) {
    const std::string* v = r.Property(name);
    return v ? *v : std::string();
}

void PrintSummary(const char* label, const RunSummary& s) {
    std::printf("%s: %" PRIu64 " frames, %d enemies killed, suit deaths %d, suit life %g, state %s\n", label,
                s.frames, s.kills, s.suitDeaths, static_cast<double>(s.suitLife), Hex(s.stateHash).c_str());
}

// The game's log as it stands (its last lines), with the data folder's name left out (a replay runs in
// a folder of its own) and without the navigation mesh's bake time, which measures the machine rather
// than the game.
uint64_t EventLogHash() {
    uint64_t hash = Fnv1a("");
    const LogHistory& history = Log::History();
    std::string folder = DataFolder::Path();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    for (size_t i = 0; i < history.size(); ++i) {
        std::string_view line = history.View(i);
        if (line.rfind("NavMesh: ", 0) == 0) continue;
        // Cuts the folder's name out wherever it occurs and hashes the text around it: with the
        // folder /tmp/a, "wrote /tmp/a/x" goes in as "wrote " and "/x". The test for an empty
        // folder is needed because an empty string is found at position 0 and removing nothing
        // would loop for ever.
        for (size_t at = line.find(folder); !folder.empty() && at != std::string_view::npos;
             at = line.find(folder)) {
            hash = Fnv1a(line.substr(0, at), hash);
            line.remove_prefix(at + folder.size());
        }
        hash = Fnv1a(line, hash);
        // The line end is hashed too, so text that moves from one line to the next changes the
        // result.
        hash = Fnv1a("\n", hash);
    }
    return hash;
}

// The save file of the data folder as it is now (the writes still queued done first).
uint64_t SaveHash(const std::string& folder) {
    // Has to come before the read, or the file could still hold an earlier save.
    SaveController::FinishWrites();
    std::string bytes;
    // An unreadable save gives 0, which Finish stores as sixteen zeros, so a run that left no save
    // matches a replay that leaves none.
    if (!ReadWholeFile(folder + "/GameSaves", bytes)) return 0;
    return Fnv1a(bytes);
}

}  // namespace

std::string Hex(uint64_t value) {
    // Sixteen digits and the terminator take 17 of the 20 bytes. Zero padding keeps the width
    // fixed: 0x2a becomes 000000000000002a.
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, value);
    return buf;
}

std::string ContentVersion() {
    namespace fs = std::filesystem;
    const fs::path root = ContentFolder::Path();
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration promises no order; without the sort the same files could give different
    // versions.
    std::sort(files.begin(), files.end());
    uint64_t hash = Fnv1a("");
    for (const fs::path& f : files) {
        std::string bytes;
        ReadWholeFile(f.string(), bytes);
        // The path is relative to the root, so the same content in another folder has the same
        // version. The size hashed next sets the path apart from the bytes and marks how many of
        // them belong to this file.
        hash = Fnv1a(f.lexically_relative(root).generic_string(), hash);
        hash = HashValue(hash, bytes.size());
        hash = Fnv1a(bytes, hash);
    }
    return Hex(hash);
}

std::string BuildId() {
    std::string id;
    dl_iterate_phdr(ReadBuildId, &id);
    return id.empty() ? "unknown" : id;
}

uint64_t WorldStateHash(const World& world) {
    uint64_t hash = Fnv1a("");
    hash = HashValue(hash, world.time().frameCount);
    hash = HashValue(hash, std::bit_cast<uint64_t>(world.time().time));
    // Where the random sequence stands, read from a copy so the game's own draws are untouched.
    std::mt19937_64 random = Random::Engine();
    hash = HashValue(hash, random());
    // Objects are hashed in the order the world lists them, so the same objects in another order
    // give another hash.
    for (const GameObject* o : world.AllObjects()) {
        hash = Fnv1a(o->name(), hash);
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            hash = HashFloat(hash, v);
    }
    return hash;
}

// Without an "EnemySquad" object carrying that component, kills, deaths and suit life stay at
// zero; the frame count and hash are filled in regardless.
RunSummary SummariseRun(const World& world) {
    RunSummary s;
    s.frames = world.time().frameCount;
    s.stateHash = WorldStateHash(world);
    if (GameObject* o = world.Find("EnemySquad"))
        if (const EnemySquad* squad = o->GetComponent<EnemySquad>()) {
            s.kills = squad->kills;
            s.suitDeaths = squad->suitDeaths;
            s.suitLife = squad->SuitLife();
        }
    return s;
}

// The folders are set first because the content hash and the start files below are read from them.
// An empty dataDir leaves the data folder as it was.
RunRecorder::RunRecorder(const AppOptions& options) : options_(options) {
    if (!options.dataDir.empty()) DataFolder::Set(options.dataDir);
    ContentFolder::Set(options.contentDir);
    InputRecording& r = recording_;
    r.SetProperty("game", "bulwark");
    r.SetProperty("build", BuildId());
    r.SetProperty("content", ContentVersion());
    r.SetProperty("seed", std::to_string(options.seed));
    r.SetProperty("scene", options.scene);
    r.SetProperty("suit", std::to_string(options.suit));
    r.SetProperty("enemies", options.enemies);
    r.SetProperty("bot", options.bot ? "1" : "0");
    r.SetProperty("mission", std::to_string(options.mission));
    r.SetProperty("autoplay", options.autoplay ? "1" : "0");
    r.SetProperty("screen", std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
    for (const char* name : kStartFiles) {
        std::string bytes;
        // A file that cannot be read is left out, so the replay's fresh folder starts without it.
        if (ReadWholeFile(DataFolder::Path() + "/" + name, bytes))
            r.files.emplace_back(name, std::move(bytes));
    }
}

void RunRecorder::Start() {
    recorder_ = std::make_unique<InputRecorder>(recording_);
    recorder_->Start();
}

// Does nothing before Start. The count is taken after the recorder has ended the frame, so checks
// fall on frames 60, 120, 180 and so on.
void RunRecorder::EndFrame(const World& world, float deltaTime) {
    if (!recorder_) return;
    recorder_->EndFrame(deltaTime);
    const uint64_t n = recording_.frames.size();
    if (n % kCheckEveryFrames == 0) recording_.checks.push_back({n, WorldStateHash(world)});
}

bool RunRecorder::Finish(const World& world, std::string& error) {
    if (recorder_) recorder_->Stop();
    const uint64_t n = recording_.frames.size();
    // Gives the last frame a check without doubling one: 130 frames have checks at 60, 120 and
    // 130, while 120 frames end with the one already stored at 120.
    if (recording_.checks.empty() || recording_.checks.back().frame != n)
        recording_.checks.push_back({n, WorldStateHash(world)});
    const RunSummary s = SummariseRun(world);
    recording_.SetProperty("end.kills", std::to_string(s.kills));
    recording_.SetProperty("end.suitDeaths", std::to_string(s.suitDeaths));
    char life[32];
    // Nine significant digits are enough to give back a float exactly.
    std::snprintf(life, sizeof life, "%.9g", static_cast<double>(s.suitLife));
    recording_.SetProperty("end.suitLife", life);
    recording_.SetProperty("end.log", Hex(EventLogHash()));
    recording_.SetProperty("end.save", Hex(SaveHash(DataFolder::Path())));
    if (!recording_.WriteFile(options_.record, error)) return false;
    std::printf("Recorded %" PRIu64 " frames to %s\n", n, options_.record.c_str());
    return true;
}

// `folder` is empty until one has been made, so an earlier refusal removes nothing. The error code
// keeps a failed removal from throwing out of the destructor.
ReplayStart::~ReplayStart() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

int PrepareReplay(const AppOptions& options, ReplayStart& start) {
    InputRecording& rec = start.recording;
    std::string error;
    if (!InputRecording::ReadFile(options.replay, rec, error)) {
        std::fprintf(stderr, "bulwark: cannot replay %s: %s\n", options.replay.c_str(), error.c_str());
        return 2;
    }
    if (Text(rec, "game") != "bulwark") {
        std::fprintf(stderr, "bulwark: cannot replay %s: it was not recorded by this game\n",
                     options.replay.c_str());
        return 2;
    }
    ContentFolder::Set(options.contentDir);
    const std::string content = ContentVersion();
    if (Text(rec, "content") != content) {
        std::fprintf(stderr,
                     "bulwark: cannot replay %s: it was recorded with another version of the designer data "
                     "(content %s; the folder %s is content %s). Replay it with the same content "
                     "(--content-dir)\n",
                     options.replay.c_str(), Text(rec, "content").c_str(), ContentFolder::Path().c_str(),
                     content.c_str());
        return 2;
    }
    const std::string build = BuildId();
    if (Text(rec, "build") != build)
        std::printf(
            "Replay: recorded by another build (%s; this is %s): it may not repeat exactly, the state checks "
            "will tell\n",
            Text(rec, "build").c_str(), build.c_str());

    // Recordings of the first format kept no pad input; they say whether a pad was used.
    if (rec.formatVersion < 2 && Text(rec, "gamepad") == "used")
        std::printf(
            "Replay: the run was played partly on a gamepad, whose input this older recording does not "
            "carry: it may not repeat\n");

    // The run starts from the recorded data folder, copied into a fresh one: the player's own save is
    // neither read nor written.
    std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bulwark: cannot replay: no temporary folder could be made\n");
        return 1;
    }
    // Handed to `start` at once, so that its destructor removes the folder even when a later step
    // refuses the recording.
    start.folder = pattern;
    for (const auto& [name, bytes] : rec.files) {
        // The name is joined to the folder's path, so empty names, names with a slash and names
        // starting with a dot, ".." among them, are turned down before anything is written under
        // them.
        if (name.find('/') != std::string::npos || name.empty() || name[0] == '.') {
            std::fprintf(stderr, "bulwark: cannot replay %s: it names an unsafe file '%s'\n",
                         options.replay.c_str(), Excerpt(name).c_str());
            return 2;
        }
        WriteFileAtomically(start.folder + "/" + name, bytes.data(), bytes.size());
    }
    AppOptions& run = start.run;
    // Copied whole, then partly overwritten: options not set below, such as the replay path
    // PlayReplay prints, keep the command line's values.
    run = options;
    run.dataDir = start.folder;
    run.scene = Text(rec, "scene");
    run.enemies = Text(rec, "enemies");
    run.seed = std::strtoull(Text(rec, "seed").c_str(), nullptr, 10);
    run.suit = static_cast<int>(std::strtol(Text(rec, "suit").c_str(), nullptr, 10));
    run.mission = static_cast<int>(std::strtol(Text(rec, "mission").c_str(), nullptr, 10));
    // Both stay off whatever the recording's own entries say, since PlayReplay takes its frames
    // from the recording.
    run.bot = false;
    run.autoplay = false;
    return 0;
}

int PlayReplay(World& world, const ReplayStart& start, const std::function<bool()>& afterFrame) {
    // The window writes lines of its own (display, audio device, renderer): there the end is the
    // state and the save, the game log is compared headless.
    const bool compareLog = !afterFrame;
    const InputRecording& rec = start.recording;
    std::printf("Replaying %s: %zu frames, scene %s, seed %llu\n", start.run.replay.c_str(),
                rec.frames.size(), world.activeSceneName().c_str(),
                static_cast<unsigned long long>(start.run.seed));
    InputPlayback playback(rec);
    size_t nextCheck = 0;
    uint64_t leftAt = 0;
    bool closed = false;
    while (!playback.done()) {
        world.Step(playback.BeginFrame());
        SaveController::PollWrites();
        const uint64_t n = playback.framesPlayed();
        // One index walks the checks in order and moves on only after a match, so it also counts
        // the checks passed.
        if (nextCheck < rec.checks.size() && rec.checks[nextCheck].frame == n) {
            if (rec.checks[nextCheck].hash != WorldStateHash(world)) {
                leftAt = n;
                break;
            }
            ++nextCheck;
        }
        if (afterFrame && !afterFrame()) {
            closed = true;
            break;
        }
    }
    PrintHeadlessReport(world);
    const RunSummary now = SummariseRun(world);
    PrintSummary("Replay", now);
    const int saveCode = SaveExitCode();
    // The end is the recording's when the game's log and the save came out the same as well.
    const std::string log = Hex(EventLogHash());
    const std::string save = Hex(SaveHash(start.folder));
    const bool sameLog = !compareLog || Text(rec, "end.log").empty() || Text(rec, "end.log") == log;
    const bool sameSave = Text(rec, "end.save").empty() || Text(rec, "end.save") == save;
    if (leftAt > 0) {
        // The last check that matched bounds the fault from below: with checks at 60, 120 and 180
        // and a mismatch at 180, nextCheck is 2 and the message names frames 120 and 180. A
        // mismatch at the first check counts from 0.
        const uint64_t since = nextCheck > 0 ? rec.checks[nextCheck - 1].frame : 0;
        std::printf("Replay: the run left the recording between frames %" PRIu64 " and %" PRIu64
                    " (recorded: %s enemies killed, suit life %s)\n",
                    since, leftAt, Text(rec, "end.kills").c_str(), Text(rec, "end.suitLife").c_str());
        return 1;
    }
    // Tested before the log and the save, because a run cut short need not end with the recorded
    // ones.
    if (closed) {
        std::printf("Replay: the window was closed after %" PRIu64 " of %zu frames\n",
                    playback.framesPlayed(), rec.frames.size());
        return 1;
    }
    if (!sameLog || !sameSave) {
        std::printf("Replay: the run ended with %s than the recording's\n",
                    !sameLog && !sameSave ? "another game log and another save"
                    : !sameLog            ? "another game log"
                                          : "another save");
        return 1;
    }
    std::printf("Replay: repeated the recording (%zu state checks matched, the same %s)\n", rec.checks.size(),
                compareLog ? "game log and save" : "save");
    // A run that repeated the recording still ends with the code SaveExitCode gave.
    return saveCode;
}

int RunReplay(const AppOptions& options) {
    // Declared before the world and so destroyed after it: the data folder outlasts the world that
    // uses it.
    ReplayStart start;
    if (const int code = PrepareReplay(options, start)) return code;
    Screen::Reset();
    Screen::ReportSize(1280, 720);
    Input::Reset();
    SaveController::SetWriteInBackground(true);
    World world;
    BootGame(world, start.run);
    return PlayReplay(world, start);
}

}  // namespace bulwark
