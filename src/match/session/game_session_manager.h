#pragma once

#include <optional>
#include <span>

#include "engine/core/global.h"
#include "match/session/game_session.h"

namespace kestrelfall {

struct NetworkGameSessionInfoToken;

struct PlayerSession {
    std::string playerId;
};

/// Who the player on this device is.
struct PlayerSessionManager {
    /// Null until one is created.
    static const PlayerSession* currentSession();
    static void CreatePlayerSession(std::string_view playerId);
};

/// Holds the process's one current session, and answers questions from the local player's point of view.
struct GameSessionManager {
    // Those of the current session again, for listeners that outlive it.
    static inline engine::Global<engine::Event<>> SessionReadyToStartEvent;
    static inline engine::Global<engine::Event<>> SessionCreatedEvent;
    static inline engine::Global<engine::Event<>> SessionStartedEvent;
    static inline engine::Global<engine::Event<>> SessionUpdatedEvent;
    static inline engine::Global<engine::Event<>> SessionEndedEvent;
    static inline engine::Global<engine::Event<>> SessionPlayerAddedEvent;
    static inline engine::Global<engine::Event<>> SessionPlayerRemovedEvent;
    static inline engine::Global<engine::Event<>> GameSceneLoadedEvent;

    static inline engine::Global<bool> DisableRelativeTeamMapping;

    /// Null until one is created.
    static GameSession* currentSession();
    static GameSession& CreateGameSession(std::string_view gameModeId, std::string roomName, std::string roomPassword,
                                          bool allowStartSessionWhenReady, bool isEsportMode);
    /// A client's copy. Its room name holds the map id.
    static GameSession& CreateGameSession(const NetworkGameSessionInfoToken& token, bool allowStartSessionWhenReady);
    static void UpdateGameSession(const NetworkGameSessionInfoToken& token);
    /// May be called from the session's own events.
    static void DisposeGameSession();

    /// These stop once the session has started. A team that is full gets no bot.
    static void AddBotPlayertoCurrentSession(int count);
    static void AddBotPlayertoCurrentSession(std::span<const int> customTeamIds);

    static const GameSessionPlayer* GetCurrentSessionPlayerInfo();
    static GameSessionEntityType GetCurrentSessionEntityType();
    /// Without a local player everybody is an ally.
    static EntityAllianceType GetAllianceTypeRelativeToCurrentSessionPlayer(int entityTeam);
    /// Renumbers the teams so that the local player's is 1. Team 0 stays.
    static int GetEntityTeamRelativeToCurrentSessionPlayer(int entityTeam);
    static int GetRelativeEntityTeam(int entityTeam, int referenceTeam, int teamCount);
};

struct GameSessionBotPlayerGenerator {
    static constexpr std::string_view BotIdFormat = "Bot_{0}";

    static GameSessionPlayer CreateBotPlayer(std::optional<int> customTeamId = std::nullopt);
    static std::string GenerateBotPlayerId();
    static std::string GenerateBotPlayerCharacterId();
    /// 0 without a session or a definition.
    static int GenerateBotPlayerTeamId();
};

}  // namespace kestrelfall
