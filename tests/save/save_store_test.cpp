// SaveController and GameStatus through real files in a temporary data folder: the loading and
// writing algorithms, their log lines, atomic replacement and the store hook.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "SaveTestSupport.h"
#include "platform/core/Log.h"
#include "shell/GameStatus.h"

using namespace bulwark;
using namespace bulwark::testing;

namespace {

// A matching line starts its message with the fixed prefix checked below and ends with this text;
// whatever stands between the two may vary with the kind of damage.
const std::string kWarningEnd = ". Returning default values.";

// The last warning logged, if it is the store's damaged-file warning.
bool LoggedDamagedFileWarning() {
    // Any line in the history may match, not just the newest, so a test has to clear the history
    // before the load it checks. The size test comes before the compare because subtracting the
    // suffix length from a shorter line would wrap around.
    for (const std::string& line : Log::History())
        if (line.find("Error reading file GameSaves: ") != std::string::npos &&
            line.size() >= kWarningEnd.size() &&
            line.compare(line.size() - kWarningEnd.size(), kWarningEnd.size(), kWarningEnd) == 0)
            return true;
    return false;
}

// GoogleTest builds a new fixture object for each test, so every test gets its own folder and
// store. The folder is declared before the store and therefore outlives it. Load uses the same
// name and path as the direct SaveData calls, which lets a test write through one object and check
// through another.
class SaveStore : public ::testing::Test {
protected:
    // The log history is static and outlives the fixture, so lines from an earlier test would
    // otherwise still be there.
    void SetUp() override { Log::ClearHistory(); }
    TempDataFolder folder;
    SaveController store;
    GameSaves Load() {
        return store.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    }
};

}  // namespace

TEST_F(SaveStore, PathIsTheDataFolderWithASlash) {
    EXPECT_EQ(SaveController::gamePropertiesFilename, "GameSaves");
    // The slash has to be part of the path, because file name and path are passed separately and
    // end up joined as in folder + "/GameSaves".
    EXPECT_EQ(SaveController::gameSavePath(), folder.path().string() + "/");
}

TEST_F(SaveStore, MissingFileIsCreatedWithDefaults) {
    ASSERT_FALSE(std::filesystem::exists(folder.SaveFile()));
    const GameSaves loaded = Load();
    EXPECT_EQ(loaded, GameSaves());
    EXPECT_TRUE(Log::Contains(folder.path().string() + "/GameSaves does not exist-> set default value"));
    ASSERT_TRUE(std::filesystem::exists(folder.SaveFile()));
    // Decodes the bytes on disk directly, so the check covers what was written and not just what
    // Load returned.
    EXPECT_EQ(SaveController::Deserialize(ReadBytes(folder.SaveFile())), GameSaves());
    // The second start reads the file it wrote, quietly.
    Log::ClearHistory();
    EXPECT_EQ(Load(), GameSaves());
    EXPECT_TRUE(Log::History().empty());
}

TEST_F(SaveStore, ReadFromFileReturnsBytesOrWritesDefaults) {
    // The two calls are meant to differ: the first finds no file, returns nothing and writes the
    // defaults, and the second reads the file that the first one left.
    EXPECT_FALSE(store.ReadFromFile("Other", SaveController::gameSavePath()).has_value());
    auto bytes = store.ReadFromFile("Other", SaveController::gameSavePath());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, ReadBytes((folder.path() / "Other").string()));
}

TEST_F(SaveStore, SaveWritesTheMessagePaddedToTheBufferCapacity) {
    GameSaves s;
    s.parts = 77;
    store.SaveData(s, SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    const Bytes file = ReadBytes(folder.SaveFile());
    const Bytes message = SaveController::Serialize(s);
    // Must be an ASSERT: the three-iterator std::equal and the begin() + message.size() below
    // would run past the end of a shorter file. It also rules out an empty file, which would pass
    // the power-of-two test.
    ASSERT_GT(file.size(), message.size());
    // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767 is
    // 512.
    EXPECT_EQ(file.size() & (file.size() - 1), 0u) << "a power-of-two multiple of 256";
    EXPECT_TRUE(std::equal(message.begin(), message.end(), file.begin()));
    EXPECT_TRUE(std::all_of(file.begin() + static_cast<std::ptrdiff_t>(message.size()), file.end(),
                            [](uint8_t b) { return b == 0; }));
    // The zero padding must not disturb reading, so the padded file has to give back the same
    // record.
    EXPECT_EQ(Load(), s);
}

TEST_F(SaveStore, DamagedFilesGiveTheWarningAndDefaultsAndStayOnDisk) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes random(3000);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps modulo 2^32 and the top byte is kept: the first step gives 99 * 1664525 +
    // 1013904223 = 1178692198, and shifted right by 24 that is 70.
    uint32_t x = 99;
    for (auto& b : random)
        b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    // Keeps the genuine first half of a save, so the start looks right and the data ends too
    // early.
    Bytes truncated = SaveController::Serialize(GameSaves());
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {{"zero bytes", {}},
                          {"only zeros", Bytes(16384, 0)},
                          {"random bytes", random},
                          {"half a save", truncated},
                          {"text", Bytes{'{', '}', '\n'}}};
    for (const Case& c : cases) {
        // Cleared for each case, or the warning of the previous case would satisfy the check for
        // this one.
        Log::ClearHistory();
        WriteBytes(folder.SaveFile(), c.bytes);
        EXPECT_EQ(Load(), GameSaves()) << c.name;
        EXPECT_TRUE(LoggedDamagedFileWarning()) << c.name;
        // Unlike a missing file, which is created with defaults at once, a damaged one must not be
        // overwritten by loading it.
        EXPECT_EQ(ReadBytes(folder.SaveFile()), c.bytes) << c.name << ": the file stays until the next save";
    }
    // The next save replaces it.
    GameStatus status;
    // The bytes of the last case are still on disk, so this load yields defaults and the save that
    // follows has to write over a damaged file.
    status.LoadGameStatus(Load());
    status.gameSaves.parts = 5;
    status.SaveGameStatus();
    // Drops the warning caused by the load above, so the last check sees the second load alone.
    Log::ClearHistory();
    EXPECT_EQ(Load().parts, 5);
    EXPECT_FALSE(LoggedDamagedFileWarning());
}

