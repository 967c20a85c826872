#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/graphics/draw_queue.h"
#include "engine/scene/layers.h"

namespace engine {

class MeshRenderer;
class Renderer;

/// All meshes that stand still, merged in the world's space and cut into chunks that can be culled.
struct Scenery {
    struct Chunk {
        Surface surface;
        int layer;
        bool castsShadow;
        BoundingBox bounds;
        std::uint32_t firstIndex, indexCount;
    };

    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Chunk> chunks;  ///< In drawing order.
};

/// The enabled renderers, for the display to draw.
class RenderList {
public:
    static RenderList& Get();

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);

    bool isSceneryStale() const { return _isSceneryStale; }
    void MarkSceneryStale() { _isSceneryStale = true; }
    Scenery BuildScenery();

    /// A picture is all that the cameras draw at one time. `Gather` adds to the queue what one camera sees, or sees the
    /// shadow of, but for the scenery. Only between these does it count as shown: what is drawn outside a picture, as
    /// while a scene loads, is never seen.
    void BeginPicture() {
        ++_picture;
        _isInPicture = true;
    }
    void Gather(DrawQueue& queue, const Frustum& frustum, LayerMask layers);
    void EndPicture();
    int picture() const { return _picture; }

private:
    struct Entry {
        Renderer* renderer;
        MeshRenderer* mesh;  ///< The same, if it is one.
        BoundingBox mergedBounds;
    };

    void NoteSeen(Renderer& renderer);

    std::vector<Entry> _entries;
    std::vector<Ref<Renderer>> _newlySeen;
    int _picture = 1;
    bool _isInPicture = false;
    bool _isSceneryStale = true;
};

}  // namespace engine
