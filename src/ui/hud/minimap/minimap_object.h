#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace kestrelfall {

class CaptureZone;
class CaptureZoneIndicator;
class GameEntity;
class MinimapIcon;
class MinimapIconPrefabs_Entity;

/// Gives its node an icon on the minimap.
class MinimapObject : public engine::Component {
public:
    engine::Ref<MinimapIcon> iconPrefab;
    int sortingOrder = 0;                     ///< Higher draws on top.
    bool shouldClampWithinMapBounds = false;  ///< Waits at the minimap's edge instead of leaving it.
    bool syncActivation = true;               ///< The icon is hidden while the node is inactive.
    bool syncRotation = false;
    bool registerOnStart = true;

    /// Null unless it is registered.
    MinimapIcon* icon() const;
    /// A second call keeps the first icon.
    void Register();
    void Degister();

    void OnFirstFrame() override;

protected:
    virtual void OnRegistered() {}
    virtual void OnDeregistered() {}

private:
    engine::Ref<MinimapIcon> _icon;
};

/// Registers with the icon of its entity's side, when the entity is in play. Switch `registerOnStart` off for that.
class MinimapObject_Entity : public MinimapObject {
public:
    engine::Ref<MinimapIconPrefabs_Entity> iconPrefabs;
    engine::Ref<GameEntity> entity;  ///< If unset, the one that it hangs on.

    void TryInitialize();

    void OnFirstFrame() override;

protected:
    virtual MinimapIcon* LoadMinimapIconPrefab();
};

/// The local player's character has an icon of its own, and the minimap follows it.
class MinimapObject_Player : public MinimapObject_Entity {
public:
    std::optional<int> mainPlayerSortingOrder;  ///< Replaces `sortingOrder` for that one, so that no crowd hides it.

    bool isCurrentSessionPlayer() const { return _isCurrentSessionPlayer; }

private:
    MinimapIcon* LoadMinimapIconPrefab() override;
    void OnRegistered() override;

    bool _isCurrentSessionPlayer = false;
};

class MinimapObject_CaptureZone : public MinimapObject {
public:
    engine::Ref<CaptureZone> captureZone;  ///< If unset, the one that it hangs on.

    void UpdateZoneIndicatorLabel();

private:
    CaptureZoneIndicator* indicator() const;
    void OnRegistered() override;
    void OnDeregistered() override;
    void OnMapLoaded();
};

}  // namespace kestrelfall
