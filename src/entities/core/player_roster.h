#pragma once

#include <string>

namespace kestrelfall {

class GameCharacter;

/// Where a spawner reports the characters that it makes. A component of the match scene implements it.
class PlayerRoster {
public:
    /// For a character that has no network entity.
    virtual void RegisterPlayerCharacter(GameCharacter& character, const std::string& playerId) = 0;
    virtual void SetPlayerControlledCharacter(GameCharacter* character) = 0;

protected:
    ~PlayerRoster() = default;
};

}  // namespace kestrelfall
