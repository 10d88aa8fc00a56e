#pragma once
// The world's running tweens, advanced at the systems' frame step. Both tween libraries start their
// tweens here; game code uses Tween.h or QuickTween.h.

#include <functional>
#include <string>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenArgs.h"

namespace bulwark {

enum class TweenProperty { Position, LocalPosition, Scale, Rotation, LocalRotation, Color, Alpha, Value };

// A call at start, update or completion: a function, or an operation by name on a scene object.
struct TweenCall {
    std::string op;
    Ref<GameObject> target;
    MessageArg arg;
    bool hasArg = false;
    TweenCallback fn;
    bool empty() const { return op.empty() && !fn; }
};

// What one tween animates, towards which values, with which timing, and what it calls on the way.
struct TweenDefinition {
    TweenProperty property = TweenProperty::Position;
    std::string method;  // "to", "from", "by" (replacement of running tweens is by kind and method)
    // Targets per channel (x y z w); channels not in `mask` keep their start values.
    Vec4 target{};
    unsigned mask = 0xF;
    bool relative = false;  // By: target is an offset (scale: a factor)
    bool from = false;      // From: the object jumps to target and tweens back
    bool shortestAngle = false;
    bool includeChildren = true;
    Vec4 valueFrom{}, valueTo{};  // Value tweens
    int valueChannels = 1;        // 1 float, 2 Vec2, 3 Vec3, 4 Color
    float time = 1, delay = 0;
    float speed = 0;  // > 0: time = distance / speed at start
    EaseType ease = EaseType::easeOutExpo;
    LoopType loop = LoopType::none;
    int loops = -1;  // ping-pong legs left (-1: forever)
    bool ignoreTimeScale = false;
    std::string name;
    TweenCall onStart, onUpdate, onComplete;
    std::function<void(float)> onProgress;  // typed library: eased progress
};

class TweenRunner : public WorldSystem {
public:
    static TweenRunner& Of(World& world);
    explicit TweenRunner(World& world) : world_(world) {}

    uint64_t Start(GameObject& object, TweenDefinition definition);
    TweenDefinition* Find(uint64_t id);
    bool IsRunning(uint64_t id) const;
    void Cancel(uint64_t id);
    void StopObject(const GameObject& object, int kindFilter = -1);
    void StopByName(std::string_view name);
    void StopAll();
    int CountOn(const GameObject& object) const;
    int count() const;

    void FrameStep(float dt) override;
    void SceneUnloading() override;

    // Colour access for renderers outside the UI (materials): get returns false when the object has no
    // colour there. Registered once by the renderer library.
    using ColorGet = std::function<bool(GameObject&, Color&)>;
    using ColorSet = std::function<void(GameObject&, const Color&)>;
    static void RegisterColorChannel(ColorGet get, ColorSet set);

    // Kind of a property for replacement and stopping: 0 move, 1 scale, 2 rotate, 3 colour, 4 value.
    static int KindOf(TweenProperty p);

private:
    // One coloured thing a colour or fade tween drives, with its own start colour.
    struct ColorTarget {
        Ref<Component> graphic;  // a UI graphic or canvas group
        Ref<GameObject> object;  // a renderer reached through a registered colour channel
        int channel = -1;
        Vec4 start{}, end{};
    };
    struct Running {
        uint64_t id = 0;
        Ref<GameObject> object;
        TweenDefinition definition;
        Vec4 start{}, end{};
        std::vector<ColorTarget> colors;
        float delayElapsed = 0, elapsed = 0;
        uint64_t createdFrame = 0;
        bool started = false, reverse = false, done = false;
    };
    void CollectColorTargets(Running& r);
    void Begin(Running& r);
    void Apply(Running& r, float eased);
    void Finish(Running& r);

    World& world_;
    std::vector<Running> tweens_;
    std::vector<Running> starting_;  // started during a step; join at its end
    uint64_t nextId_ = 1;
    bool stepping_ = false;
};

}  // namespace bulwark
