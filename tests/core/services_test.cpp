// Events, random numbers, the preference store, the data folder and the resource registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"

using namespace bulwark;

namespace {
// Keeps the received values in call order, so a test can tell a missed call from a repeated one.
struct Listener : Component {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
};

// Points the data folder and the preferences at a private directory for the life of one test. It
// is declared first in a test, so it is destroyed after the locals that follow it.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        // The process id separates test programs running at the same time, and the object's
        // address separates instances alive in the same process.
        path = std::filesystem::temp_directory_path() / ("bulwark-core-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(path);
        DataFolder::Set(path.string());
        // The reload must follow Set, otherwise the preferences would be read from the folder used
        // before.
        Preferences::Reload();
    }
    ~TempFolder() {
        // The global state leaves the folder before the folder is deleted, so the next test does
        // not start with values read from here.
        DataFolder::Reset();
        Preferences::Reload();
        std::filesystem::remove_all(path);
    }
};
}  // namespace

TEST(EventTest, RaiseUsesSnapshotAndRemoveByReceiverAndOperation) {
    World w;
    Event<int> ev;
    ev.Raise(1);  // nobody listens: nothing happens
    Listener* a = w.CreateObject("a").AddComponent<Listener>();
    Listener* b = w.CreateObject("b").AddComponent<Listener>();
    ev.Add(a, &Listener::OnValue);
    // Only the address of this int matters: it identifies the lambda as a receiver, which need not
    // be a Component.
    int owner = 0;
    // A listener added or removed during a raise takes effect from the next raise.
    ev.Add(&owner, [&](int v) {
        ev.Add(b, &Listener::OnValue);
        ev.Remove(a, &Listener::OnValue);
        // The lambda also removes itself while it runs. If it stayed, the raise of 6 would run it
        // again and add b a second time.
        ev.Remove(&owner, 0);
    });
    ev.Raise(5);
    // a was listed when the raise of 5 began, so it gets 5; b joined during that raise and gets
    // nothing until 6.
    EXPECT_EQ(a->got, (std::vector<int>{5}));
    EXPECT_TRUE(b->got.empty());
    ev.Raise(6);
    EXPECT_EQ(a->got, (std::vector<int>{5}));
    EXPECT_EQ(b->got, (std::vector<int>{6}));
    // Of the three receivers only b is left, since a and the lambda were removed during the first
    // raise.
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(EventTest, DestroyedReceiverIsSkippedAndPruned) {
    World w;
    Event<int> ev;
    GameObject& o = w.CreateObject("a");
    Listener* a = o.AddComponent<Listener>();
    ev.Add(a, &Listener::OnValue);
    w.DestroyImmediate(&o);
    w.Step(0.01f);  // frees the object
    ev.Raise(3);    // must not call into freed memory
    // The count is read after the raise, so the dead entry may be dropped as late as the raise
    // itself.
    EXPECT_EQ(ev.Count(), 0u);
}

TEST(RandomTest, IntegerRangeIncludesBothEndsAndFloatStaysInRange) {
    Random::Seed(42);
    // A draw that left out one end of the range would still pass the bounds checks, so each end
    // must also be seen at least once. The fixed seed makes the 2000 draws repeatable.
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        sawLow |= v == 1;
        sawHigh |= v == 3;
        // The float arguments select the other overload, which shares the test's loop but is
        // checked only for its bounds.
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // A range whose ends are equal is valid and yields that single value.
    EXPECT_EQ(Random::Range(4, 4), 4);
    Random::Seed(7);
    // The range is wide so that two unrelated draws would hardly ever match by chance.
    int first = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), first) << "the same seed gives the same draws";
}

TEST(PreferencesTest, ValuesPersistAcrossReloadAndDeleteAll) {
    TempFolder tmp;
    Preferences::SetInt("a", 3);
    Preferences::SetFloat("remoteConfigs", 1.0f);
    Preferences::SetString("name", "suit");
    // Without this reload the reads below could be answered from memory and would say nothing
    // about the file.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("a"), 3);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("remoteConfigs"), 1.0f);
    EXPECT_EQ(Preferences::GetString("name"), "suit");
    EXPECT_EQ(Preferences::GetInt("name", -1), -1) << "a value of another type reads as the fallback";
    EXPECT_TRUE(Preferences::HasKey("a"));
    Preferences::DeleteKey("a");
    EXPECT_FALSE(Preferences::HasKey("a"));
    Preferences::DeleteAll();
    // Reloading after the deletion shows that the stored copy is gone too. The key checked next is
    // one that DeleteKey had not already removed.
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("remoteConfigs"));
}

