#pragma once

#include <vector>

#include "engine/core/maths.h"
#include "engine/scene/assets.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class CaptureZoneIndicator;
class MinimapObject;

/// What stands for an object on the minimap. Icons are pooled.
class MinimapIcon : public engine::Component {
public:
    float defaultScale = 1.0f;        ///< On the screen, whatever the scale of the map.
    bool shouldLockRotation = false;  ///< Stays at `lockRotationAngles` however the map turns.
    engine::Vec3 lockRotationAngles;  ///< Degrees.

    virtual void Initialize(MinimapObject& minimapObject);
    /// Null once that has gone.
    MinimapObject* minimapObject() const;

private:
    engine::Ref<MinimapObject> _minimapObject;
};

class MinimapIcon_CaptureZone : public MinimapIcon {
public:
    engine::Ref<CaptureZoneIndicator> captureZoneIndicator;
};

class MinimapIconPrefabs_Entity : public engine::Asset {
public:
    std::vector<engine::Ref<MinimapIcon>> teamIconPrefabs;  ///< Neutral, own team, opponent.

    /// Null outside the list.
    MinimapIcon* GetTeamIconPrefab(int relativeTeam) const;
};

class MinimapIconPrefabs_Player : public MinimapIconPrefabs_Entity {
public:
    engine::Ref<MinimapIcon> mainPlayerIconPrefab;
};

}  // namespace kestrelfall
