// The third-person rig frames the suit over its shoulder: left of the centre and low, small enough that
// the reticle and what it aims at stay in the clear; the cover and zoom views keep their own framing.

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/render/MeshRenderer.h"
#include "player/SuitScene.h"

namespace bulwark {
namespace {

using test::SuitScene;

struct ScreenBox {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The viewport rectangle (0..1, origin bottom-left) the suit's parts cover.
ScreenBox SuitOnScreen(const Camera& cam, const GameObject& suit) {
    ScreenBox box;
    for (const MeshRenderer* mr : suit.GetComponentsInChildren<MeshRenderer>()) {
        const MeshBounds b = mr->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                         corner & 4 ? b.max().z : b.min().z};
            const Vec3 v = cam.WorldToViewportPoint(p);
            box.minX = std::min(box.minX, v.x), box.maxX = std::max(box.maxX, v.x);
            box.minY = std::min(box.minY, v.y), box.maxY = std::max(box.maxY, v.y);
        }
    }
    return box;
}

class Framing : public SuitScene {};

TEST_F(Framing, TheSuitSitsLeftOfCentreAndLowWithTheReticleClear) {
    Screen::ReportSize(1280, 720);
    for (int suit : {0, 1, 2}) {
        SCOPED_TRACE(suit);
        TearDown();
        SetUp();
        Screen::ReportSize(1280, 720);
        PlayerControllerNew& player = Boot(suit);
        Seconds(1.0f);
        const Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const ScreenBox box = SuitOnScreen(*cam, player.gameObject());
        EXPECT_LT((box.minX + box.maxX) / 2, 0.45f) << "left of centre";
        EXPECT_LT(box.maxY, 0.5f) << "below the reticle";
        EXPECT_GT(box.minY, 0.0f) << "feet in the picture";
        const float height = box.maxY - box.minY;
        EXPECT_GT(height, 0.12f);
        EXPECT_LT(height, 0.32f) << "about a fifth of the screen's height";
        // The reticle's surroundings: a box around the centre the suit never covers.
        const bool overlaps = box.maxX > 0.44f && box.minX < 0.56f && box.maxY > 0.44f && box.minY < 0.56f;
        EXPECT_FALSE(overlaps) << box.minX << ".." << box.maxX << " x " << box.minY << ".." << box.maxY;
    }
}

// The player switches the cover view on and off by itself; the zoom and the second shoulder show the same
// state stack at work.
TEST_F(Framing, ZoomAndTheOtherShoulderKeepTheirOwnOffsets) {
    Boot(0);
    Frame();
    auto* rig = Camera::main()->GetComponent<CameraController>();
    ASSERT_NE(rig, nullptr);
    const Vec3 resting = rig->lookOffset;
    EXPECT_GT(resting.x, 0.5f) << "over the right shoulder";
    EXPECT_LT(resting.z, -5.0f) << "well behind";
    for (const char* state : {"Zoom", "SecondaryState"}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(rig->ChangeState(state, true));
        rig->stateBlendTime = 0;
        Frame();
        EXPECT_LT(Vec3::Distance(rig->currentLookOffset(), *rig->FindState(state)->lookOffset), 1e-4f);
        ASSERT_TRUE(rig->ChangeState(state, false));
        Frame();
        EXPECT_LT(Vec3::Distance(rig->currentLookOffset(), resting), 1e-4f) << "back to the suit's framing";
    }
}

}  // namespace
}  // namespace bulwark
