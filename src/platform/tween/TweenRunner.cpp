/*
 * Keeps a world's tweens and moves them along once per frame. Start queues a tween; FrameStep
 * waits out its delay, lets Begin fix the start and end values, turns elapsed time into eased
 * progress for Apply to write, and calls Finish at the end of a leg. Stopping a tween just sets
 * its done flag, and the entry is erased when a step ends. Callbacks run in the middle of a step
 * and may start or stop tweens, so new ones wait in a second list until the step is over.
 */
#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace bulwark {

namespace {

struct ColorChannel {
    TweenRunner::ColorGet get;
    TweenRunner::ColorSet set;
};
// One list for the whole process, shared by all worlds. Each ColorTarget keeps an index into it,
// so entries may be appended but not removed or reordered while colour tweens run.
std::vector<ColorChannel>& Channels() {
    static std::vector<ColorChannel> channels;
    return channels;
}

float& At(Vec4& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
}
float At(const Vec4& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
}
Vec4 FromVec3(const Vec3& v) {
    return {v.x, v.y, v.z, 0};
}
Vec3 ToVec3(const Vec4& v) {
    return {v.x, v.y, v.z};
}
Vec4 FromColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

// Per channel: masked channels take `target` (or start + target when relative, start x target for scale).
Vec4 EndFrom(const Vec4& start, const TweenDefinition& s, bool multiply) {
    Vec4 end = start;
    Vec4 t = s.target;
    for (int i = 0; i < 4; ++i) {
        // Bit i of the mask stands for channel i. With start (1, 2, 3, 0), mask 2 and target y 5,
        // y ends at 5, at 7 when relative, or at 10 when relative and multiplying; the other
        // channels keep their start.
        if (!(s.mask & (1u << i))) continue;
        float& e = At(end, i);
        float tv = At(t, i);
        if (!s.relative)
            e = tv;
        else if (multiply)
            e *= tv;
        else
            e += tv;
    }
    return end;
}

// Shortest way round for angles in degrees.
float ShortAngleEnd(float start, float end) {
    // fmod keeps the sign, so d lies between -360 and 360 and one correction is enough. From 350
    // to 10, d is -340, becomes 20 and the end is 370: the tween runs on past 360 instead of back
    // through 180.
    float d = std::fmod(end - start, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return start + d;
}

// A function wins over a named operation, and a fixed argument wins over the value passed in. With
// neither function nor operation nothing happens.
void Call(const TweenCall& call, GameObject* fallbackTarget, const MessageArg& valueArg) {
    if (call.fn) {
        call.fn(call.hasArg ? call.arg : valueArg);
        return;
    }
    if (call.op.empty()) return;
    GameObject* target = call.target ? call.target.Get() : fallbackTarget;
    if (!target) return;
    target->SendMessage(call.op, call.hasArg ? call.arg : valueArg);
}

}  // namespace

TweenRunner& TweenRunner::Of(World& world) {
    if (auto* s = world.GetSystem<TweenRunner>()) return *s;
    return world.AddSystem<TweenRunner>(world);
}

void TweenRunner::RegisterColorChannel(ColorGet get, ColorSet set) {
    Channels().push_back(ColorChannel{std::move(get), std::move(set)});
}

// World and local variants share a kind, so a local move can take over from a world move.
int TweenRunner::KindOf(TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
        case TweenProperty::LocalPosition:
            return 0;
        case TweenProperty::Scale:
            return 1;
        case TweenProperty::Rotation:
        case TweenProperty::LocalRotation:
            return 2;
        case TweenProperty::Color:
        case TweenProperty::Alpha:
            return 3;
        case TweenProperty::Value:
            return 4;
    }
    return 4;
}

uint64_t TweenRunner::Start(GameObject& object, TweenDefinition definition) {
    int kind = KindOf(definition.property);
    // A new tween of the same kind and method takes over from a running one.
    if (kind != 4) {
        // Tweens still waiting out their delay are left alone, so several delayed moves can be
        // queued on one object. A started one ends at this call, even if the new tween has a
        // delay, and its onComplete is not called.
        auto replace = [&](std::vector<Running>& list) {
            for (Running& r : list)
                if (!r.done && r.started && r.object.Get() == &object &&
                    KindOf(r.definition.property) == kind && r.definition.method == definition.method)
                    r.done = true;
        };
        replace(tweens_);
        replace(starting_);
    }
    Running r;
    r.id = nextId_++;
    r.object = &object;
    r.definition = std::move(definition);
    // FrameStep holds references into tweens_ while it steps. A tween started from a callback
    // therefore goes to starting_, so that tweens_ does not reallocate under them.
    r.createdFrame = world_.time().frameCount;
    (stepping_ ? starting_ : tweens_).push_back(std::move(r));
    return nextId_ - 1;
}

