/*
 * Builds materials and ties them to the Resources registry, where the name a material carries at
 * registration becomes the key for later lookups.
 */
#include "platform/render/Material.h"

#include "platform/storage/Resources.h"

namespace bulwark {

std::shared_ptr<Material> Material::Clone() const {
    // Copies the texture pointer, not the texture, so the clone shares mainTexture with its
    // source. Cloning a clone appends the suffix a second time.
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Material> Material::Create(std::string name, Color color, BlendMode blend) {
    return std::make_shared<Material>(std::move(name), color, blend);
}

void Material::Register(const std::shared_ptr<Material>& material) {
    if (material) Resources::Register<Material>(material->name, material);
}

std::shared_ptr<Material> Material::CreateRegistered(std::string name, Color color, BlendMode blend) {
    auto m = Create(std::move(name), color, blend);
    Register(m);
    return m;
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    return Resources::Load<Material>(name);
}

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = Create("Default-Material", Color{0.8f, 0.8f, 0.8f, 1});
    return material;
}

}  // namespace bulwark
