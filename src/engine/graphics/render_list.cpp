#include "engine/graphics/render_list.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "engine/core/global.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

constexpr float kChunkSide = 2.0f;
/// A mesh this far outside the picture may still throw its shadow into it.
constexpr float kShadowReach = 2.5f;

Global<RenderList> renderList;

using Triangle = std::array<std::uint32_t, 3>;

/// Surface, layer, whether it casts a shadow, and the cell's row and column: neighbours in a row end up side by side.
using ChunkKey = std::tuple<Surface, int, bool, int, int>;

void AddChunk(Scenery& scenery, const ChunkKey& key, std::vector<Triangle>& triangles) {
    const auto& [surface, layer, castsShadow, row, column] = key;
    // What is on top goes first, so that the depth test spares the shading of what lies beneath. The heights are
    // copied out beforehand: looking each up while sorting took much of a map's first picture.
    struct Placed {
        float height;
        Triangle triangle;
    };
    std::vector<Placed> placed(triangles.size());
    std::ranges::transform(triangles, placed.begin(), [&](const Triangle& triangle) {
        return Placed{scenery.vertices[triangle[0]].position.y, triangle};
    });
    std::ranges::stable_sort(placed, std::greater(), &Placed::height);
    std::ranges::transform(placed, triangles.begin(), &Placed::triangle);
    Scenery::Chunk chunk{surface,
                         layer,
                         castsShadow,
                         {},
                         static_cast<std::uint32_t>(scenery.indices.size()),
                         static_cast<std::uint32_t>(triangles.size() * 3)};
    for (const Triangle& triangle : triangles) {
        for (const std::uint32_t index : triangle) {
            chunk.bounds.Include(scenery.vertices[index].position);
            scenery.indices.push_back(index);
        }
    }
    scenery.chunks.push_back(chunk);
}

}  // namespace

RenderList& RenderList::Get() { return *renderList; }

void RenderList::Add(Renderer& renderer) {
    renderer._listSlot = static_cast<int>(_entries.size());
    _entries.push_back({&renderer, dynamic_cast<MeshRenderer*>(&renderer)});
}

void RenderList::Remove(Renderer& renderer) {
    _entries.back().renderer->_listSlot = renderer._listSlot;
    _entries[renderer._listSlot] = _entries.back();
    _entries.pop_back();
    renderer._lastPicture = -1;
}

Scenery RenderList::BuildScenery() {
    // Many megabytes: growing into them, or copying them, would be much of a map's loading time.
    std::size_t vertexCount = 0;
    for (const Entry& entry : _entries) {
        const MeshRenderer* mesh = entry.mesh;
        if (!mesh || !mesh->_mesh || mesh->_mobility == MeshRenderer::Mobility::Moving) continue;
        for (const MeshSection& section : mesh->_mesh->sections()) vertexCount += section.vertices.size();
    }
    DrawQueue queue;
    queue.ReserveVertices(vertexCount);

    std::map<ChunkKey, std::vector<Triangle>> cells;
    for (auto& [renderer, mesh, mergedBounds] : _entries) {
        if (!mesh || mesh->_mobility == MeshRenderer::Mobility::Moving) continue;
        mesh->_mobility = mesh->isSolid() ? MeshRenderer::Mobility::Merged : MeshRenderer::Mobility::Moving;
        if (mesh->_mobility == MeshRenderer::Mobility::Moving) continue;

        mergedBounds = mesh->bounds();
        const std::size_t firstItem = queue.items().size();
        queue.BeginRenderer(0, mergedBounds);
        mesh->Draw(queue);
        for (const DrawQueue::Item& item : queue.items().subspan(firstItem)) {
            // A mesh mostly lies in one cell, so the cell of the last triangle is tried first.
            std::optional<ChunkKey> lastKey;
            std::vector<Triangle>* lastCell = nullptr;
            for (std::uint32_t at = item.firstIndex; at < item.firstIndex + item.indexCount; at += 3) {
                const Triangle triangle{queue.indices()[at], queue.indices()[at + 1], queue.indices()[at + 2]};
                // The ground has few triangles and much overlap, so it stays in one piece.
                const bool isGround = item.state.surface == Surface::Ground;
                const Vec3 cell = isGround ? Vec3() : queue.vertices()[triangle[0]].position / kChunkSide;
                const ChunkKey key{item.state.surface, mesh->node().layer(), item.castsShadow, FloorToInt(cell.z),
                                   FloorToInt(cell.x)};
                if (key != lastKey) lastCell = &cells[*(lastKey = key)];
                lastCell->push_back(triangle);
            }
        }
    }

    Scenery scenery;
    scenery.vertices = std::move(queue).TakeVertices();
    for (auto& [key, triangles] : cells) AddChunk(scenery, key, triangles);
    _isSceneryStale = false;
    return scenery;
}

void RenderList::Gather(DrawQueue& queue, const Frustum& frustum, LayerMask layers) {
    for (const auto& [renderer, mesh, mergedBounds] : _entries) {
        if (!layers.Contains(renderer->node().layer())) continue;
        if (mesh && mesh->_model && !mesh->_model->enabled()) continue;

        const bool isMerged = mesh && mesh->_mobility == MeshRenderer::Mobility::Merged;
        const BoundingBox bounds = isMerged ? mergedBounds : renderer->bounds();
        const bool isSeen = frustum.Touches(bounds);
        if (isSeen && _isInPicture) NoteSeen(*renderer);
        if (isSeen && _isInPicture && mesh && mesh->_model) NoteSeen(*mesh->_model);
        if (isMerged) continue;

        if (isSeen || (mesh && frustum.Touches({bounds.min - kShadowReach, bounds.max + kShadowReach}))) {
            queue.BeginRenderer(renderer->sortOrder, bounds);
            renderer->Draw(queue);
        }
    }
}

void RenderList::NoteSeen(Renderer& renderer) {
    if (renderer._lastPicture < _picture - 1) _newlySeen.emplace_back(renderer);
    renderer._lastPicture = _picture;
}

void RenderList::EndPicture() {
    _isInPicture = false;
    for (const Ref<Renderer>& renderer : _newlySeen) {
        if (renderer) renderer->BecameVisibleEvent.Raise();
    }
    _newlySeen.clear();
}

}  // namespace engine
