// TakeScreenshot end to end: a real frame off-screen, written as PNG under the data folder.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <regex>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/DataFolder.h"
#include "render/GlTestSupport.h"
// The test executable links the engine renderer only, so the component's source is built in here.
#include "shell/TakeScreenshot.cpp"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// Each test gets a world of its own, drawn by the shared window's backend, and a temporary
// directory set as the data folder. Scene() builds a camera with the component on it; a test then
// asks for a shot by method, by key or by name. The request is carried out in world.Step(), so the
// results are read after it from lastPath(), the log and the disk.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = test::SharedWindow(why);
        if (!window_) GTEST_SKIP() << "no GL display: " << why;
        // Process id and test name keep runs side by side apart; whatever an earlier run left
        // under the same name is removed first.
        dir_ = fs::temp_directory_path() / ("bulwark-shot-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        DataFolder::Set(dir_.string());
        // Log history is shared by the whole process, so it is emptied for the searches below to
        // find this test's messages only.
        Log::ClearHistory();
        Input::Reset();
        Renderer::Of(world).SetBackend(window_->backend());
    }
    void TearDown() override {
        DataFolder::Reset();
        Input::Reset();
        // TearDown also runs after a skip in SetUp, when dir_ was never set.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    TakeScreenshot& Scene() {
        Camera& cam = test::AddCamera(world, Color{0, 0, 1});
        auto* shot = cam.gameObject().AddComponent<TakeScreenshot>();
        GameObject& box = world.CreateObject("Box");
        auto m = Material::Create("Yellow", {1, 1, 0});
        // Unlit, so the box comes out as exact yellow (255, 255, 0) and the test can compare bytes
        // without tolerance.
        m->unlit = true;
        box.AddComponent<MeshRenderer>(PrimitiveType::Box, m);
        return *shot;
    }
    World world;
    GlWindow* window_ = nullptr;
    fs::path dir_;
};

TEST_F(Screenshot, HiResShotWritesTheCameraImageToTheScreenshotsFolder) {
    TakeScreenshot& shot = Scene();
    shot.TakeHiResShot();
    ASSERT_FALSE(fs::exists(dir_ / "screenshots")) << "made on demand";
    world.Step(1.0f / 60);

    EXPECT_FALSE(shot.takeHiResShot);
    const std::string& path = shot.lastPath();
    std::smatch m;
    // The folder's path is matched literally: its special characters get a backslash, so "a.b"
    // becomes "a\.b". The time is checked by shape only.
    std::regex format(std::regex_replace(dir_.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                      R"(/screenshots/screen_1280x720_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.png)");
    ASSERT_TRUE(std::regex_match(path, m, format)) << path;
    EXPECT_TRUE(Log::Contains("Took screenshot to: " + path));

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(channels, 3) << "24-bit RGB";
    // Rows run from the top, three bytes a pixel: at(640, 360) starts at byte (360 * 1280 + 640) *
    // 3 = 1384320.
    auto at = [&](int x, int yFromTop) { return pixels + (static_cast<size_t>(yFromTop) * w + x) * 3; };
    EXPECT_EQ(at(640, 360)[0], 255);
    EXPECT_EQ(at(640, 360)[1], 255);
    EXPECT_EQ(at(640, 360)[2], 0) << "the box in the middle";
    EXPECT_EQ(at(10, 10)[2], 255) << "the camera's background";
    stbi_image_free(pixels);

    // Only once per request.
    Log::ClearHistory();
    world.Step(1.0f / 60);
    EXPECT_FALSE(Log::ContainsFragment("Took screenshot to: "));
}

TEST_F(Screenshot, KeyKTakesAShotAtTheResolutionSet) {
    TakeScreenshot& shot = Scene();
    shot.resWidth = 320;
    shot.resHeight = 200;
    world.Step(1.0f / 60);
    Input::InjectKeyDown(KeyCode::K);
    world.Step(1.0f / 60);
    ASSERT_FALSE(shot.lastPath().empty());
    EXPECT_NE(shot.lastPath().find("/screenshots/screen_320x200_"), std::string::npos);
    EXPECT_TRUE(fs::exists(shot.lastPath()));
    // Held, not pressed again: no second shot.
    Log::ClearHistory();
    // No key-up was injected, so K is still down in this step.
    world.Step(1.0f / 60);
    EXPECT_FALSE(Log::ContainsFragment("Took screenshot to: "));
}

TEST_F(Screenshot, NamedCallAndNoDrawingBackend) {
    TakeScreenshot& shot = Scene();
    EXPECT_TRUE(shot.CallNamed("TakeHiResShot"));
    EXPECT_TRUE(shot.takeHiResShot);
    Renderer::Of(world).SetBackend(nullptr);  // headless: nothing can be drawn
    world.Step(1.0f / 60);
    // The request is dropped, not kept for a later frame with a backend.
    EXPECT_FALSE(shot.takeHiResShot);
    EXPECT_TRUE(shot.lastPath().empty());
    EXPECT_TRUE(Log::ContainsFragment("Screenshot skipped"));
}

TEST(ScreenshotName, FormatsDataFolderSizeAndLocalTime) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    // Months count from 0, so 2 is March, written as "03".
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // A negative value lets mktime work out daylight saving itself, so formatting the result as
    // local time gives 07:08:09 again.
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    EXPECT_EQ(TakeScreenshot::ScreenShotName("/data", 1280, 720, when),
              "/data/screenshots/screen_1280x720_2024-03-05_07-08-09.png");
}

}  // namespace
}  // namespace bulwark
