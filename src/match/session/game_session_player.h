#pragma once

#include <string>
#include <vector>

#include "content/playerdata/item_entry.h"
#include "engine/core/enum.h"
#include "engine/core/ref.h"

namespace engine {
class NetworkConnection;
}

namespace kestrelfall {

enum class GameSessionPlayerType { Undefined, Human, Bot };
ENGINE_ENUM(GameSessionPlayerType, Undefined, Human, Bot)

/// A seat in a match.
struct GameSessionPlayer {
    std::string playerId;  ///< A human's account id, or a bot's generated one.
    std::string playerName;
    std::string characterId;
    std::string token;  ///< The match token that a human joined with. A secret: never log it.
    int teamId = 0;
    GameSessionPlayerType playerType = GameSessionPlayerType::Undefined;
    EquipmentList equipments;
    engine::Ref<engine::NetworkConnection> connection;  ///< Empty for a bot, and for a human who has dropped.

    bool hasConnection() const { return connection.wasSet(); }
};

struct GameSessionObserver {
    std::string playerId;
    std::string playerName;
    std::string token;
    engine::Ref<engine::NetworkConnection> connection;

    bool hasConnection() const { return connection.wasSet(); }
};

}  // namespace kestrelfall
