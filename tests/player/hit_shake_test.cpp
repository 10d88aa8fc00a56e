// A hit on the suit jolts the camera: the framework's short shake as the suit's hit asks, and a decaying
// shake on the main camera whose strength grows with the damage up to the data's ceiling.

#include "SuitScene.h"
#include "content/EffectDefs.h"
#include "platform/character/CameraController.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"

namespace bulwark::test {
namespace {

class HitShakeTest : public SuitScene {};

TEST_F(HitShakeTest, AHitShakesTheCameraMoreForMoreDamageAndItSettles) {
    PlayerControllerNew& suit = Boot(0);
    const CameraShakeDef tuning = LoadEffectContentDef().cameraShake;
    ASSERT_GT(tuning.hitPerDamage, 0);
    CameraShake* shake = Camera::main()->GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->trauma(), 0.0f);

    suit.TakeDamage(4);
    EXPECT_NEAR(shake->trauma(), 4 * tuning.hitPerDamage, 1e-5f);
    world.StepSeconds(2, 1.0f / 60);
    EXPECT_EQ(shake->trauma(), 0.0f);
    // A heavy hit is held to the ceiling.
    suit.TakeDamage(200);
    EXPECT_NEAR(shake->trauma(), tuning.hitMax, 1e-5f);
    world.StepSeconds(2, 1.0f / 60);
    EXPECT_EQ(shake->trauma(), 0.0f);
    EXPECT_EQ(shake->offset(), Vec3::Zero());
}

}  // namespace
}  // namespace bulwark::test
