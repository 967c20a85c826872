#pragma once

#include <optional>

#include "controls/match_context.h"
#include "engine/core/maths.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class DamageTrigger;
class GameEntity;

/// Gives the mesh, particles, line or trail on its node the colour of a side, as the local player sees it. The side is
/// that of the entity that it hangs on, or else of whoever owns the shot or the area that it is part of.
class AllianceTint : public engine::Component {
public:
    engine::Color allyColor{0.16f, 0.6f, 1.0f};
    engine::Color enemyColor{1.0f, 0.22f, 0.2f};
    engine::Color neutralColor{0.96f, 0.87f, 0.6f};

    void OnEnable() override;
    void OnLateFrame() override;

private:
    EntityAllianceType FindAlliance();
    void Paint(engine::Color color);

    engine::Ref<GameEntity> _entity;
    engine::Ref<DamageTrigger> _damageTrigger;
    std::optional<EntityAllianceType> _shown;
};

}  // namespace kestrelfall
