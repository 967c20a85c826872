#pragma once

#include <vector>

#include "engine/core/enum.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace kestrelfall {

class MinimapIcon;
class MinimapObject;

/// Owns the minimap's icons, turns the map and scrolls it after the player. Below `map`, a unit is a unit of the world.
/// The static operations do nothing in a scene without a minimap.
class MinimapManager : public engine::Component {
public:
    /// The two axes of the world that lie across the map.
    enum class MapSpace { XY, XZ };
    ENGINE_NESTED_ENUM(MapSpace, XY, XZ)
    enum class MapBoundsType { Circle, Rect };
    ENGINE_NESTED_ENUM(MapBoundsType, Circle, Rect)

    engine::Ref<engine::Node> viewport;  ///< The centre of the bounds.
    engine::Ref<engine::Node> map;       ///< Scaled and turned.
    engine::Ref<engine::Node> content;   ///< Scrolled, below `map`.
    engine::Ref<engine::Image> imageMap;
    engine::Ref<engine::Node> mapIconContainer;

    MapSpace mapSpace = MapSpace::XY;
    /// The bounds are in the viewport's own units, so that they grow with the canvas.
    MapBoundsType mapBoundsType = MapBoundsType::Circle;
    float mapBounds_Circle = 10.0f;  ///< A radius.
    engine::Vec3 mapBounds_Rect;     ///< A size.
    float mapScale = 1.0f;           ///< Canvas units for a unit of the world.
    float originRange = 10.0f;       ///< How far the followed object may stray from the centre, in the world.

    static MinimapManager* instance();

    /// Null for an object that has an icon already, or no template for one.
    static MinimapIcon* RegisterMapObject(MinimapObject& mapObject);
    static void DeregisterMapObject(const MinimapObject& mapObject);
    /// The one to follow.
    static void SetOriginMapObject(MinimapObject* mapObject);
    /// Degrees, anticlockwise.
    static void SetMapRotation(float angle);
    /// Null hides the picture.
    static void SetMapImage(engine::Sprite* sprite);

    /// The point of the world at the minimap's centre.
    engine::Vec3 origin() const { return _origin; }
    void setOrigin(engine::Vec3 origin);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    engine::Vec3 ToMap(engine::Vec3 worldPoint) const;
    bool HasIconFor(const MinimapObject& mapObject) const;
    /// Null stands for all objects that have gone.
    void RecycleIconsOf(const MinimapObject* mapObject);
    void SortIcons();
    void FollowOriginObject();
    void UpdateIcon(MinimapIcon& icon) const;
    void ClampToBounds(engine::Node& icon) const;

    std::vector<engine::Ref<MinimapIcon>> _icons;  ///< In drawing order.
    engine::Ref<MinimapObject> _originMapObject;
    engine::Vec3 _origin;
};

}  // namespace kestrelfall
