// SIGKILL at random moments while the game saves (the record through the background writer, the
// preferences at once): after the next start the save is always one of the records written, whole,
// and no temporary file is left. BULWARK_KILL_LOOPS sets the number of kills (200 by default).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "SaveTestSupport.h"
#include "platform/core/Log.h"
#include "shell/GameStatus.h"

using namespace bulwark;
using namespace bulwark::testing;
namespace fs = std::filesystem;

namespace {

// Two shapes of record, so a kill can land between writes of different sizes (16 and 32 KB padded).
GameSaves Variant(int32_t parts) {
    GameSaves s;
    s.parts = parts;
    if (parts % 2 == 1) s.money.assign(1000, static_cast<float>(parts));
    return s;
}

size_t Temporaries(const fs::path& dir) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".GameSaves.", 0) == 0 || name.rfind(".preferences.json.", 0) == 0) ++n;
    }
    return n;
}

// The writer: runs only when the loop below starts it, and saves until it is killed.
TEST(KillDuringSave, Writer) {
    const char* dir = std::getenv("BULWARK_KILL_WRITER_DIR");
    const char* readyFd = std::getenv("BULWARK_KILL_WRITER_READY");
    if (!dir || !readyFd) GTEST_SKIP() << "started by KillDuringSave.NeverADamagedOrLostSave";
    DataFolder::Set(dir);
    SaveController::SetWriteInBackground(true);
    SaveController store;
    GameStatus game;
    game.SetSaveController(&store);
    const int fd = std::atoi(readyFd);
    for (int32_t k = 0;; ++k) {
        game.gameSaves = Variant(k);
        game.SaveGameStatus();
        Preferences::SetInt("k", k);
        if (k == 0) {
            const char ready = 'r';
            (void)!::write(fd, &ready, 1);
            ::close(fd);
        }
    }
}

TEST(KillDuringSave, NeverADamagedOrLostSaveNorATemporaryLeftAfterTheNextStart) {
    const char* loopsText = std::getenv("BULWARK_KILL_LOOPS");
    const int loops = loopsText ? std::atoi(loopsText) : 200;
    TempDataFolder folder;
    SaveController store;
    store.SaveData(Variant(0), SaveController::gamePropertiesFilename, SaveController::gameSavePath());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int temporariesFound = 0;
    for (int i = 0; i < loops; ++i) {
        int ready[2] = {-1, -1};
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            ::setenv("BULWARK_KILL_WRITER_DIR", folder.path().c_str(), 1);
            ::setenv("BULWARK_KILL_WRITER_READY", fd.c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_filter=KillDuringSave.Writer",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the writer did not start";
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

        // The next start.
        temporariesFound += Temporaries(folder.path()) > 0 ? 1 : 0;
        SaveController::ResetStatus();
        const GameSaves loaded =
            store.LoadData(SaveController::gamePropertiesFilename, SaveController::gameSavePath());
        ASSERT_EQ(SaveController::Status().load, SaveStatus::Load::Loaded)
            << "kill " << i << ": " << SaveController::Status().reason;
        ASSERT_EQ(loaded, Variant(loaded.parts)) << "kill " << i << ": not a whole record";
        Preferences::Reload();
        ASSERT_TRUE(Preferences::HasKey("k")) << "kill " << i;
        ASSERT_EQ(Temporaries(folder.path()), 0u) << "kill " << i;
    }
    // Damage would have been copied aside.
    for (const auto& e : fs::directory_iterator(folder.path()))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    std::printf("%d kills, %d of them left temporaries that the next start removed\n", loops,
                temporariesFound);
}

}  // namespace
