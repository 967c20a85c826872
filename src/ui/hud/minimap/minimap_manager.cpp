/*
 * Keeps one pooled icon for each registered object and redraws them all late in the frame.
 * Registration spawns an icon, puts it in `_icons` and sorts that list; from then on each late
 * frame scrolls the content after the followed object, drops icons whose object has gone, and
 * places the rest. Icons sit at plain world coordinates, so scrolling and turning move their
 * parents, and only clamped or rotation-locked icons depend on how the map stands at the moment.
 */
#include "ui/hud/minimap/minimap_manager.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/image.h"
#include "framework/services/object_pool.h"
#include "framework/views/singleton.h"
#include "ui/hud/minimap/minimap_icon.h"
#include "ui/hud/minimap/minimap_object.h"

namespace kestrelfall {

using engine::Vec3;

ENGINE_TYPE(MinimapManager, engine::Component) {
    type.Field("viewport", &MinimapManager::viewport);
    type.Field("map", &MinimapManager::map);
    type.Field("content", &MinimapManager::content);
    type.Field("imageMap", &MinimapManager::imageMap);
    type.Field("mapIconContainer", &MinimapManager::mapIconContainer);
    type.Field("mapSpace", &MinimapManager::mapSpace);
    type.Field("mapBoundsType", &MinimapManager::mapBoundsType);
    type.Field("mapBounds_Circle", &MinimapManager::mapBounds_Circle);
    type.Field("mapBounds_Rect", &MinimapManager::mapBounds_Rect);
    type.Field("mapScale", &MinimapManager::mapScale);
    type.Field("originRange", &MinimapManager::originRange);
}

MinimapManager* MinimapManager::instance() { return SingletonSlot<MinimapManager>::registered(); }

void MinimapManager::OnCreate() { SingletonSlot<MinimapManager>::Register(this); }

void MinimapManager::OnFirstFrame() { map->setLocalScale(Vec3(mapScale)); }

MinimapIcon* MinimapManager::RegisterMapObject(MinimapObject& mapObject) {
    MinimapManager* self = instance();
    // A duplicate also gets null, so the caller must not take null to mean that it has no icon.
    if (!self || !mapObject.iconPrefab || self->HasIconFor(mapObject)) return nullptr;

    ObjectPool::CreatePool(mapObject.iconPrefab, 0);
    MinimapIcon& icon = *ObjectPool::Spawn(mapObject.iconPrefab, self->mapIconContainer.get());
    // Must come before `SortIcons`, which recycles every icon that has no object.
    icon.Initialize(mapObject);
    // Cancels the map's scale: with `mapScale` 4 and `defaultScale` 1 the icon gets 0.25, which
    // the map brings back to 1.
    icon.node().setLocalScale(Vec3(icon.defaultScale / self->mapScale));
    self->_icons.emplace_back(icon);
    self->SortIcons();
    self->UpdateIcon(icon);
    return &icon;
}

void MinimapManager::DeregisterMapObject(const MinimapObject& mapObject) {
    if (MinimapManager* self = instance()) self->RecycleIconsOf(&mapObject);
}

// Null stops the following and leaves the map where it is.
void MinimapManager::SetOriginMapObject(MinimapObject* mapObject) {
    if (MinimapManager* self = instance()) self->_originMapObject = mapObject;
}

void MinimapManager::SetMapRotation(float angle) {
    MinimapManager* self = instance();
    if (!self) return;
    self->map->setLocalRotation(engine::FromEuler(0.0f, 0.0f, angle));
    // Locked and clamped icons were placed for the old angle, so they are placed again at once
    // rather than a frame late.
    self->OnLateFrame();
}

void MinimapManager::SetMapImage(engine::Sprite* sprite) {
    MinimapManager* self = instance();
    if (!self || !self->imageMap) return;
    self->imageMap->sprite = sprite;
    self->imageMap->setEnabled(sprite != nullptr);
}

void MinimapManager::setOrigin(Vec3 origin) {
    _origin = origin;
    // The content moves the opposite way: in XZ an origin of (30, 5, 40) puts it at (-30, -40, 0),
    // which brings that point to the centre.
    content->setLocalPosition(-ToMap(origin));
}

// The order matters: clamping needs the content already scrolled, and `UpdateIcon` dereferences
// the object of each icon, so the orphans must go first.
void MinimapManager::OnLateFrame() {
    FollowOriginObject();
    RecycleIconsOf(nullptr);
    for (const auto& icon : _icons) UpdateIcon(*icon);
}

Vec3 MinimapManager::ToMap(Vec3 worldPoint) const {
    return {worldPoint.x, mapSpace == MapSpace::XY ? worldPoint.y : worldPoint.z, 0.0f};
}

bool MinimapManager::HasIconFor(const MinimapObject& mapObject) const {
    return std::ranges::any_of(_icons, [&](const auto& icon) { return icon && icon->minimapObject() == &mapObject; });
}

void MinimapManager::RecycleIconsOf(const MinimapObject* mapObject) {
    std::erase_if(_icons, [&](const auto& icon) {
        // With null this matches icons whose object has gone. References to icons that no longer
        // exist are dropped whatever the argument.
        if (icon && icon->minimapObject() != mapObject) return false;
        ObjectPool::Recycle(icon);
        return true;
    });
}

void MinimapManager::SortIcons() {
    RecycleIconsOf(nullptr);
    // Stable, so among equals the later registered stays on top. `sortingOrder` is read only here,
    // so a change to it shows when the next icon registers.
    std::ranges::stable_sort(_icons, {}, [](const auto& icon) { return icon->minimapObject()->sortingOrder; });
    for (int index = 0; const auto& icon : _icons) icon->node().setSiblingIndex(index++);
}

void MinimapManager::FollowOriginObject() {
    if (!_originMapObject || !_originMapObject->icon()) return;
    const Vec3 away = _originMapObject->node().position() - _origin;
    // Moves the origin by the excess alone: with a range of 10 and the object 13 away, it moves 3
    // and leaves the object 10 away. Within the range it stays put.
    setOrigin(_origin + away - engine::ClampLength(away, originRange));
}

void MinimapManager::UpdateIcon(MinimapIcon& icon) const {
    const MinimapObject& mapObject = *icon.minimapObject();
    const engine::Node& source = mapObject.node();
    engine::Node& marker = icon.node();

    if (mapObject.syncActivation) marker.SetActive(source.activeInHierarchy());
    marker.setLocalPosition(ToMap(source.position()));
    // The locked rotation is set in world space, which undoes the map's turn; the synced one is
    // local and turns with the map.
    if (icon.shouldLockRotation) {
        marker.setRotation(engine::FromEuler(icon.lockRotationAngles));
    } else if (mapObject.syncRotation) {
        const Vec3 angles = engine::ToEuler(source.rotation());
        marker.setLocalRotation(engine::FromEuler(0.0f, 0.0f, mapSpace == MapSpace::XY ? angles.z : -angles.y));
    }
    if (mapObject.shouldClampWithinMapBounds) ClampToBounds(marker);
}

void MinimapManager::ClampToBounds(engine::Node& icon) const {
    // Measured in the viewport's space, which `map` does not turn, so a rectangle stays upright
    // while the map rotates beneath it.
    Vec3 point = viewport->InverseTransformPoint(icon.position());
    if (mapBoundsType == MapBoundsType::Circle) {
        point = engine::ClampLength(point, mapBounds_Circle);
    } else {
        // Half the size to each side: a width of 100 lets x run from -50 to 50.
        const engine::Vec2 reach(mapBounds_Rect * 0.5f);
        point = {glm::clamp(engine::Vec2(point), -reach, reach), point.z};
    }
    icon.setPosition(viewport->TransformPoint(point));
}

}  // namespace kestrelfall
