// The progression screens' and the menu stage's designer files are checked when they load: a bad
// field stops with the file, the field and what was expected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/ProgressDefs.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"

namespace bulwark {
namespace {

// Points the content loader at a temporary folder, writes one faulty designer file at a time, and
// expects a ConfigError that names the file and the field. The last test goes back to the game's
// own folder and loads the real files.
class ProgressContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("bulwark-progress-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "menus");
        ContentFolder::Set(folder.string());
    }
    void TearDown() override {
        // The loader is turned away from the folder before the folder is deleted.
        ContentFolder::Reset();
        std::filesystem::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::filesystem::path folder;
};

TEST_F(ProgressContentTest, ABadFieldNamesTheFileTheFieldAndTheExpectation) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    };
    // The last case leaves a field out: the error must name the absent pedestalMaterial.
    const Case cases[] = {
        {"menus/upgrade.json", R"({"privacyAddress": "http://bulwark.example/privacy"})",
         "privacyAddress: expected an https address"},
        {"menus/upgrade.json", R"({"timeForTween": 30})", "timeForTween"},
        {"menus/upgrade.json", R"({"shopNames": "Minigun"})", "shopNames: expected an array"},
        {"menus/upgrade.json", R"({"colour": [1, 1, 1]})", "colour"},
        {"menu_stage.json", R"({"showcases": []})", "pedestalMaterial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.file, c.text);
        try {
            if (std::string(c.file) == "menu_stage.json")
                LoadMenuStageDef();
            else
                LoadUpgradeScreenDef();
            // Reached only when the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST_F(ProgressContentTest, TheGameFilesLoad) {
    ContentFolder::Reset();
    const UpgradeScreenDef upgrade = LoadUpgradeScreenDef();
    EXPECT_EQ(upgrade.shopNames.size(), 3u);
    // Searching backwards from position 0 can match only at the very start, so 0 means the address
    // begins with https.
    EXPECT_EQ(upgrade.privacyAddress.rfind("https://", 0), 0u);
    const MenuStageDef stage = LoadMenuStageDef();
    EXPECT_EQ(stage.showcases.size(), 5u);
}

}  // namespace
}  // namespace bulwark
