#pragma once

#include "match/core/online_link.h"
#include "netmatch/views/network_entity_view.h"

namespace kestrelfall {

class AbilityAction;
class GameCharacter;

/// Replicates what a character adds to an entity: mp, ultimate charge, toggle skills and, for onlookers, its pose. It
/// also enters a player's character in the roster of every peer.
class NetworkCharacterView : public NetworkEntityView, public NetworkCharacterBinding {
public:
    engine::Ref<engine::Node> simulateTransform;
    engine::Ref<engine::Node> renderTransform;
    bool setCharacterModelAsRenderTransform = false;

    GameCharacter* gameCharacter() const;
    INetworkCharacterState* characterState() const { return stateAs<INetworkCharacterState>(); }

    void AttachPlayerCharacter(const GameSessionPlayer& player) override;
    /// Switches on the toggle skills that were on when this peer joined.
    void SyncAbilityActionExecutionState();

    void Detached() override;

protected:
    void Initialize() override;
    void InitializeProxyEntity() override;
    void OnEntityStatsChanged_Network(EntityStatsName statsName, float statsValue) override;

private:
    void BindState(GameCharacter& character, INetworkCharacterState& replicated);
    AbilityAction* GetEquippedAction(int index) const;
    void OnAbilityActionToggle_Local(AbilityAction& action) const;
    void OnSkillToggle_Network(int abilityIndex, bool isOn);
};

}  // namespace kestrelfall
