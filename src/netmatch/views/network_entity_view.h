/*
 * Declares the view that ties one GameEntity to one network entity. Methods ending in _Local run
 * on the owner in answer to its entity's events and send them out; those ending in _Network run on
 * the copies and apply what was received. Initialize decides which set is connected, so a given
 * view uses one or the other.
 */
#pragma once

#include "content/stats/combat_stats.h"
#include "content/stats/entity_stats_name.h"
#include "netmatch/views/network_object_view.h"

namespace kestrelfall {

class EntityStatsEntry;
class GameEntity;
class NetworkEntityEventListener;
class StatusEffectObject;

/// Replicates a `GameEntity`: hit points, stats, status effects, hurts, deaths and respawns. Every copy but the
/// owner's is made to refuse damage, kills and effects of its own.
class NetworkEntityView : public NetworkObjectView {
public:
    // Must be set before Initialize, which does nothing without it.
    engine::Ref<GameEntity> gameEntity;
    // Kills the game entity on detach while the network is still running. It suits entities whose
    // owner reports death by destroying the network entity instead of sending an event.
    bool destroyGameEntityOnDetached = false;
    engine::Ref<NetworkEntityEventListener> networkEventListener;

    // Only stores the listener. Initialize is what subscribes to it, so a call made after that
    // connects nothing.
    void SetNetworkEventListener(NetworkEntityEventListener* listener);
    // Null when the entity has no state of this type; callers have to check.
    INetworkEntityState* networkState() const { return stateAs<INetworkEntityState>(); }

    void SendNetworkEntityHurtEvent(float damage, engine::Vec3 damageForce, int damageLevel) const;

    void Detached() override;
    void OnEvent(const NetworkEntityHurtEvent& event) override;

protected:
    void Initialize() override;
    void OnInitialized() override;
    void OnControllabilityChanged() override;

    /// Brings a copy to life from its setup token.
    virtual void InitializeProxyEntity();
    // An override should call this one, or the hit points are not applied again after the maximum
    // changes.
    virtual void OnEntityStatsChanged_Network(EntityStatsName statsName, float statsValue);

private:
    void PublishEvents(GameEntity& source);
    void OnEntityStatsChanged_Local(EntityStatsEntry& entry) const;
    void OnEntityDestroyed_Local(GameEntity&, GameEntity* attacker) const;
    void OnEntityRespawnBegin_Local(GameEntity& source) const;
    void OnEntityRespawned_Local(GameEntity& source) const;
    void OnEntityHurt_Local(GameEntity&, GameEntity*, float damage, int damageLevel, engine::Vec3 damageForce) const;
    void OnStatusEffectAdded_Local(StatusEffectObject& effect) const;
    void OnStatusEffectRemoved_Local(StatusEffectObject& effect) const;

    void FollowEvents(NetworkEntityEventListener& listener);
    void OnEntityDestroyed_Network(GameEntity* attacker);
    void OnEntityRespawnBegin_Network(float respawnReadyTime);
    void OnEntityRespawned_Network(engine::Vec3 position, engine::Quat rotation);
    void OnStatusEffectAdded_Network(StatusEffectType effectType, float startTime, float duration);
    void OnStatusEffectRemoved_Network(StatusEffectType effectType);
};

}  // namespace kestrelfall
