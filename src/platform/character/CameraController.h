#pragma once
// The third-person camera rig on the main camera. It orbits its anchor (a point on the character, set
// with SetAnchor) by yaw and pitch, read from a touch pad, and places itself by a stack of named states:
// the rig's own values first, then every active state in list order overriding the values it sets (so
// a later state wins). State changes blend in over `stateBlendTime`.
//
// Shake: while shakeTime > 0 each move adds a random point inside a sphere of radius shakeMagnitude to
// the target position, and shakeTime falls by the frame time. ImmediatePosition jumps to the target
// without smoothing (cut-scenes, respawns).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace bulwark {

class Camera;
class TouchPad;
class Transform;

struct CameraState {
    std::string name;
    bool active = false;
    // Offset from the anchor in the camera's yaw frame (x right, y up, z forward; negative z is behind).
    std::optional<Vec3> lookOffset;
    std::optional<float> fieldOfView;
    std::optional<float> minPitch;
    std::optional<float> maxPitch;
    // How much of the turn input reaches the rig (aiming turns slower).
    std::optional<float> turnScale;
};

class CameraController : public Component {
public:
    // The rig's own values (under every state). The defaults are neutral (straight behind, no
    // smoothing); the game sets its own from its data.
    Vec3 lookOffset{0, 0, -3};
    float fieldOfView = 60.0f;
    float minPitch = -80.0f;
    float maxPitch = 80.0f;
    float turnScale = 1.0f;
    float stateBlendTime = 0;  // seconds; 0 switches at once
    float positionSmoothing =
        0;  // seconds to close most of the gap to the target position; 0 follows at once
    // Turn input: degrees per unit of the pad's axis speed value.
    Ref<TouchPad> lookInput;
    float degreesPerUnit = 1.0f;
    // Keeps the camera out of walls between the anchor and the target position, on these layers
    // (none until the game names them).
    bool avoidObstructions = true;
    int obstructionLayers = 0;
    float shakeTime = 0;
    float shakeMagnitude = 0;
    std::vector<CameraState> states;

    Transform* anchor() const { return anchor_.Get(); }
    // A new anchor; when its object carries a CameraFraming, that framing becomes the rig's lookOffset.
    void SetAnchor(Transform* anchor);

    // Switches a named state on or off; false when no state has that name.
    bool ChangeState(std::string_view name, bool on);
    bool IsStateActive(std::string_view name) const;
    CameraState* FindState(std::string_view name);
    CameraState& AddState(CameraState state);

    void Shake(float time, float magnitude) {
        shakeTime = time;
        shakeMagnitude = magnitude;
    }

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    void SetYawPitch(float yaw, float pitch);
    // Jumps to the resting position behind the anchor for a character turned to `rotation` (its yaw).
    void ImmediatePosition(const Quat& characterRotation);
    // Jumps to the current target position and blended state at once.
    void ImmediatePosition();

    // Values after the state stack and blending (what the camera is moving to).
    Vec3 currentLookOffset() const { return offset_; }
    float currentFieldOfView() const { return fov_; }
    // The position the rig moves towards this tick (before the shake).
    Vec3 TargetPosition() const;

    void Awake() override;
    void LateUpdate() override;

private:
    struct Resolved {
        Vec3 offset;
        float fov, minPitch, maxPitch, turnScale;
    };
    Resolved Resolve() const;
    void Place(float dt, bool immediate);

    Ref<Transform> anchor_;
    Ref<Camera> camera_;
    float yaw_ = 0;
    float pitch_ = 0;
    Vec3 offset_{};
    float fov_ = 60.0f;
    bool placed_ = false;
};

}  // namespace bulwark
