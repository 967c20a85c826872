#pragma once

#include "entities/core/game_entity.h"

namespace kestrelfall {

/// An entity that belongs to another, such as a shield: it takes its owner's team, and starts and revives with it.
class AppendantGameEntity : public GameEntity {
public:
    bool resetStatsOnOwnerRespawned = true;

    engine::Ref<GameEntity> ownerEntity() const { return _ownerEntity; }
    void setOwnerEntity(GameEntity* owner);

    void OnFirstFrame() override;

private:
    ENGINE_FRIEND(AppendantGameEntity);

    void BindToOwner();
    void OnOwnerInitialized();
    void OnOwnerRespawned();

    engine::Ref<GameEntity> _ownerEntity;
};

}  // namespace kestrelfall
