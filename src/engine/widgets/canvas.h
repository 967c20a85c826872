#pragma once

#include "engine/graphics/canvas_draw_list.h"
#include "engine/widgets/widget.h"

namespace engine {

ENGINE_ENUM(CanvasSpace, Overlay, Camera, World)

/// Draws the widgets on and below its node, parents and earlier siblings first. A canvas inside another takes that
/// one's space, escapes its masks, and has only its sort order to itself.
class Canvas final : public WidgetPart, private CanvasSource {
public:
    /// On the screen, the canvas sets its own size and pose. In the world it is as large as its widget says.
    CanvasSpace space = CanvasSpace::Overlay;
    int sortOrder = 0;  ///< Higher draws later and is hit first.
    /// A canvas on the screen is scaled so that this much always fits; one side is longer at other aspect ratios.
    Vec2 referenceSize{1280.0f, 720.0f};
    /// Without one, a camera-space canvas acts as an overlay and a world-space one takes the main camera.
    Ref<Camera> camera;
    float planeDistance = 10.0f;        ///< From the camera, in camera space.
    bool isDepthTested = true;          ///< In world space: solid things in front of it hide it.
    bool takesPointersInWorld = false;  ///< A canvas on the screen always takes them.

    /// Null for an overlay.
    Camera* viewingCamera() const;

    /// The node of the topmost graphic, on any canvas, that catches a pointer at that screen point.
    static Node* HitTest(Vec2 point);

    void OnEnable() override;
    void OnDisable() override;

    /// For the engine, after the late hooks.
    static void FollowCameras();

private:
    friend class Widget;

    const Canvas& outermost() const;
    CanvasSpace effectiveSpace() const;
    bool fillsScreen() const { return space != CanvasSpace::World && &outermost() == this; }
    bool takesPointers() const;
    bool IsHitBefore(const Canvas& other) const;

    /// Poses the node, and answers the size for its widget.
    Vec2 FitToScreen();
    void Refit();
    float PixelsPerUnit() const;
    void FillDrawList(CanvasDrawList& list) override;
};

/// Fades, locks or lets pointers through all the widgets on and below its node. Nested groups combine.
class CanvasGroup final : public WidgetPart {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointers = true;

    void Influence(CanvasPlacement& placement) const override;
    bool Admits(Vec2) const override { return blocksPointers; }
};

/// Cuts what is drawn, and hit, on and below its node to its widget's rectangle, which must be upright unless it is a
/// circle. Of nested masks that are not plain rectangles, only the innermost keeps its shape.
class Mask final : public WidgetPart {
public:
    float cornerRadius = 0.0f;
    bool round = false;  ///< A circle, or a capsule if the rectangle is no square.
    Ref<Sprite> sprite;  ///< Its alpha masks as well.

    void Influence(CanvasPlacement& placement) const override;
    bool Admits(Vec2 point) const override;
};

/// Shifts the colours of all that is drawn on and below its node.
class HsvModifier final : public WidgetPart {
public:
    float hue = 0.0f;  ///< Turns.
    float saturation = 0.0f;
    float value = 0.0f;

    void Influence(CanvasPlacement& placement) const override;
};

/// Whether the point lies in the rectangle with its corners rounded; a radius beyond half its shorter side counts as
/// that.
bool RoundedRectContains(const Rect& rect, float cornerRadius, Vec2 point);

}  // namespace engine
