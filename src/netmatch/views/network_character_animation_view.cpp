/*
 * Sends a character's animation state ids, one for each of two layers, from the entity's owner to
 * other peers. The character view's InitializedEvent sets the roles: the owner publishes its
 * changes of state, and a peer that is not the owner applies the ids it receives. Control is
 * tracked separately, as it can change later, and it switches the local state updates and forces.
 * A publish can be put off by a timer that calls the same method again.
 */
#include "netmatch/views/network_character_animation_view.h"

#include "engine/core/registry.h"
#include "entities/presentation/entity_animation_controller.h"
#include "match/core/game_time_manager.h"
#include "netmatch/views/network_character_view.h"

namespace kestrelfall {
namespace {

/// Long enough to ride in two of the server's packets. Only changes travel, so a shorter pause between two plays of
/// one state would go unseen, and the second play with it.
constexpr int kLeastPauseFrames = 6;

}  // namespace

ENGINE_TYPE(NetworkCharacterAnimationView, engine::Component) {
    type.Field("networkCharacterView", &NetworkCharacterAnimationView::networkCharacterView);
    type.Field("animationController", &NetworkCharacterAnimationView::animationController);
}

void NetworkCharacterAnimationView::OnCreate() {
    if (!networkCharacterView || !animationController) return;
    using Self = NetworkCharacterAnimationView;
    networkCharacterView->InitializedEvent.Add(this, &Self::OnNetworkCharacterViewInitialized);
    networkCharacterView->ControllabilityChangedEvent.Add(this, &Self::OnNetworkCharacterControllabilityChanged);
}

engine::Replicated<int>* NetworkCharacterAnimationView::StateIdOf(int layer) const {
    const bool isAttached = networkCharacterView && networkCharacterView->isAttached();
    INetworkCharacterState* state = isAttached ? networkCharacterView->characterState() : nullptr;
    if (!state || layer < 0 || layer >= kLayers) return nullptr;
    return layer == 0 ? &state->animStateId_Layer0 : &state->animStateId_Layer1;
}

void NetworkCharacterAnimationView::OnNetworkCharacterViewInitialized() {
    using Self = NetworkCharacterAnimationView;
    const bool isOwner = networkCharacterView->isOwner();
    animationController->StateChangedEvent.Add(this,
                                               isOwner ? &Self::OnAnimationStateChanged_Local : &Self::KeepRunning);
    // Ends at once if there is no replicated state. The owner publishes its present state and the
    // others apply the present id right away, since no change event need follow to do it for them.
    for (int layer = 0; layer < kLayers && StateIdOf(layer); ++layer) {
        if (isOwner) {
            OnAnimationStateChanged_Local(layer);
        } else {
            StateIdOf(layer)->ChangedEvent.Add(this, [this, layer] { OnAnimationStateChanged_Network(layer); });
            OnAnimationStateChanged_Network(layer);
        }
    }
    OnNetworkCharacterControllabilityChanged(networkCharacterView->hasControl());
}

void NetworkCharacterAnimationView::OnNetworkCharacterControllabilityChanged(bool hasControl) {
    // An owner without control still updates its states but not its forces; a peer that neither
    // owns nor controls has both off.
    animationController->enableStateUpdate = hasControl || networkCharacterView->isOwner();
    animationController->canUpdateForce = hasControl;
}

void NetworkCharacterAnimationView::OnAnimationStateChanged_Local(int layer) {
    engine::Replicated<int>* published = StateIdOf(layer);
    const int id = animationController->GetCurrentState(layer);
    if (!published || id == *published) return;

    FormerState& former = _formerStates[layer];
    // A newer change makes a waiting return out of date.
    former.delayedReturn.Stop();
    // Frames still missing from the pause. If the former id gave way at frame 100 and is back at
    // 102, then 100 + 6 - 102 leaves 4 and publishing waits; back at 106 it leaves 0 and goes out
    // now.
    const int framesLeft = former.untilFrame + kLeastPauseFrames - NetworkTime::frameCount();
    if (id == former.id && framesLeft > 0) {
        // Asks for the state again instead of holding the id, so what goes out is the state that
        // is current by then.
        const auto publish = [this, layer] { OnAnimationStateChanged_Local(layer); };
        former.delayedReturn = engine::timers::After(this, NetworkTime::GetTime(framesLeft), publish);
    } else {
        // Must come before the new id is published, since it saves the old one.
        former = {.id = *published, .untilFrame = NetworkTime::frameCount()};
        *published = id;
    }
}

void NetworkCharacterAnimationView::OnAnimationStateChanged_Network(int layer) {
    if (const engine::Replicated<int>* received = StateIdOf(layer)) animationController->ChangeState(*received, layer);
}

/// An onlooker's motor stands still, so its graph goes to Idle after a hurt, a stun or a respawn, and no change of the
/// id may be coming to say that the character runs.
void NetworkCharacterAnimationView::KeepRunning(int layer) {
    using Id = CharacterAnimationStateId;
    if (layer != 0 || networkCharacterView->hasControl() || !StateIdOf(0)) return;
    if (*StateIdOf(0) == Id::Movement && animationController->GetCurrentState(0) == Id::Idle) {
        animationController->ChangeState(Id::Movement);
    }
}

}  // namespace kestrelfall
