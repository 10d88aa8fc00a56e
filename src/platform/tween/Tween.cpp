/*
 * Turns option tables into TweenDefinitions and starts them on the runner of the object's world.
 * The public calls differ mainly in the flags they pass to a few start helpers, one for each kind
 * of property. A helper first has Common read the timing, easing and callback keys, then reads its
 * own target keys into channels, and last hands the definition over. Only channels whose mask bit
 * is set belong to the tween, so target values and mask are written together. The calls without an
 * object work on the current world and do nothing, or count 0, when there is none.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenRunner.h"

namespace bulwark {

namespace {

// Writes one channel and claims it in the mask, for example i = 2 sets z and bit 0x4. `i` must be
// 0 to 3: a larger value would write w but set a bit that does not belong to it.
void SetChannel(TweenDefinition& s, int i, float v) {
    switch (i) {
        case 0:
            s.target.x = v;
            break;
        case 1:
            s.target.y = v;
            break;
        case 2:
            s.target.z = v;
            break;
        default:
            s.target.w = v;
            break;
    }
    s.mask |= 1u << i;
}

// Targets from a vector key and the single-axis keys; only given axes are owned by the tween.
void ReadAxes(TweenDefinition& s, const TweenArgs& a, std::string_view vectorKey) {
    s.mask = 0;
    s.target = Vec4{};
    // The vector goes first so that single-axis keys override it: "position" (1, 2, 3) with "y" 5
    // gives (1, 5, 3) and mask 0x7, while "x" alone gives mask 0x1. A Vec2 is read with z = 0 and
    // claims z too.
    if (a.Has(vectorKey)) {
        Vec3 v = a.GetVec3(vectorKey);
        SetChannel(s, 0, v.x);
        SetChannel(s, 1, v.y);
        SetChannel(s, 2, v.z);
    }
    const char* axes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        if (a.Has(axes[i])) SetChannel(s, i, a.GetFloat(axes[i]));
}

// Reads a call and its companion keys, as "onstart" with "onstarttarget" and "onstartparams". Text
// becomes an operation name and a function is stored directly; a value of another type gives no
// call.
TweenCall ReadCall(const TweenArgs& a, const std::string& key) {
    TweenCall c;
    if (const TweenValue* v = a.Find(key)) {
        if (auto p = std::get_if<std::string>(v))
            c.op = *p;
        else if (auto p = std::get_if<TweenCallback>(v))
            c.fn = *p;
    }
    // Without a call, target and argument stay unread, so a lone "...target" key has no effect
    // here.
    if (c.empty()) return c;
    c.target = a.GetObject(key + "target");
    if (a.Has(key + "params")) {
        c.arg = a.GetArg(key + "params");
        // Set by the key's presence, not its value, so an empty argument that was given still
        // differs from none.
        c.hasArg = true;
    }
    return c;
}

// Fills what all kinds share, including the defaults for absent keys: one second, easeOutExpo, no
// loop, children included. Target, mask and direction flags are left to the caller.
TweenDefinition Common(const TweenArgs& a, TweenProperty property, std::string method) {
    TweenDefinition s;
    s.property = property;
    s.method = std::move(method);
    s.time = a.GetFloat("time", 1.0f);
    s.speed = a.GetFloat("speed", 0.0f);
    s.delay = a.GetFloat("delay", 0.0f);
    s.ease = a.GetEase("easetype", EaseType::easeOutExpo);
    s.loop = a.GetLoop("looptype", LoopType::none);
    s.ignoreTimeScale = a.GetBool("ignoretimescale", false);
    s.name = a.GetString("name");
    s.includeChildren = a.GetBool("includechildren", true);
    s.onStart = ReadCall(a, "onstart");
    s.onUpdate = ReadCall(a, "onupdate");
    s.onComplete = ReadCall(a, "oncomplete");
    return s;
}

// `from` and `by` choose the direction: both false means an absolute target. `method` is only
// recorded as a label and must be kept in step with them by the caller.
void StartMove(GameObject& o, const TweenArgs& a, const char* method, bool from, bool by) {
    bool local = a.GetBool("islocal", false);
    TweenDefinition s = Common(a, local ? TweenProperty::LocalPosition : TweenProperty::Position, method);
    ReadAxes(s, a, by ? "amount" : "position");
    s.from = from;
    s.relative = by;
    TweenRunner::Of(o.world()).Start(o, std::move(s));
}

void StartScale(GameObject& o, const TweenArgs& a, const char* method, bool from, bool by) {
    TweenDefinition s = Common(a, TweenProperty::Scale, method);
    ReadAxes(s, a, by ? "amount" : "scale");
    s.from = from;
    s.relative = by;
    TweenRunner::Of(o.world()).Start(o, std::move(s));
}

void StartRotate(GameObject& o, const TweenArgs& a, const char* method, bool from, bool by) {
    bool local = a.GetBool("islocal", false);
    TweenDefinition s = Common(a, local ? TweenProperty::LocalRotation : TweenProperty::Rotation, method);
    ReadAxes(s, a, by ? "amount" : "rotation");
    s.from = from;
    s.relative = by;
    // Off for By, whose amounts are turns: an amount of 1 is a full 360 degrees, which the shorter
    // way round would reduce to no movement.
    s.shortestAngle = !by;
    TweenRunner::Of(o.world()).Start(o, std::move(s));
}

void StartColor(GameObject& o, const TweenArgs& a, const char* method, bool from, bool alphaOnly) {
    TweenDefinition s = Common(a, alphaOnly ? TweenProperty::Alpha : TweenProperty::Color, method);
    s.mask = 0;
    if (alphaOnly) {
        // "alpha" wins over "a", and with neither key the target is 0, a full fade-out.
        SetChannel(s, 3, a.Has("alpha") ? a.GetFloat("alpha") : a.GetFloat("a", 0.0f));
    } else {
        // Later keys override earlier ones: an opaque "color" with "a" 0.5 and "alpha" 0.2 ends
        // with alpha 0.2. With no colour key at all the mask stays 0.
        if (a.Has("color")) {
            Color c = a.GetColor("color");
            SetChannel(s, 0, c.r);
            SetChannel(s, 1, c.g);
            SetChannel(s, 2, c.b);
            SetChannel(s, 3, c.a);
        }
        const char* keys[4] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i)
            if (a.Has(keys[i])) SetChannel(s, i, a.GetFloat(keys[i]));
        if (a.Has("alpha")) SetChannel(s, 3, a.GetFloat("alpha"));
    }
    s.from = from;
    TweenRunner::Of(o.world()).Start(o, std::move(s));
}

// A value key as up to four channels; the count tells what the update call receives.
int ReadValue(const TweenArgs& a, std::string_view key, Vec4& out) {
    const TweenValue* v = a.Find(key);
    out = Vec4{};
    // A missing key counts as a single zero, so a "to" given alone starts from 0.
    if (!v) return 1;
    if (auto p = std::get_if<Vec2>(v)) {
        out = Vec4{p->x, p->y, 0, 0};
        return 2;
    }
    if (auto p = std::get_if<Vec3>(v)) {
        out = Vec4{p->x, p->y, p->z, 0};
        return 3;
    }
    if (auto p = std::get_if<Color>(v)) {
        out = Vec4{p->r, p->g, p->b, p->a};
        return 4;
    }
    out.x = a.GetFloat(key);
    return 1;
}

}  // namespace

void Tween::MoveTo(GameObject& o, const TweenArgs& a) {
    StartMove(o, a, "to", false, false);
}
void Tween::MoveFrom(GameObject& o, const TweenArgs& a) {
    StartMove(o, a, "from", true, false);
}
void Tween::MoveBy(GameObject& o, const TweenArgs& a) {
    StartMove(o, a, "by", false, true);
}
void Tween::MoveTo(GameObject& o, const Vec3& position, float time) {
    // Goes through a table, so the defaults of Common hold here too: world position and
    // easeOutExpo.
    MoveTo(o, TweenArgs::Hash("position", position, "time", time));
}
void Tween::ScaleTo(GameObject& o, const TweenArgs& a) {
    StartScale(o, a, "to", false, false);
}
void Tween::ScaleFrom(GameObject& o, const TweenArgs& a) {
    StartScale(o, a, "from", true, false);
}
void Tween::ScaleBy(GameObject& o, const TweenArgs& a) {
    StartScale(o, a, "by", false, true);
}
void Tween::ScaleTo(GameObject& o, const Vec3& scale, float time) {
    ScaleTo(o, TweenArgs::Hash("scale", scale, "time", time));
}
void Tween::RotateTo(GameObject& o, const TweenArgs& a) {
    StartRotate(o, a, "to", false, false);
}
void Tween::RotateFrom(GameObject& o, const TweenArgs& a) {
    StartRotate(o, a, "from", true, false);
}
void Tween::RotateBy(GameObject& o, const TweenArgs& a) {
    StartRotate(o, a, "by", false, true);
}
void Tween::FadeTo(GameObject& o, const TweenArgs& a) {
    StartColor(o, a, "to", false, true);
}
void Tween::FadeFrom(GameObject& o, const TweenArgs& a) {
    StartColor(o, a, "from", true, true);
}
void Tween::FadeTo(GameObject& o, float alpha, float time) {
    FadeTo(o, TweenArgs::Hash("alpha", alpha, "time", time));
}
void Tween::ColorTo(GameObject& o, const TweenArgs& a) {
    StartColor(o, a, "to", false, false);
}
void Tween::ColorFrom(GameObject& o, const TweenArgs& a) {
    StartColor(o, a, "from", true, false);
}
void Tween::ColorTo(GameObject& o, const Color& color, float time) {
    ColorTo(o, TweenArgs::Hash("color", color, "time", time));
}

void Tween::ValueTo(GameObject& o, const TweenArgs& a) {
    TweenDefinition s = Common(a, TweenProperty::Value, "value");
    s.valueChannels = ReadValue(a, "from", s.valueFrom);
    Vec4 to;
    int toChannels = ReadValue(a, "to", to);
    s.valueTo = to;
    // The wider end decides: "from" 0.0f with a Vec3 "to" gives three channels, the missing ones
    // starting at 0.
    if (toChannels > s.valueChannels) s.valueChannels = toChannels;
    // The update call goes to its own target, else the start call's target, else the object.
    if (!s.onUpdate.empty() && !s.onUpdate.target) {
        // Read from the table and not from `s.onStart`, which has no target when "onstart" itself
        // is absent.
        if (GameObject* t = a.GetObject("onstarttarget")) s.onUpdate.target = t;
    }
    TweenRunner::Of(o.world()).Start(o, std::move(s));
}

void Tween::Stop(GameObject& o) {
    TweenRunner::Of(o.world()).StopObject(o);
}

// The numbers select the runner's tween kinds and must agree with its numbering; "color" and
// "fade" share one. Matching is case-sensitive.
void Tween::Stop(GameObject& o, std::string_view kind) {
    int k = -1;
    if (kind == "move")
        k = 0;
    else if (kind == "scale")
        k = 1;
    else if (kind == "rotate")
        k = 2;
    else if (kind == "color" || kind == "fade")
        k = 3;
    else if (kind == "value")
        k = 4;
    // An unknown kind stops nothing, rather than falling back to stopping everything on the
    // object.
    if (k < 0) return;
    TweenRunner::Of(o.world()).StopObject(o, k);
}

void Tween::StopByName(std::string_view name) {
    if (World* w = World::CurrentOrNull()) TweenRunner::Of(*w).StopByName(name);
}

void Tween::Stop() {
    if (World* w = World::CurrentOrNull()) TweenRunner::Of(*w).StopAll();
}

int Tween::Count(GameObject& o) {
    return TweenRunner::Of(o.world()).CountOn(o);
}

int Tween::Count() {
    World* w = World::CurrentOrNull();
    return w ? TweenRunner::Of(*w).count() : 0;
}

}  // namespace bulwark
