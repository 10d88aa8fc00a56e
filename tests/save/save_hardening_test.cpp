// The save store against what goes wrong around the reader: damaged and newer files kept aside,
// the limits shared by writer and reader, stale temporaries, symlinks, bounded reads and the
// background writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "SaveTestSupport.h"
#include "platform/core/Log.h"
#include "platform/storage/BackgroundFileWriter.h"
#include "shell/GameStatus.h"
#include "shell/save/NrbfFormat.h"
#include "shell/save/NrbfReader.h"
#include "shell/save/SaveLimits.h"

using namespace bulwark;
using namespace bulwark::testing;
namespace fs = std::filesystem;

namespace {

// Puts the save store and the preferences through faults in the file system and in the files
// themselves, using a temporary data folder. A test usually plants a file or folder, calls Load or
// Save, and then checks the returned record, the static SaveController::Status and what is left on
// disk. Status, the log history and the background flag outlive a single store, so the fixture
// resets the first two, and tests that turn the flag on turn it off again. Background saves need
// FinishWrites before their outcome is checked.
class SaveHardening : public ::testing::Test {
protected:
    void SetUp() override {
        SaveController::ResetStatus();
        Log::ClearHistory();
    }
    void TearDown() override { SaveController::ResetStatus(); }
    // Returns a record even when the file is unusable, in which case it holds the defaults. Tests
    // must read Status afterwards to tell a real load from a fallback.
    GameSaves Load() {
        return store.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    }
    void Save(const GameSaves& s) {
        store.SaveData(s, SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    }
    // Looks only at the top level of the data folder, not inside subfolders. A match at position 0
    // means the name begins with the prefix.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        // Directory order is unspecified. Sorting by name lets tests take front and back as the
        // oldest and newest copy, given that the names of later copies sort later.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Members are destroyed in reverse order, so the folder outlives the store declared after it.
    TempDataFolder folder;
    SaveController store;
};

GameSaves WithProgress() {
    GameSaves s;
    s.parts = 77;
    s.highScore = 1234.5f;
    s.currentMission = 6;
    // The size check keeps the loop inside the array should the default number of missions ever
    // drop below six.
    for (size_t i = 0; i < 6 && i < s.missionsLocked.size(); ++i)
        s.missionsLocked[i] = 0;
    s.playerProperties[2].armorLevel.level = 4;
    return s;
}

TEST_F(SaveHardening, ATruncatedSaveIsKeptAsideAndItsProgressRecoveredFromThere) {
    const GameSaves progress = WithProgress();
    Save(progress);
    Bytes bytes = ReadBytes(folder.SaveFile());
    // If the message were shorter than this, the resize below would cut only what follows it, or
    // lengthen the file, and the save would still load.
    ASSERT_GT(Serialize(progress).size(), 16000u) << "the repro keeps 16,000 bytes of a longer message";
    bytes.resize(16000);
    WriteBytes(folder.SaveFile(), bytes);

    // A damaged file yields plain defaults; what can be recovered from it is not mixed in
    // silently.
    EXPECT_EQ(Load(), GameSaves());
    const SaveStatus& status = SaveController::Status();
    EXPECT_EQ(status.load, SaveStatus::Load::Damaged);
    EXPECT_NE(status.reason.find("the message ends inside"), std::string::npos) << status.reason;
    ASSERT_FALSE(status.keptAside.empty());
    EXPECT_EQ(fs::path(status.keptAside).filename().string().rfind("GameSaves.damaged-", 0), 0u);
    EXPECT_TRUE(Log::ContainsFragment("The damaged save was kept as " + status.keptAside));

    // The start-up saves write defaults over the file; the copy keeps the player's progress.
    GameStatus game;
    game.LoadGameStatus(GameSaves());
    game.SaveGameStatus();
    EXPECT_EQ(ReadBytes(status.keptAside), bytes);
    std::string fault;
    // Salvage works because of the object order: the root's values come first, then its arrays and
    // the suits. By the numbering in the format test the armor level of suit 2 is object 66, well
    // ahead of the cut.
    std::optional<GameSaves> salvaged = nrbf::SalvageGameSaves(ReadBytes(status.keptAside), fault);
    ASSERT_TRUE(salvaged);
    // The fault is filled in even though a record is returned, so a caller can tell a salvaged
    // record from a complete one.
    EXPECT_FALSE(fault.empty());
    EXPECT_EQ(salvaged->parts, 77);
    EXPECT_EQ(salvaged->highScore, 1234.5f);
    EXPECT_EQ(salvaged->currentMission, 6);
    EXPECT_EQ(salvaged->missionsLocked, progress.missionsLocked);
    EXPECT_EQ(salvaged->playerProperties[2].armorLevel.level, 4);
}

TEST_F(SaveHardening, OnlyTheNewestDamagedCopiesAreKept) {
    for (int i = 0; i < 5; ++i) {
        // One byte is never a valid message, and the differing digits show later which copies
        // survived.
        WriteBytes(folder.SaveFile(), Bytes{uint8_t('0' + i)});
        Load();
    }
    const auto copies = FilesStartingWith("GameSaves.damaged-");
    ASSERT_EQ(copies.size(), SaveController::kKeptCopies);
    EXPECT_EQ(ReadBytes(copies.back().string()), Bytes{'4'});
    // Digits 2, 3 and 4 remain of the five, so the oldest copies are the ones dropped.
    EXPECT_EQ(ReadBytes(copies.front().string()), Bytes{'2'});
}

TEST_F(SaveHardening, ADamagedSaveThatCannotBeKeptAsideIsNeverWrittenOver) {
    // A folder where the save should be: it does not load, and it cannot be copied aside.
    fs::create_directories(folder.SaveFile());
    // This file is the witness: the last check of the test finds it only if the folder was left in
    // place.
    std::ofstream(fs::path(folder.SaveFile()) / "inside") << "x";
    EXPECT_EQ(Load(), GameSaves());
    EXPECT_EQ(SaveController::Status().load, SaveStatus::Load::Damaged);
    EXPECT_EQ(SaveController::Status().reason, "cannot read the file: it is a folder, not a file");
    EXPECT_TRUE(SaveController::Status().keptAside.empty());
    EXPECT_TRUE(Log::ContainsFragment("it will not be written over"));
    // Caught by hand because the text matters too: the refusal must give the failed copy as its
    // reason.
    try {
        Save(GameSaves());
        ADD_FAILURE() << "written over";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("could not be kept aside, so it is not written over"),
                  std::string::npos)
            << e.what();
    }
    // The failure is recorded in Status as well as thrown, so code that swallows the exception can
    // still report it.
    EXPECT_NE(SaveController::Status().writeError.find("not written over"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(folder.SaveFile()) / "inside"));
}

// A message as a newer build would write it: one more Int32 member on the root record, after the
// known ones, with its value after theirs.
Bytes WithExtraRootMember(const GameSaves& s, int32_t value) {
    Bytes m = Serialize(s);
    // The walk below steps through the message field by field, so it depends on this list being in
    // the order in which the members were written.
    const auto& fields = nrbf::Fields<GameSaves>();
    // The root's member names start after its class name and member count.
    size_t pos = Find(m, Str("GameSaves")) + Str("GameSaves").size();
    // The count must grow along with the list, from 33 to 34, or the reader would take the added
    // name for type bytes.
    Poke32(m, pos, static_cast<int32_t>(fields.size() + 1));
    pos += 4;
    for (const auto& f : fields)
        pos += Str(f.name).size();
    const Bytes name = Str("medalsWon");
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), name.begin(), name.end());
    // Past the new name there is one type byte for each known member; the new one goes behind
    // them.
    pos += name.size() + fields.size();
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), uint8_t(0));  // binary type: primitive
    ++pos;
    // The extra type information varies in size: a class member has its name and a four-byte
    // library id, the others a single byte.
    for (const auto& f : fields) {
        if (nrbf::BinaryTypeOf(f.kind) == nrbf::BinaryType::Class)
            pos += Str(nrbf::ClassName(nrbf::ClassOf(f.kind))).size() + 4;
        else
            ++pos;
    }
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), uint8_t(8));  // Int32
    pos += 1 + 4;                                                        // and the library id
    for (const auto& f : fields) {
        switch (f.kind) {
            case nrbf::FieldKind::Int32:
            case nrbf::FieldKind::Single:
                pos += 4;
                break;
            case nrbf::FieldKind::Boolean:
                pos += 1;
                break;
            default:
                // Class members and arrays are not stored inline: the root holds a five-byte
                // reference, or one byte for a null.
                pos += m[pos] == 9 ? 5 : 1;  // a reference or a null
        }
    }
    const Bytes v = Le32(value);
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), v.begin(), v.end());
    return m;
}

