#pragma once
// Small scene builders and a contact recorder shared by the physics tests.

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace bulwark::test {

// Writes "<receiver> <event> <other object>[:<other tag>]" for every contact it is told about.
class ContactLog : public Component {
public:
    explicit ContactLog(std::vector<std::string>* lines) : lines_(lines) {}
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        lines_->push_back(gameObject().name() + " collide " + c.gameObject->name());
        last = c;
    }
    Collision last;

private:
    void Add(const char* what, Collider& other) {
        lines_->push_back(gameObject().name() + " " + what + " " + other.gameObject().name() + ":" +
                          other.tag());
    }
    std::vector<std::string>* lines_;
};

inline GameObject& MakeBox(World& w, std::string name, const Vec3& position, const Vec3& size,
                           bool trigger = false, int layer = 0) {
    GameObject& o = w.CreateObject(std::move(name));
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return o;
}

inline GameObject& MakeSphere(World& w, std::string name, const Vec3& position, float radius,
                              bool trigger = false, int layer = 0) {
    GameObject& o = w.CreateObject(std::move(name));
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    auto* s = o.AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(trigger);
    return o;
}

// A kinematic body carrying a small trigger sphere: how shots fly.
inline GameObject& MakeShot(World& w, std::string name, const Vec3& position, std::string tag,
                            float radius = 0.1f) {
    GameObject& o = w.CreateObject(std::move(name));
    o.SetTag(std::move(tag));
    o.transform().SetPosition(position);
    o.AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* s = o.AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(true);
    return o;
}

// One physics tick: a frame of exactly the fixed step.
inline void Tick(World& w, int ticks = 1) {
    for (int i = 0; i < ticks; ++i)
        w.Step(w.time().fixedDeltaTime);
}

}  // namespace bulwark::test
