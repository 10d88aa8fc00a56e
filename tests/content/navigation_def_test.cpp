// content/navigation.json: the crowd settings it names reach the crowd, and a bad value stops the load
// naming the file and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/NavigationDef.h"
#include "shell/ContentFolder.h"
#include "shell/GameConfig.h"

namespace bulwark::test {
namespace {

namespace fs = std::filesystem;

// Points the content folder at a scratch directory, writes variants of navigation.json there and
// checks what LoadNavigationDef returns or throws. The fixture switches ContentFolder before each
// test and resets it afterwards, so a test that resets it midway has to set it again before its
// own files are read.
class NavigationDefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("bulwark-navigation-def-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        ContentFolder::Set(root.string());
    }
    void TearDown() override {
        ContentFolder::Reset();
        fs::remove_all(root);
    }
    void Write(const std::string& text) const { std::ofstream(root / "navigation.json") << text; }
    fs::path root;
};

TEST_F(NavigationDefTest, TheGamesFileReadsAndItsFieldsOverrideTheDefaults) {
    // Drops the scratch folder for one load, so that the game's own file is the one that has to
    // parse.
    ContentFolder::Reset();
    EXPECT_NO_THROW(LoadNavigationDef());
    ContentFolder::Set(root.string());
    Write(R"({"avoidanceVelocityBias": 0.25, "destinationTolerance": 0.5})");
    const NavCrowdSettings read = LoadNavigationDef();
    EXPECT_FLOAT_EQ(read.avoidanceVelocityBias, 0.25f);
    EXPECT_FLOAT_EQ(read.destinationTolerance, 0.5f);
    EXPECT_EQ(read.avoidanceDivisions, NavCrowdSettings{}.avoidanceDivisions);
}

TEST_F(NavigationDefTest, AValueOutOfRangeOrAnUnknownFieldStopsTheLoad) {
    const std::string file = (root / "navigation.json").string();
    struct Case {
        const char* json;
        const char* field;
    };
    // The third case misspells destinationTolerance but gives it a harmless value, so only the
    // unknown name can stop the load.
    for (const Case& c : {Case{R"({"avoidanceVelocityBias": 2})", "avoidanceVelocityBias"},
                          Case{R"({"destinationTolerance": -1})", "destinationTolerance"},
                          Case{R"({"destinationTolerence": 0.2})", "destinationTolerence"}}) {
        SCOPED_TRACE(c.json);
        Write(c.json);
        try {
            LoadNavigationDef();
            ADD_FAILURE() << "the load went on";
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            // rfind from position 0 can match only at the very start, so the message has to begin
            // with the file's path.
            EXPECT_EQ(what.rfind(file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace bulwark::test