TEST_F(SaveHardening, ASaveFromANewerBuildLoadsWhatItKnowsAndIsKeptBeforeTheFirstWrite) {
    const GameSaves progress = WithProgress();
    const Bytes newer = WithExtraRootMember(progress, 9);
    nrbf::ReadInfo info;
    // The reader accepts the unknown member and drops its value. The flag in info is the only sign
    // of it, as the record equals one without the extra member.
    ASSERT_EQ(nrbf::ReadGameSaves(newer, {}, &info), progress);
    EXPECT_TRUE(info.unknownMembers);
    WriteBytes(folder.SaveFile(), newer);

    EXPECT_EQ(Load(), progress);
    EXPECT_EQ(SaveController::Status().load, SaveStatus::Load::Newer);
    EXPECT_TRUE(FilesStartingWith("GameSaves.newer-").empty()) << "nothing is copied until a write";
    Save(progress);
    // The copy is made by the first Save, since that write would lose the member this build does
    // not know.
    const auto copies = FilesStartingWith("GameSaves.newer-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0].string()), newer);
    EXPECT_EQ(SaveController::Status().keptAside, copies[0].string());
    Save(progress);
    EXPECT_EQ(FilesStartingWith("GameSaves.newer-").size(), 1u) << "only before the first write";
    EXPECT_EQ(Load(), progress);
    // The file now on disk was written by this build without the extra member, so it no longer
    // counts as newer.
    EXPECT_EQ(SaveController::Status().load, SaveStatus::Load::Loaded);
}

// The record at every limit at once.
GameSaves Largest() {
    GameSaves s;
    const size_t n = nrbf::SaveLimits::kMaxArrayLength;
    s.playerProperties.resize(nrbf::SaveLimits::kMaxSuits);
    // Fills the Int32 and Single arrays of whichever record it is given. The suit list is neither,
    // so it is sized beforehand and its suits are filled one by one afterwards.
    auto fill = [&](auto& rec) {
        std::remove_cvref_t<decltype(rec)>::ForEachField(rec, [&](std::string_view, auto& field) {
            using T = std::remove_cvref_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::vector<int32_t>>)
                field.assign(n, -2147483647);
            else if constexpr (std::is_same_v<T, std::vector<float>>)
                field.assign(n, 3.25e38f);
        });
    };
    fill(s);
    for (auto& suit : s.playerProperties)
        fill(suit);
    return s;
}