// The pointer leads into one of the lists and holds until a Start or the end of a step moves the
// entries, so look it up again by id rather than keep it.
TweenDefinition* TweenRunner::Find(uint64_t id) {
    for (auto* list : {&tweens_, &starting_})
        for (Running& r : *list)
            if (r.id == id && !r.done) return &r.definition;
    return nullptr;
}

bool TweenRunner::IsRunning(uint64_t id) const {
    for (const auto* list : {&tweens_, &starting_})
        for (const Running& r : *list)
            if (r.id == id && !r.done && r.object) return true;
    return false;
}

// Marks the entry without erasing it, which lets callbacks cancel during a step. The object stays
// at its current value.
void TweenRunner::Cancel(uint64_t id) {
    for (auto* list : {&tweens_, &starting_})
        for (Running& r : *list)
            if (r.id == id) r.done = true;
}

// A negative filter stops every kind; otherwise it is a number from KindOf. Delayed tweens are
// stopped too, unlike in Start.
void TweenRunner::StopObject(const GameObject& object, int kindFilter) {
    for (auto* list : {&tweens_, &starting_})
        for (Running& r : *list)
            if (r.object.Get() == &object && (kindFilter < 0 || KindOf(r.definition.property) == kindFilter))
                r.done = true;
}

void TweenRunner::StopByName(std::string_view name) {
    for (auto* list : {&tweens_, &starting_})
        for (Running& r : *list)
            if (r.definition.name == name) r.done = true;
}

void TweenRunner::StopAll() {
    for (auto* list : {&tweens_, &starting_})
        for (Running& r : *list)
            r.done = true;
}

int TweenRunner::CountOn(const GameObject& object) const {
    int n = 0;
    for (const auto* list : {&tweens_, &starting_})
        for (const Running& r : *list)
            if (!r.done && r.object.Get() == &object) ++n;
    return n;
}

int TweenRunner::count() const {
    int n = 0;
    for (const auto* list : {&tweens_, &starting_})
        for (const Running& r : *list)
            if (!r.done && r.object) ++n;
    return n;
}

