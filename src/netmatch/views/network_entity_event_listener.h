#pragma once

#include "content/stats/combat_stats.h"
#include "content/stats/entity_stats_name.h"
#include "netmatch/views/network_object_view.h"

namespace kestrelfall {

class EntityStatsEntry;
class GameEntity;

/// Picks the global events that are about its entity out of all that arrive.
class NetworkEntityEventListener : public NetworkObjectEventListener {
public:
    /// With the attacker, which may be null.
    engine::Event<GameEntity*> EntityDestroyedEvent;
    engine::Event<EntityStatsName, float> EntityStatsUpdatedEvent;
    /// With the match time at which it will be back.
    engine::Event<float> EntityRespawnBeginEvent;
    engine::Event<engine::Vec3, engine::Quat> EntityRespawnedEvent;
    /// The ability's slot, and whether it is on.
    engine::Event<int, bool> EntitySkillToggleEvent;
    /// Type, start time and duration.
    engine::Event<StatusEffectType, float, float> StatusEffectAddedEvent;
    engine::Event<StatusEffectType> StatusEffectRemovedEvent;

    engine::Ref<engine::NetworkEntity> ownerEntity;

    void OnEvent(const NetworkEntityDestroyedEvent& event) override;
    void OnEvent(const NetworkEntityStatsUpdatedEvent& event) override;
    void OnEvent(const NetworkEntityRespawnBeginEvent& event) override;
    void OnEvent(const NetworkEntityRespawnedEvent& event) override;
    void OnEvent(const NetworkEntitySkillToggleEvent& event) override;
    void OnEvent(const NetworkEntityStatusEffectAddedEvent& event) override;
    void OnEvent(const NetworkEntityStatusEffectRemovedEvent& event) override;

private:
    bool IsOurs(const auto& event) const { return ownerEntity && event.target.get() == ownerEntity.get(); }
};

/// The senders of those events, for the entity's owner.
namespace NetworkEntityEventHelper {

void SendEntityStatsUpdatedEvent(engine::NetworkEntity& entity, const EntityStatsEntry& entry);
void SendEntityDestroyedEvent(engine::NetworkEntity& entity, const GameEntity* attacker);
void SendEntityRespawnBeginEvent(engine::NetworkEntity& entity, float respawnReadyTime);
void SendEntityRespawnedEvent(engine::NetworkEntity& entity, engine::Vec3 position, engine::Quat rotation);
void SendEntityStatusEffectAddedEvent(engine::NetworkEntity& entity, StatusEffectType effectType, float startTime,
                                      float duration);
void SendEntityStatusEffectRemovedEvent(engine::NetworkEntity& entity, StatusEffectType effectType);
void SendEntitySkillToggleEvent(engine::NetworkEntity& entity, int abilityIndex, bool isOn);

}  // namespace NetworkEntityEventHelper
}  // namespace kestrelfall
