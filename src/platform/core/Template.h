#pragma once
// A template (prefab): a named builder that fills a fresh root object with components and children.
// World::Instantiate copies it: the root is named "<name>(Clone)" and its lifecycle runs once the
// whole tree is built, so designer fields set by the builder are in place before Awake.

#include <functional>
#include <string>

namespace bulwark {

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    bool valid() const { return static_cast<bool>(build); }
};

}  // namespace bulwark