TEST_F(SaveHardening, TheLargestRecordTheWriterAcceptsLoadsAgain) {
    const GameSaves largest = Largest();
    // An empty text means that no limit is exceeded.
    EXPECT_EQ(nrbf::CheckSaveLimits(largest), "");
    Save(largest);
    // Arrays at their longest in every suit must still fit the file bound, or the writer could
    // produce a save that the reader refuses. Raising one limit means checking the other.
    EXPECT_LE(fs::file_size(folder.SaveFile()), nrbf::SaveLimits::kMaxFileBytes);
    EXPECT_EQ(Load(), largest);
    EXPECT_EQ(SaveController::Status().load, SaveStatus::Load::Loaded);
}

TEST_F(SaveHardening, OneEntryBeyondALimitIsRefusedByTheWriterAndTheReader) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*grow)(GameSaves&);
        const char* fault;
    };
    // The texts spell out the present limits, 1024 entries and 64 suits, so they must change
    // together with the constants. The index in playerProperties[3] shows that the message names
    // the suit at fault.
    const Case cases[] = {
        {"an array", [](GameSaves& s) { s.money.resize(nrbf::SaveLimits::kMaxArrayLength + 1); },
         "money has 1025 entries, more than 1024"},
        {"a suit's array",
         [](GameSaves& s) { s.playerProperties[3].skinOwned.resize(nrbf::SaveLimits::kMaxArrayLength + 1); },
         "playerProperties[3].skinOwned has 1025 entries"},
        {"the suits", [](GameSaves& s) { s.playerProperties.resize(nrbf::SaveLimits::kMaxSuits + 1); },
         "playerProperties has 65 entries, more than 64"},
    };
    // A valid save has to be on disk first, so that the loop can show a refused write leaves it
    // byte for byte as it was.
    Save(WithProgress());
    const Bytes before = ReadBytes(folder.SaveFile());
    for (const Case& c : cases) {
        GameSaves s;
        c.grow(s);
        EXPECT_NE(nrbf::CheckSaveLimits(s).find(c.fault), std::string::npos) << c.name;
        try {
            Save(s);
            ADD_FAILURE() << c.name << ": written";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(ReadBytes(folder.SaveFile()), before) << c.name;
        // The same record written past the store's check does not load.
        EXPECT_THROW(SaveController::Deserialize(Serialize(s)), SaveFormatError) << c.name;
    }
}

