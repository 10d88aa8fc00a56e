#pragma once
// Draws a mesh with one material per sub-mesh slot. Materials are shared objects: SetMaterial swaps what
// one slot points at (skins, showcase glass); material() gives this renderer its own copy of slot 0 so
// a colour change (a hit flash) touches only this renderer.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace bulwark {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> material = nullptr);
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    void SetPrimitive(PrimitiveType primitive) { mesh_ = Mesh::Primitive(primitive); }

    // Slots in order; slot i draws sub-mesh i (extra slots draw the last sub-mesh again).
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
    // Replaces one slot, growing the array when `slot` is past its end.
    void SetMaterial(int slot, std::shared_ptr<Material> material);
    // Slot 0 as shared with other renderers (null when empty).
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material) { SetMaterial(0, std::move(material)); }
    // This renderer's own copy of slot 0 (made on first use and put into slot 0).
    const std::shared_ptr<Material>& material();

    // Drawn this frame when enabled, active and visible in some camera's layer mask.
    bool castShadows = true;
    // Static level geometry: merged with its static neighbours of the same material into one mesh when
    // the renderer next draws (round primitives excepted: they keep their level of detail, instanced). A
    // static renderer must not move or change mesh or materials afterwards (a material's colour may still
    // change: the batch draws with the same material object).
    bool isStatic() const { return static_; }
    void SetStatic(bool value);
    // World-space bounds of the mesh under the current transform.
    MeshBounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const Mesh> mesh_ = nullptr;
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsInstance_ = false;
    bool static_ = false;
};

}  // namespace bulwark
