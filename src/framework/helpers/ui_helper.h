#pragma once

#include <string>
#include <vector>

#include "engine/graphics/geometry.h"
#include "engine/scene/component.h"

namespace engine {
class Canvas;
class RawImage;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace kestrelfall {

namespace RectTransformUtilityExtensions {
/// Between its world corners, without its world scale.
engine::Vec2 GetRectTransformSize(engine::Widget& widget);
/// Around its world corners, at z = 0.
engine::BoundingBox GetRectTransformBounds(engine::Widget& widget);
}  // namespace RectTransformUtilityExtensions

namespace UIHelper {

/// On every enabled control.
void ToggleAllSelectablesInteractability(bool interactable);
/// The lines as they are laid out, each with the break that ends it.
std::vector<std::string> GetTextLines(engine::Text& text);
/// The pixel of the image's texture under a screen point.
engine::Vec2 ScreenToTextureCoord(const engine::RawImage& image, engine::Vec2 screenPos);
/// Whether a pointer at the node's own place on the screen would hit it, or something below it.
bool IsRaycastHitObject(const engine::Node& target, const engine::Canvas& canvas);

}  // namespace UIHelper

namespace ScrollRectUtility {
/// Centres an item of a horizontal list, whose content is anchored to the left.
void SnapToItem(engine::ScrollView& scrollView, engine::Widget& item);
}  // namespace ScrollRectUtility

/// Gives a canvas the main camera.
class AutoAssignCanvasCamera : public engine::Component {
public:
    engine::Ref<engine::Canvas> canvas;  ///< Without it, the one on this node.

    void OnCreate() override;
    void OnFirstFrame() override;
};

}  // namespace kestrelfall