TEST(PreferencesTest, DamagedFileStartsEmpty) {
    TempFolder tmp;
    std::string garbage = "{not json";
    // The text opens an object and never closes it, so it cannot be parsed as JSON. The reload
    // must accept that without throwing.
    WriteFileAtomically(Preferences::FilePath(), garbage.data(), garbage.size());
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("x"));
    // The store has to stay usable after the damage: this value must replace the broken content
    // for the next reload to find it.
    Preferences::SetInt("x", 1);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("x"), 1);
}

TEST(DataFolderTest, FlagThenEnvironmentThenXdg) {
    // Clears any folder set earlier, which would otherwise win over the environment variable.
    DataFolder::Reset();
    ::setenv("BULWARK_DATA_DIR", "/tmp/bulwark-env-test", 1);
    EXPECT_EQ(DataFolder::Path(), "/tmp/bulwark-env-test");
    // BULWARK_DATA_DIR is still set here, so this shows that an explicit folder wins. The trailing
    // slash is dropped from the result.
    DataFolder::Set("/tmp/bulwark-flag-test/");
    EXPECT_EQ(DataFolder::Path(), "/tmp/bulwark-flag-test");
    // The explicit folder must be cleared before the last source can show through.
    DataFolder::Reset();
    ::unsetenv("BULWARK_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "/tmp/bulwark-xdg-test", 1);
    // The XDG directory is shared between programs, so a "bulwark" subfolder is added; the two
    // other sources are used as given.
    EXPECT_EQ(DataFolder::Path(), "/tmp/bulwark-xdg-test/bulwark");
    ::unsetenv("XDG_DATA_HOME");
    DataFolder::Reset();
    // remove_all accepts a path that does not exist, so the clean-up works whether or not the
    // folders were created.
    std::filesystem::remove_all("/tmp/bulwark-env-test");
    std::filesystem::remove_all("/tmp/bulwark-flag-test");
    std::filesystem::remove_all("/tmp/bulwark-xdg-test");
}

TEST(AtomicWriteTest, FailedWriteLeavesOldFile) {
    TempFolder tmp;
    std::string path = (tmp.path / "file").string();
    WriteFileAtomically(path, "old", 3);
    // A target inside a folder that does not exist fails and reports it.
    EXPECT_THROW(WriteFileAtomically((tmp.path / "missing" / "file").string(), "x", 1), std::runtime_error);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, "old");
    WriteFileAtomically(path, "new", 3);
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, "new");
    // No temporary files are left behind.
    int files = 0;
    // The iterator does not descend into subfolders. A temporary file left beside the target would
    // raise the count to 2.
    for (auto& e : std::filesystem::directory_iterator(tmp.path))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(ResourcesTest, TemplatesByPathAndTypedAssets) {
    World w;
    Resources::RegisterTemplate("Popups/PausePopup",
                                Template{"PausePopup", [](GameObject& root) { root.SetTag("Popup"); }});
    GameObject* copy = w.Instantiate("Popups/PausePopup");
    ASSERT_NE(copy, nullptr);
    // The clone is named after the template's own name, not after the path it was registered
    // under.
    EXPECT_EQ(copy->name(), "PausePopup(Clone)");
    EXPECT_EQ(copy->tag(), "Popup");
    // An unknown path gives null instead of an empty object, so callers have to check the result.
    EXPECT_EQ(w.Instantiate("Popups/Missing"), nullptr);
    Resources::Register<int>("Numbers/Seven", std::make_shared<int>(7));
    ASSERT_NE(Resources::Load<int>("Numbers/Seven"), nullptr);
    EXPECT_EQ(*Resources::Load<int>("Numbers/Seven"), 7);
    // The type is part of the lookup: asking for a float where an int is registered gives null,
    // not a converted value.
    EXPECT_EQ(Resources::Load<float>("Numbers/Seven"), nullptr);
}
