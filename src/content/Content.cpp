#include "content/Content.h"

#include "platform/core/World.h"

namespace bulwark {

void RegisterAllContent(World& world) {
    // Each content area adds its registration call here, in dependency order.
    (void)world;
}

}  // namespace bulwark
