#pragma once
// A fixed set of decal quads made when the pool is prepared or first asked (`count` of them, under its
// object).
// Place lays the next free one flat on a surface; when every mark is showing, the oldest is taken up
// and laid again, so marks never pile up beyond `count` and nothing is made during play.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace bulwark {

class Decal;
class GameObject;

class DecalPool : public Component {
public:
    int count = 16;
    float lifetime = 8.0f;
    float fadeTime = 3.0f;
    std::shared_ptr<Material> material;  // each mark fades its own copy

    // A mark `size` metres across at `position`, flat against a surface of `normal`, turned `spin`
    // degrees about it; lifted a little off the surface so it never fights it for depth.
    Decal* Place(const Vec3& position, const Vec3& normal, float size, float spin);

    // Makes the marks now (Place makes them on first use otherwise), so play makes nothing.
    void Prepare();
    int madeCount() const { return static_cast<int>(decals_.size()); }
    int showingCount() const;

    // The pool on the object named `name`, made at the scene's root when there is none.
    static DecalPool& Named(World& world, const std::string& name);

private:
    std::vector<Ref<Decal>> decals_;
    size_t next_ = 0;
};

}  // namespace bulwark
