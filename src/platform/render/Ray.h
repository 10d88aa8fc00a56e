#pragma once
// A half-line from a point, as cameras hand it to physics casts (ScreenPointToRay).

#include "platform/core/Math.h"

namespace bulwark {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(const Vec3& o, const Vec3& d) : origin(o), direction(d.Normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace bulwark