TEST_F(SaveHardening, StaleTemporariesOfTheSaveAndThePreferencesAreRemovedAtStart) {
    const fs::path dir = folder.path();
    // These have the leading dot and six characters after the last dot. The ones left alone have
    // three or eight characters, or no leading dot.
    for (const char* name : {".GameSaves.ab12CD", ".GameSaves.ZZZZZZ", ".preferences.json.Xy9z0Q"})
        std::ofstream(dir / name) << "half";
    // Not of the temporaries' pattern: left alone.
    for (const char* name : {".GameSaves.abc", ".GameSaves.notmine7", "GameSaves.ab12CD"})
        std::ofstream(dir / name) << "other";
    Load();
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("x"));
    for (const char* name : {".GameSaves.ab12CD", ".GameSaves.ZZZZZZ", ".preferences.json.Xy9z0Q"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : {".GameSaves.abc", ".GameSaves.notmine7", "GameSaves.ab12CD"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST_F(SaveHardening, ASymlinkedSaveIsWrittenThroughToItsTarget) {
    const fs::path elsewhere = folder.path() / "synced";
    fs::create_directories(elsewhere);
    // The target does not exist yet, so the first save has to follow a dangling link and create
    // the file behind it.
    fs::create_symlink(elsewhere / "GameSaves", folder.SaveFile());
    Save(WithProgress());
    // Renaming a temporary onto the link's own path would have replaced the link with a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(folder.SaveFile()));
    EXPECT_EQ(Load(), WithProgress());
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "GameSaves"));
    EXPECT_EQ(FilesStartingWith(".GameSaves.").size(), 0u);
}

TEST_F(SaveHardening, BoundedReadsRefuseFoldersDevicesAndFilesPastTheBound) {
    std::string out;
    std::string error;
    EXPECT_FALSE(ReadFileBounded(folder.path().string(), 100, out, error));
    EXPECT_EQ(error, "it is a folder, not a file");
    // The device never ends, so a read that relied on reaching the end of the file would not
    // return.
    EXPECT_FALSE(ReadFileBounded("/dev/zero", 100, out, error));
    EXPECT_EQ(error, "it is not a regular file");
    const fs::path fifo = folder.path() / "pipe";
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the
    // refusal must come without blocking.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadFileBounded(fifo.string(), 100, out, error));
    EXPECT_EQ(error, "it is not a regular file");
    std::ofstream(folder.path() / "big") << std::string(101, 'x');
    EXPECT_FALSE(ReadFileBounded((folder.path() / "big").string(), 100, out, error));
    EXPECT_EQ(error, "it is larger than 100 bytes");
    // The bound is inclusive: 101 bytes pass a bound of 101 and fail one of 100.
    EXPECT_TRUE(ReadFileBounded((folder.path() / "big").string(), 101, out, error));
    EXPECT_EQ(out.size(), 101u);

    // A save file past the bound is damaged, not read into memory.
    fs::resize_file(folder.path() / "big", nrbf::SaveLimits::kMaxFileBytes + 1);
    fs::rename(folder.path() / "big", folder.SaveFile());
    EXPECT_EQ(Load(), GameSaves());
    EXPECT_EQ(SaveController::Status().load, SaveStatus::Load::Damaged);
    EXPECT_NE(SaveController::Status().reason.find("larger than"), std::string::npos);
}

TEST_F(SaveHardening, BackgroundWritesLandInOrderAndTheLastWins) {
    SaveController::SetWriteInBackground(true);
    GameStatus game;
    game.SetSaveController(&store);
    for (int i = 1; i <= 50; ++i) {
        game.gameSaves.parts = i;
        game.SaveGameStatus();
    }
    // Waits for the queued writes; a load before this could find an earlier record or none.
    SaveController::FinishWrites();
    SaveController::SetWriteInBackground(false);
    EXPECT_EQ(Load().parts, 50);
    EXPECT_EQ(SaveController::Status().writeError, "");
}

TEST_F(SaveHardening, ABackgroundWriteThatFailsIsReportedOnTheCallersThreadAndTheNextSaveRetries) {
    SaveController::SetWriteInBackground(true);
    GameStatus game;
    game.SetSaveController(&store);
    // The save's name is taken by a folder: the rename fails.
    fs::create_directories(folder.SaveFile());
    std::ofstream(fs::path(folder.SaveFile()) / "in-the-way") << "x";
    game.gameSaves.parts = 3;
    // The caller gets no exception because the write runs later on another thread; the error shows
    // up in Status once the writes are finished.
    EXPECT_NO_THROW(game.SaveGameStatus());
    SaveController::FinishWrites();
    EXPECT_NE(SaveController::Status().writeError.find("cannot replace"), std::string::npos)
        << SaveController::Status().writeError;
    EXPECT_EQ(SaveController::Status().failedWrites, 1u);
    EXPECT_TRUE(Log::ContainsFragment("The save file could not be written: "));

    fs::remove_all(folder.SaveFile());
    // The record has not changed since the failed attempt, so the store must not take it for
    // already saved.
    game.SaveGameStatus();
    SaveController::FinishWrites();
    SaveController::SetWriteInBackground(false);
    // A successful write clears the earlier error.
    EXPECT_EQ(SaveController::Status().writeError, "");
    EXPECT_EQ(Load().parts, 3);
}

TEST_F(SaveHardening, ASaveThatCannotBeCreatedAtStartIsReportedNotCalledCreated) {
    std::ofstream(folder.path() / "plain") << "x";
    // The data folder lies at the path of a regular file, so nothing can be created in it. Unlike
    // missing permissions, this also fails for a privileged user.
    DataFolder::Set((folder.path() / "plain").string());
    EXPECT_EQ(Load(), GameSaves());
    EXPECT_EQ(SaveController::Status().load, SaveStatus::Load::CreateFailed);
    EXPECT_NE(SaveController::Status().reason.find("Not a directory"), std::string::npos)
        << SaveController::Status().reason;
    EXPECT_TRUE(Log::ContainsFragment("Could not write the save: "));
}

// ------------------------------------------------------------------------------------ preferences

TEST_F(SaveHardening, ADamagedPreferencesFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // Correctly closed brackets, so it is the depth that must be refused and not a syntax error.
    // At 800,000 characters it also stays within the size bound.
    const std::string deep = std::string(400000, '[') + std::string(400000, ']');
    // The entry holding an object marks the depth allowed: the file is level one, the entry level
    // two, and an object as its value would be level three.
    const Case cases[] = {
        {"a million levels deep", std::string(1000000, '{'), "nested deeper"},
        {"deep but balanced", deep, "nested deeper"},
        {"an entry holding an object", R"({"a": {"type": "int", "value": {"x": 1}}})", "nested deeper"},
        {"larger than the bound", std::string(Preferences::kMaxFileBytes + 1, ' '), "larger than"},
        {"not JSON", "{not json", "not JSON"},
        {"an array", "[1, 2]", "not an object"},
    };
    for (const Case& c : cases) {
        Log::ClearHistory();
        // Starting from an empty folder makes the count of exactly one copy belong to this case
        // alone.
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        std::ofstream(Preferences::FilePath(), std::ios::binary) << c.text;
        Preferences::Reload();
        EXPECT_FALSE(Preferences::HasKey("a")) << c.name;
        EXPECT_TRUE(Log::ContainsFragment(c.fault)) << c.name;
        const auto copies = FilesStartingWith("preferences.json.damaged-");
        ASSERT_EQ(copies.size(), 1u) << c.name;
        // Equal size shows that the copy is complete, even for the file that was too large to be
        // read.
        EXPECT_EQ(fs::file_size(copies[0]), c.text.size()) << c.name;
        Preferences::SetInt("a", 1);
        EXPECT_LT(fs::file_size(Preferences::FilePath()), 64u) << c.name << ": only what the store holds";
        // Reads the value back from the file, since the answer could otherwise come from memory.
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("a"), 1) << c.name;
    }
}

