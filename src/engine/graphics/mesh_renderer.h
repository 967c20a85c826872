#pragma once

#include "engine/graphics/renderer.h"

namespace engine {

class Mesh;
class ModelRenderer;

/// Draws a mesh at its node.
class MeshRenderer : public Renderer {
public:
    bool castsShadows = true;

    Mesh* mesh() const;
    void setMesh(Mesh* mesh);
    /// A mesh of its own to change, copied from the shared one on first use. Null without a mesh.
    Mesh* OwnMesh();

    /// Multiplies the material's colour; cheaper than a material of its own, and clips can key it.
    Color color() const { return _color; }
    void setColor(Color color);

    MeshRenderer();
    ~MeshRenderer() override;

    BoundingBox bounds() const override;
    void Draw(DrawQueue& queue) const override;

    void OnEnable() override;
    void OnDisable() override;
    void OnMoved() override;

private:
    ENGINE_FRIEND(MeshRenderer);
    friend class RenderList;

    enum class Mobility : std::uint8_t { Moving, Still, Merged };

    void OnMaterialsChanged() override { LeaveScenery(); }
    void LeaveScenery();
    bool isSolid() const;
    const Renderer& painter() const;

    Ref<Mesh> _mesh;
    Color _color;
    std::unique_ptr<Mesh> _ownMesh;
    Ref<ModelRenderer> _model;
    Mobility _mobility = Mobility::Moving;
    bool _hasLeftScenery = false;
};

/// Stands for all the `MeshRenderer`s at and below its node, so that a jointed figure is one renderer to the game:
/// those without materials of their own use its materials, disabling it hides them all, and it is visible when any of
/// them is.
class ModelRenderer : public Renderer {
public:
    BoundingBox bounds() const override;
    void Draw(DrawQueue&) const override {}

    // Its pieces are listed for drawing, and it need not be.
    void OnEnable() override {}
    void OnDisable() override {}
};

/// Marks a branch as scenery. Its opaque meshes are merged into a few draw calls, and their shadows are drawn once. One
/// that moves or changes all the same leaves the scenery for good, at the price of one rebuild.
class StaticScenery : public Component {};

}  // namespace engine
