#pragma once

#include "engine/graphics/canvas_mesh.h"
#include "engine/widgets/widget.h"

namespace engine {

/// Something drawn in a widget's rectangle. It keeps its triangles for as long as nothing about it changes.
class Graphic : public WidgetPart {
public:
    Color color;
    /// Even when fully transparent, which makes a touch area. On for images, off for texts and icons.
    bool catchesPointers = true;

    void Draw(CanvasDrawList& list, const CanvasPlacement& placement) override;
    bool Catches(Vec2 point) const override { return catchesPointers && widget().rect().Contains(point); }

protected:
    /// Whether the subclass's own fields differ from what they were at the last call.
    virtual bool TakeChanges() = 0;
    virtual void Build(CanvasMesh& mesh, const Rect& rect) = 0;

    /// Screen pixels to a unit of the widget's rectangle where it was last drawn, for detail that depends on size.
    float pixelsPerUnit() const { return _pixelsPerUnit; }

    /// For `TakeChanges`.
    static bool Track(auto& last, const auto& current) {
        if (last == current) return false;
        last = current;
        return true;
    }

private:
    std::optional<std::pair<Rect, Color>> _built;
    float _pixelsPerUnit = 1.0f;
    CanvasMesh _mesh;
};

}  // namespace engine
