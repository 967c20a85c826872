/*
 * Declares the replicated states, most of them as a chain of structs in which each adds fields to
 * those it inherits: hp reaches characters and capture zones through NetworkEntityState. A field
 * is constructed with its state and its name and, where given, with who receives it and who may
 * write it. The game mode's state stands outside the chain.
 */
#pragma once

#include "engine/net/state.h"

// What the server replicates of each kind of object. A template chooses one by name, in `NetworkEntity.stateType`.
namespace kestrelfall {

struct NetworkObjectState : engine::ReplicatedState {
    // Each state redeclares this id, since one that did not would silently answer with its
    // parent's.
    static constexpr int kTypeId = 24;
};

struct NetworkEntityState : NetworkObjectState {
    static constexpr int kTypeId = 25;

    engine::Replicated<float> hp{*this, "hp"};
};

struct NetworkCharacterState : NetworkEntityState {
    static constexpr int kTypeId = 26;

    engine::ReplicatedTransform transform{*this, "transform", engine::Receivers::Proxies};
    engine::Replicated<float> mp{*this, "mp"};
    engine::Replicated<float> ultimateCharge{*this, "ultimateCharge"};
    // Proxies receive it, and the controller may write it as well as the owner.
    engine::Replicated<int> animStateId_Layer0{*this, "animStateId_Layer0", engine::Receivers::Proxies,
                                               engine::Writers::OwnerAndController};
    engine::Replicated<int> animStateId_Layer1{*this, "animStateId_Layer1", engine::Receivers::Proxies,
                                               engine::Writers::OwnerAndController};
};

struct NetworkCaptureZoneState : NetworkEntityState {
    static constexpr int kTypeId = 27;

    engine::Replicated<float> captureProgress{*this, "captureProgress"};
    engine::Replicated<int> controlTeam{*this, "controlTeam"};
    engine::Replicated<int> dominantTeam{*this, "dominantTeam"};
};

struct NetworkGameModeState : engine::ReplicatedState {
    static constexpr int kTypeId = 28;
};

// A state is its own interface.
using INetworkObjectState = NetworkObjectState;
using INetworkEntityState = NetworkEntityState;
using INetworkCharacterState = NetworkCharacterState;
using INetworkCaptureZoneState = NetworkCaptureZoneState;
using INetworkGameModeState = NetworkGameModeState;

}  // namespace kestrelfall