TEST_F(SaveStore, ForeignRootGivesDefaults) {
    Bytes m = SaveController::Serialize(GameSaves());
    Poke32(m, 1, 11);  // root id -> a Level record
    WriteBytes(folder.SaveFile(), m);
    EXPECT_EQ(Load(), GameSaves());
}

TEST_F(SaveStore, HugeFileIsNotReadIntoMemory) {
    {
        // The inner block closes the stream, which flushes the file to disk before Load opens it.
        std::ofstream out(folder.SaveFile(), std::ios::binary);
        // Seeking to 67108863 and writing one byte makes a file of 67108864 bytes, 64 MiB, without
        // writing the rest.
        out.seekp((std::streamoff{64} << 20) - 1);
        out.put('\0');
    }
    EXPECT_EQ(Load(), GameSaves());
    EXPECT_TRUE(LoggedDamagedFileWarning());
}

// A write that fails half way (here: the file-size limit, as a full disk would) throws to the
// caller and leaves the previous save whole.
TEST_F(SaveStore, FailedWriteKeepsThePreviousSave) {
    GameSaves before;
    before.parts = 11;
    store.SaveData(before, SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    const Bytes previous = ReadBytes(folder.SaveFile());

    // The limit and the signal handler belong to the whole process, so both are kept here and put
    // back before the checks.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. When it is ignored, the write past the limit
    // fails with an error that SaveData can turn into an exception.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Lowers just the soft limit; the hard limit stays, so the process may raise it again
    // afterwards. The test relies on a save taking more than 1000 bytes.
    tight.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    GameSaves after;
    after.parts = 22;
    EXPECT_THROW(
        store.SaveData(after, SaveController::gamePropertiesFilename, SaveController::gameSavePath()),
        std::runtime_error);
    // The limit goes back first, so the default signal action is not active while the limit is
    // still tight. EXPECT_THROW does not leave the test on failure, so these lines run either way.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadBytes(folder.SaveFile()), previous);
    EXPECT_EQ(Load().parts, 11);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

TEST_F(SaveStore, WriteToAMissingFolderThrows) {
    EXPECT_THROW(store.SaveData(GameSaves(), "GameSaves", folder.path().string() + "/no/such/folder/"),
                 std::runtime_error);
}

TEST_F(SaveStore, ClearAllDataEmptiesPreferencesOnly) {
    // The file must exist before the clearing, or the last check would have nothing to show.
    store.SaveData(GameSaves(), SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    Preferences::SetFloat("remoteConfigs", 1);
    Preferences::SetInt("other", 3);
    store.ClearAllData();
    EXPECT_FALSE(Preferences::HasKey("remoteConfigs"));
    EXPECT_FALSE(Preferences::HasKey("other"));
    EXPECT_TRUE(std::filesystem::exists(folder.SaveFile()));
}

TEST_F(SaveStore, GameStatusFetchesTheStoreThroughTheProvider) {
    SaveController provided;
    // The provider is shared beyond this test and refers to a local, so it is removed further down
    // before that local goes out of scope. The status keeps a plain pointer, which is why the
    // store is declared before it.
    SetSaveControllerProvider([&] { return &provided; });
    GameStatus status;
    GameSaves s;
    s.currentMission = 4;
    status.LoadGameStatus(s);
    EXPECT_EQ(status.saveManager, &provided);
    EXPECT_EQ(status.gameSaves, s);
    status.gameSaves.highScore = 12.5f;
    status.SaveGameStatus();
    // Load goes through the fixture's own store, not the provided one, so the values must have
    // travelled through the file. 12.5 is exact in a float, so comparing with == is sound.
    EXPECT_EQ(Load().highScore, 12.5f);
    EXPECT_EQ(Load().currentMission, 4);

    // Without a provider the status keeps the store it was given.
    SetSaveControllerProvider(nullptr);
    GameStatus other;
    other.SetSaveController(&store);
    other.LoadGameStatus(GameSaves());
    EXPECT_EQ(other.saveManager, &store);
}

TEST_F(SaveStore, LoadReplacesTheRecordInPlace) {
    GameStatus status;
    // Bound before the load, so it shows whether the new values arrive in the record that callers
    // already refer to.
    GameSaves& live = status.gameSaves;
    GameSaves s;
    s.parts = 3;
    status.LoadGameStatus(s);
    EXPECT_EQ(live.parts, 3) << "references to the live record stay valid";
}
