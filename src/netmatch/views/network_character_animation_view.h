#pragma once

#include <array>

#include "engine/core/routine.h"
#include "engine/net/state.h"
#include "engine/scene/component.h"

namespace kestrelfall {

class CharacterAnimationController;
class NetworkCharacterView;

/// The server and the controlling client each run a character's animation themselves. Onlookers follow the server's
/// two state ids, and so get whatever hangs on the keyframes too: beams, slams, slashes and their sounds.
class NetworkCharacterAnimationView : public engine::Component {
public:
    engine::Ref<NetworkCharacterView> networkCharacterView;
    engine::Ref<CharacterAnimationController> animationController;

    void OnCreate() override;

private:
    static constexpr int kLayers = 2;

    /// The id that was published before the present one, and when that gave way.
    struct FormerState {
        int id = 0;
        int untilFrame = 0;
        engine::RoutineHandle delayedReturn;
    };

    /// Null for a layer that does not travel, and once the entity is detached.
    engine::Replicated<int>* StateIdOf(int layer) const;

    void OnNetworkCharacterViewInitialized();
    void OnNetworkCharacterControllabilityChanged(bool hasControl);
    void OnAnimationStateChanged_Local(int layer);
    void OnAnimationStateChanged_Network(int layer);
    void KeepRunning(int layer);

    std::array<FormerState, kLayers> _formerStates;
};

}  // namespace kestrelfall
