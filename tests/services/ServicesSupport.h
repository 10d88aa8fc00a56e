#pragma once
// A world with the UI and the local platform services, in a data folder of its own.

#include <fstream>
#include <sstream>

#include <set>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ServiceCardView.h"
#include "platform/ui/Text.h"
#include "shell/ShellTestSupport.h"

namespace bulwark::test {

class ServicesWorld : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Input::Reset();
        Screen::ReportSize(1280, 720);
        world = std::make_unique<World>();
        InputSystem::Of(*world);
        ui::EventSystem::Of(*world);
        ui::InstallCanvasCardPresenter(*world);
    }
    void TearDown() override {
        world.reset();
        Input::Reset();
        ShellTest::TearDown();
    }
    PlatformServices& services() { return PlatformServices::Of(*world); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0f / 60);
    }
    bool Shows(const std::string& name) const { return world->Find(name) != nullptr; }
    // Clicks the named button through the pointer and lets the click arrive.
    void Click(const std::string& name) {
        ASSERT_TRUE(ui::EventSystem::Of(*world).ClickByName(name)) << name;
        Frame();
    }
    static std::string ReadText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::unique_ptr<World> world;
};

}  // namespace bulwark::test
