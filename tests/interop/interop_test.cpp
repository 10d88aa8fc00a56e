// The save file against the real .NET binary formatter (Mono): files it writes load in the game
// with every field equal, files the game writes deserialize there with every field equal, and its
// library name and version, unlike ours, do not matter.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "shell/SaveController.h"
#include "shell/SaveJson.h"

using namespace bulwark;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

struct Result {
    int code = -1;
    std::string out;
};

Result RunCommand(const std::string& command) {
    Result r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool OnPath(const char* tool) {
    return RunCommand(std::string("command -v ") + tool).code == 0;
}

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Compiles the C# side once per test process into a folder of its own (tests run in parallel).
class Interop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("mono") || !OnPath("mcs")) return;
        dir_ = fs::temp_directory_path() / ("bulwark-interop-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        exe_ = dir_ / "SaveInterop.exe";
        const fs::path source = fs::path(BULWARK_SOURCE_DIR) / "tests/interop/SaveInterop.cs";
        compile_ = RunCommand("mcs -nologo -out:" + Quote(exe_) + " " + Quote(source));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        if (dir_.empty()) GTEST_SKIP() << "mono is not installed (scripts/deps installs it)";
        ASSERT_EQ(compile_.code, 0) << compile_.out;
        DataFolder::Set(dir_.string());
        Log::ClearHistory();
    }
    void TearDown() override { DataFolder::Reset(); }

    static Result Mono(const std::string& args) { return RunCommand("mono " + Quote(exe_) + " " + args); }
    static fs::path File(const std::string& name) { return dir_ / name; }

    static Bytes ReadBytes(const fs::path& p) {
        std::string s;
        EXPECT_TRUE(ReadWholeFile(p.string(), s)) << p;
        return Bytes(s.begin(), s.end());
    }
    // The record the C# side prints, through the game's own JSON reader.
    static GameSaves FromMonoJson(const Result& r) {
        EXPECT_EQ(r.code, 0) << r.out;
        return SaveFromJsonText(r.out);
    }

    // The record write-modified writes, every field away from its default.
    static GameSaves Modified() { return FromMonoJson(Mono("print-modified")); }

    static inline fs::path dir_;
    static inline fs::path exe_;
    static inline Result compile_;
};

// Names every field that differs, so a failure says where.
std::string Differences(const GameSaves& a, const GameSaves& b) {
    const auto ja = SaveToJson(a), jb = SaveToJson(b);
    std::string out;
    for (auto it = ja.begin(); it != ja.end(); ++it)
        if (*it != jb[it.key()]) out += it.key() + ": " + it->dump() + " vs " + jb[it.key()].dump() + "\n";
    return out;
}

void ExpectSame(const GameSaves& got, const GameSaves& want) {
    EXPECT_TRUE(got == want) << Differences(got, want);
}

// The message with its library record's name cut out, for comparing layouts.
Bytes WithoutLibraryName(const Bytes& b) {
    // Header (17 bytes), then record 12, library id, then the length-prefixed name (short names here).
    if (b.size() < 23 || b[17] != 12 || b[22] >= 0x80) return b;
    Bytes out(b.begin(), b.begin() + 22);
    out.insert(out.end(), b.begin() + 23 + b[22], b.end());
    return out;
}

}  // namespace

TEST_F(Interop, GameReadsWhatBinaryFormatterWrites) {
    ASSERT_EQ(Mono("write-default " + Quote(File("bf_default"))).code, 0);
    ASSERT_EQ(Mono("write-modified " + Quote(File("bf_modified"))).code, 0);

    auto d = SaveController::Deserialize(ReadBytes(File("bf_default")));
    ASSERT_TRUE(d.has_value());
    ExpectSame(*d, GameSaves());

    const GameSaves want = Modified();
    EXPECT_FALSE(want == GameSaves());
    EXPECT_EQ(want.playerProperties.size(), 3u);
    EXPECT_EQ(want.missionsLocked.size(), 4u);
    auto m = SaveController::Deserialize(ReadBytes(File("bf_modified")));
    ASSERT_TRUE(m.has_value());
    ExpectSame(*m, want);
    EXPECT_EQ(m->playerProperties[0].primaryWeaponsOwned.size(), 0u);
    EXPECT_EQ(m->gunWeaponPrices.size(), 25u);
}

TEST_F(Interop, BinaryFormatterReadsWhatTheGameWrites) {
    SaveController store;
    store.SaveData(GameSaves(), "ours_default", dir_.string() + "/");
    ExpectSame(FromMonoJson(Mono("read " + Quote(File("ours_default")))), GameSaves());

    const GameSaves modified = Modified();
    store.SaveData(modified, "ours_modified", dir_.string() + "/");
    ExpectSame(FromMonoJson(Mono("read " + Quote(File("ours_modified")))), modified);

    // Extreme values and empty arrays.
    GameSaves edge;
    edge.fxVolume = std::numeric_limits<float>::infinity();
    edge.musicVolume = std::numeric_limits<float>::denorm_min();
    edge.highScore = -std::numeric_limits<float>::max();
    edge.parts = std::numeric_limits<int32_t>::min();
    edge.money.clear();
    edge.playerProperties.clear();
    store.SaveData(edge, "ours_edge", dir_.string() + "/");
    ExpectSame(FromMonoJson(Mono("read " + Quote(File("ours_edge")))), edge);
}

TEST_F(Interop, ForeignLibraryNameAndVersionStillLoad) {
    ASSERT_EQ(Mono("write-modified " + Quote(File("GameSaves"))).code, 0);
    const Bytes bytes = ReadBytes(File("GameSaves"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("SaveInterop, Version=3.7.1.5, Culture=neutral, PublicKeyToken=null"),
              std::string::npos);
    EXPECT_EQ(text.find("Bulwark"), std::string::npos);
    // Through the start-up path: no warning, the record as written.
    SaveController store;
    ExpectSame(store.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath()),
               Modified());
    for (const std::string& line : Log::History())
        EXPECT_EQ(line.find("Error reading file"), std::string::npos) << line;
}

TEST_F(Interop, SameBytesAsBinaryFormatterButTheLibraryName) {
    ASSERT_EQ(Mono("write-default " + Quote(File("bf_default"))).code, 0);
    ASSERT_EQ(Mono("write-modified " + Quote(File("bf_modified"))).code, 0);
    EXPECT_EQ(WithoutLibraryName(SaveController::Serialize(GameSaves())),
              WithoutLibraryName(ReadBytes(File("bf_default"))));
    EXPECT_EQ(WithoutLibraryName(SaveController::Serialize(Modified())),
              WithoutLibraryName(ReadBytes(File("bf_modified"))));
}