// Lists what the tween will drive, each with the colour it has now. An alpha tween on an object
// with a canvas group drives that group alone and leaves the graphics below untouched.
void TweenRunner::CollectColorTargets(Running& r) {
    GameObject& root = *r.object;
    r.colors.clear();
    if (r.definition.property == TweenProperty::Alpha)
        if (auto* group = root.GetComponent<ui::CanvasGroup>()) {
            r.colors.push_back(ColorTarget{Ref<Component>(group), nullptr, -1, Vec4{0, 0, 0, group->alpha}});
            return;
        }
    auto visit = [&](GameObject& g) {
        for (auto* gr : g.GetComponents<ui::Graphic>())
            r.colors.push_back(ColorTarget{Ref<Component>(gr), nullptr, -1, FromColor(gr->color())});
        const auto& channels = Channels();
        for (size_t i = 0; i < channels.size(); ++i) {
            Color c;
            if (channels[i].get(g, c))
                r.colors.push_back(
                    ColorTarget{nullptr, Ref<GameObject>(&g), static_cast<int>(i), FromColor(c)});
        }
    };
    visit(root);
    if (r.definition.includeChildren) {
        // Children are pushed in reverse so that they are popped in their own order. The order
        // matters because Begin takes the front entry as its reference for distance.
        std::vector<Transform*> stack(root.transform().children().rbegin(),
                                      root.transform().children().rend());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            visit(t->gameObject());
            for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
}

// Runs when the delay is over, so the start values are those the object has then, not at Start.
// The started flag is set before onStart is called, so a tween of the same kind and method begun
// there takes over from this one.
void TweenRunner::Begin(Running& r) {
    r.started = true;
    GameObject& g = *r.object;
    Transform& t = g.transform();
    TweenDefinition& s = r.definition;
    switch (s.property) {
        case TweenProperty::Position:
        case TweenProperty::LocalPosition: {
            Vec3 cur = s.property == TweenProperty::Position ? t.position() : t.localPosition();
            r.start = FromVec3(cur);
            r.end = EndFrom(r.start, s, false);
            break;
        }
        case TweenProperty::Scale:
            r.start = FromVec3(t.localScale());
            r.end = EndFrom(r.start, s, true);
            break;
        case TweenProperty::Rotation:
        case TweenProperty::LocalRotation: {
            Vec3 cur = s.property == TweenProperty::Rotation ? t.eulerAngles() : t.localEulerAngles();
            r.start = FromVec3(cur);
            if (s.relative) {
                TweenDefinition turns = s;
                // Relative rotations count in full turns, so 0.25 adds 90 degrees. The shortest
                // way is not sought here, as it would reduce a whole turn to nothing.
                turns.target = Vec4{s.target.x * 360, s.target.y * 360, s.target.z * 360, 0};
                r.end = EndFrom(r.start, turns, false);
            } else {
                r.end = EndFrom(r.start, s, false);
                if (s.shortestAngle)
                    for (int i = 0; i < 3; ++i)
                        At(r.end, i) = ShortAngleEnd(At(r.start, i), At(r.end, i));
            }
            break;
        }
        case TweenProperty::Color:
        case TweenProperty::Alpha:
            // The mask is not narrowed for alpha tweens: on graphics, mask 8 changes opacity
            // alone, while 0xF also takes red, green and blue from the target.
            CollectColorTargets(r);
            // Per-target starts; `start`/`end` hold the first target for "from" and distance.
            r.start = r.colors.empty() ? Vec4{1, 1, 1, 1} : r.colors.front().start;
            r.end = EndFrom(r.start, s, false);
            break;
        case TweenProperty::Value:
            r.start = s.valueFrom;
            r.end = s.valueTo;
            break;
    }
    for (ColorTarget& c : r.colors)
        c.end = EndFrom(c.start, s, false);
    // The swap has to follow the end calculation, which needs the object's real values: at x 10
    // with target 2, the tween runs from 2 to 10. Value tweens already name both ends.
    if (s.from && s.property != TweenProperty::Value) {
        // Jump to the given values and come back to where the object was.
        std::swap(r.start, r.end);
        for (ColorTarget& c : r.colors)
            std::swap(c.start, c.end);
    }
    // Speed replaces the given time: 3 along x and 4 along y make a distance of 5, or 2.5 seconds
    // at speed 2. Colour tweens use the first target's distance for all targets. A distance of 0
    // gives time 0, which FrameStep completes at once.
    if (s.speed > 0) {
        Vec4 d{r.end.x - r.start.x, r.end.y - r.start.y, r.end.z - r.start.z, r.end.w - r.start.w};
        float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
        s.time = dist / s.speed;
    }
    Call(s.onStart, r.object.Get(), {});
}

void TweenRunner::Apply(Running& r, float f) {
    GameObject* g = r.object.Get();
    if (!g) return;
    TweenDefinition& s = r.definition;
    // Weighted so that the ends come out exact.
    const float k = 1 - f;
    auto lerp = [&](const Vec4& a, const Vec4& b) {
        return Vec4{a.x * k + b.x * f, a.y * k + b.y * f, a.z * k + b.z * f, a.w * k + b.w * f};
    };
    // Only the channels the tween owns are written, so other code may drive the rest meanwhile.
    auto merge = [&](Vec4 current, const Vec4 value) {
        for (int i = 0; i < 4; ++i)
            if (s.mask & (1u << i)) At(current, i) = At(value, i);
        return current;
    };
    Transform& t = g->transform();
    Vec4 v = lerp(r.start, r.end);
    switch (s.property) {
        case TweenProperty::Position:
            t.SetPosition(ToVec3(merge(FromVec3(t.position()), v)));
            break;
        case TweenProperty::LocalPosition:
            t.SetLocalPosition(ToVec3(merge(FromVec3(t.localPosition()), v)));
            break;
        case TweenProperty::Scale:
            t.SetLocalScale(ToVec3(merge(FromVec3(t.localScale()), v)));
            break;
        case TweenProperty::Rotation:
            t.SetEulerAngles(ToVec3(merge(FromVec3(t.eulerAngles()), v)));
            break;
        case TweenProperty::LocalRotation:
            t.SetLocalEulerAngles(ToVec3(merge(FromVec3(t.localEulerAngles()), v)));
            break;
        case TweenProperty::Color:
        case TweenProperty::Alpha: {
            const auto& channels = Channels();
            for (ColorTarget& c : r.colors) {
                Vec4 cv = lerp(c.start, c.end);
                if (Component* comp = c.graphic.Get()) {
                    if (auto* group = dynamic_cast<ui::CanvasGroup*>(comp))
                        group->alpha = cv.w;
                    else if (auto* gr = dynamic_cast<ui::Graphic*>(comp))
                        gr->SetColor(ToColor(merge(FromColor(gr->color()), cv)));
                } else if (GameObject* o = c.object.Get();
                           o && c.channel >= 0 && static_cast<size_t>(c.channel) < channels.size()) {
                    Color cur;
                    if (channels[static_cast<size_t>(c.channel)].get(*o, cur))
                        channels[static_cast<size_t>(c.channel)].set(*o, ToColor(merge(FromColor(cur), cv)));
                }
            }
            break;
        }
        case TweenProperty::Value:
            break;
    }
    if (s.onProgress) s.onProgress(f);
    if (!s.onUpdate.empty()) {
        MessageArg value;
        if (s.property == TweenProperty::Value) {
            switch (s.valueChannels) {
                case 1:
                    value = v.x;
                    break;
                case 2:
                    value = Vec2{v.x, v.y};
                    break;
                case 3:
                    value = ToVec3(v);
                    break;
                default:
                    value = ToColor(v);
                    break;
            }
        }
        Call(s.onUpdate, g, value);
    }
}

void TweenRunner::Finish(Running& r) {
    TweenDefinition& s = r.definition;
    if (s.loop == LoopType::none) {
        r.done = true;
        Call(s.onComplete, r.object.Get(), {});
        return;
    }
    if (s.loop == LoopType::pingPong) {
        r.reverse = !r.reverse;
        // Counts legs, not round trips: 2 goes there and back once. With 0 or less the tween runs
        // until it is stopped.
        if (s.loops > 0 && --s.loops == 0) r.done = true;
    }
    // Each looping type restarts its clock here, and onComplete is called after every leg.
    r.elapsed = 0;
    Call(s.onComplete, r.object.Get(), {});
}

// The step comes from the world's clock, not the argument, so that each tween can choose scaled or
// unscaled time. While stepping_ is set, callbacks can mark entries but not resize tweens_, which
// keeps the index and references valid.
void TweenRunner::FrameStep(float) {
    const TimeState& time = world_.time();
    stepping_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Running& r = tweens_[i];
        if (r.done) continue;
        if (!r.object) {
            r.done = true;
            continue;
        }
        // A tween started during this frame begins moving at the next one.
        if (r.createdFrame == time.frameCount) continue;
        float dt = r.definition.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
        if (!r.started) {
            r.delayElapsed += dt;
            if (r.delayElapsed < r.definition.delay - 1e-6f) continue;
            // Time beyond the delay counts towards the tween, so a long frame does not push its
            // end back: 0.52 seconds into a delay of 0.5, it begins 0.02 in.
            float carry = std::max(r.delayElapsed - r.definition.delay, 0.0f);
            Begin(tweens_[i]);
            Running& b = tweens_[i];
            if (b.done || !b.object) continue;
            b.elapsed = carry;
        } else {
            r.elapsed += dt;
        }
        Running& cur = tweens_[i];
        // Frame times summed in floats fall a hair short of round durations; a microsecond is enough.
        float t = cur.definition.time > 0 && cur.elapsed < cur.definition.time - 1e-6f
                      ? cur.elapsed / cur.definition.time
                      : 1.0f;
        // A reverse leg reads the ease at the mirrored time, so the way back retraces the way
        // there: a quarter into the leg it uses 0.75.
        float along = cur.reverse ? 1 - t : t;
        float f = Ease(cur.definition.ease, 0.0f, 1.0f, along);
        Apply(tweens_[i], f);
        // The end values are written by now. A callback in Apply may have cancelled the tween, and
        // then onComplete must not follow.
        if (t >= 1 && !tweens_[i].done) Finish(tweens_[i]);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const Running& r) { return r.done || !r.object; });
    for (Running& r : starting_)
        tweens_.push_back(std::move(r));
    starting_.clear();
}

void TweenRunner::SceneUnloading() {
    // Tweens of objects that survive the load go on; the rest end with their objects.
}

}  // namespace bulwark
