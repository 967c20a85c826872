#pragma once

#include "content/stats/combat_stats.h"
#include "content/stats/entity_stats_name.h"
#include "engine/net/entity.h"
#include "engine/scene/node.h"
#include "entities/core/game_entity.h"
#include "netmatch/tokens/game_mode_tokens.h"
#include "netschema/listener_bases.h"

namespace support {

/// What a modified client would send: all the news that only the server may give, to whomever a client can address.
/// Last comes a `NetworkShutdownRequestEvent`, which anyone may send: whoever hears that was sent the rest too.
inline void SendForgeries(const kestrelfall::GameEntity& forger, const kestrelfall::GameEntity& victim) {
    using namespace kestrelfall;
    using engine::GlobalEventTargets;
    const engine::NetworkEntityRef target(*victim.node().Get<engine::NetworkEntity>());

    // Made by hand, past the checks of `Create`.
    const auto send = [&](auto targets, auto event, auto... values) {
        event.targets = static_cast<std::uint8_t>(targets);
        event.targetEntity = target;
        event.properties() = std::tuple(values...);
        event.Send();
    };
    const engine::Vec3 push = engine::kRight * 30.0f;
    for (const auto to : {engine::EntityEventTargets::OnlyController, engine::EntityEventTargets::OnlyOwner}) {
        send(to, NetworkEntityHurtEvent(), 0.0f, 1e6f, push, 9);
        send(to, NetworkEntityAddForceEvent(), push, true);
    }
    for (const auto to : {GlobalEventTargets::OnlyServer, GlobalEventTargets::Others}) {
        send(to, NetworkEntityDestroyedEvent(), target, forger.id());
        send(to, NetworkEntityStatsUpdatedEvent(), target, EntityStatsName::HpMax, 0.0f);
        send(to, NetworkEntityStatusEffectAddedEvent(), target, StatusEffectType::Stun, 0.0f, 1e3f);
        send(to, NetworkGameTeamScoreUpdatedEvent(), forger.teamId, 99);
        send(to, NetworkGameStateChangedEvent(), GameState::Finished);
        send(to, NetworkDebugGameStateEvent(), GameState::Finished);
        send(to, NetworkGameFinishedEvent(), std::make_shared<NetworkGameResultSummaryToken>());
    }
    send(GlobalEventTargets::Others, NetworkShutdownRequestEvent());
}

}  // namespace support
