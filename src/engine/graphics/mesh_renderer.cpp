/*
 * Queues a mesh for drawing at its node, section by section, and keeps track of whether it can
 * count as still scenery. `OnEnable` decides that from the nodes above it. Once a renderer is
 * merged, a new mesh or colour, a move or being disabled takes it out through `LeaveScenery`, and
 * it does not go back.
 */
#include "engine/graphics/mesh_renderer.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/render_list.h"
#include "engine/scene/application.h"
#include "engine/scene/node.h"

namespace engine {

ENGINE_TYPE(MeshRenderer, Renderer) {
    type.Field("mesh", &MeshRenderer::_mesh, &MeshRenderer::setMesh);
    type.Field("color", &MeshRenderer::_color, &MeshRenderer::setColor);
    type.Field("castsShadows", &MeshRenderer::castsShadows);
}

ENGINE_TYPE(ModelRenderer, Renderer) {}
ENGINE_TYPE(StaticScenery, Component) {}

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

Mesh* MeshRenderer::mesh() const { return _mesh.get(); }

void MeshRenderer::setMesh(Mesh* mesh) {
    _mesh = mesh;
    LeaveScenery();
}

Mesh* MeshRenderer::OwnMesh() {
    // The first call copies the shared mesh, so changes stay with this renderer. Later calls find
    // the copy in place and return it, until `setMesh` brings another.
    if (_mesh && _mesh.get() != _ownMesh.get()) {
        _ownMesh = std::make_unique<Mesh>(*_mesh);
        _mesh = *_ownMesh;
    }
    LeaveScenery();
    return mesh();
}

void MeshRenderer::setColor(Color color) {
    _color = color;
    LeaveScenery();
}

const Renderer& MeshRenderer::painter() const {
    // Materials of its own come before the model's.
    if (_model && sharedMaterials().empty()) return *_model;
    return *this;
}

bool MeshRenderer::isSolid() const {
    return _mesh && std::ranges::all_of(_mesh->sections(), [&](const MeshSection& section) {
               const DrawState state = DrawState::For(MaterialAt(section.material));
               return !state.isBlended && !state.texture;
           });
}

BoundingBox MeshRenderer::bounds() const {
    return _mesh ? _mesh->bounds().Transformed(node().worldMatrix()) : BoundingBox();
}

void MeshRenderer::Draw(DrawQueue& queue) const {
    if (!_mesh) return;
    const Mat4 matrix = node().worldMatrix();
    for (const MeshSection& section : _mesh->sections()) {
        queue.AddSection(section, painter().MaterialAt(section.material), matrix, _color, castsShadows);
    }
}

void MeshRenderer::OnEnable() {
    Renderer::OnEnable();
    _model = node().GetInParents<ModelRenderer>();
    // `_hasLeftScenery` outlasts disabling, so a renderer that changed once counts as moving when
    // it is enabled again.
    const bool isScenery = !_model && !_hasLeftScenery && node().GetInParents<StaticScenery>();
    _mobility = isScenery ? Mobility::Still : Mobility::Moving;
    if (isScenery) RenderList::Get().MarkSceneryStale();
    // Made now, while the scene loads, rather than in the first picture that shows it.
    if (_mesh && !application::isHeadless()) _mesh->sections();
}

void MeshRenderer::OnDisable() {
    LeaveScenery();
    Renderer::OnDisable();
}

void MeshRenderer::OnMoved() { LeaveScenery(); }

void MeshRenderer::LeaveScenery() {
    // Only a merged renderer has anything to undo; a still one may change and remain still.
    if (_mobility != Mobility::Merged) return;
    _mobility = Mobility::Moving;
    _hasLeftScenery = true;
    RenderList::Get().MarkSceneryStale();
}

BoundingBox ModelRenderer::bounds() const {
    BoundingBox all;
    node().ForEachInChildren<MeshRenderer>([&](const MeshRenderer& piece) { all.Include(piece.bounds()); });
    return all;
}

}  // namespace engine