TEST_F(SaveHardening, PreferencesKeepWellFormedEntriesAndNeverRewriteMoreThanTheyRead) {
    const std::string text =
        R"({"keep": {"type": "int", "value": 5}, "f": {"type": "float", "value": 0.5},)"
        R"( "s": {"type": "string", "value": "suit"}, "extra": {"type": "int", "value": 1, "more": 2},)"
        R"( "big": {"type": "int", "value": 99999999999}, "odd": {"type": "colour", "value": 1}, "bare": 3})";
    std::ofstream(Preferences::FilePath()) << text;
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("keep"), 5);
    EXPECT_EQ(Preferences::GetFloat("f"), 0.5f);
    EXPECT_EQ(Preferences::GetString("s"), "suit");
    // Each breaks one rule: a member too many, a value beyond Int32, an unknown type, and a bare
    // number where an entry object belongs.
    for (const char* dropped : {"extra", "big", "odd", "bare"})
        EXPECT_FALSE(Preferences::HasKey(dropped)) << dropped;
    // Bad entries are dropped one by one; the file as a whole is valid, so it is not treated as
    // damaged.
    EXPECT_TRUE(FilesStartingWith("preferences.json.damaged-").empty());
    Preferences::SetInt("keep", 6);
    // The write holds only the entries that were kept, so the dropped ones disappear from the file
    // here.
    EXPECT_LT(fs::file_size(Preferences::FilePath()), text.size());
}

TEST_F(SaveHardening, APreferenceWriteThatFailsIsKeptForTheReport) {
    std::ofstream(folder.path() / "plain") << "x";
    DataFolder::Set((folder.path() / "plain").string());
    Preferences::Reload();
    // The counter may already hold failures from earlier tests in the same process, so only the
    // increase is checked.
    const uint64_t before = Preferences::FailedWrites();
    Preferences::SetInt("a", 1);
    EXPECT_EQ(Preferences::FailedWrites(), before + 1);
    EXPECT_NE(Preferences::WriteError().find("Not a directory"), std::string::npos)
        << Preferences::WriteError();
    // Back in a usable folder, the next successful write must clear the error text.
    DataFolder::Set(folder.path().string());
    Preferences::Reload();
    Preferences::SetInt("a", 1);
    EXPECT_EQ(Preferences::WriteError(), "");
}

}  // namespace
