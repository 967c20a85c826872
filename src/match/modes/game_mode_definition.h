#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/asset.h"
#include "match/maps/capture_zone_stats.h"
#include "match/session/connection_reasons.h"

namespace kestrelfall {

class GameModeController;
class GameSession;
struct NetworkPlayerConnectionToken;

/// Held by member name, which is the id of the mode's definition; the numbers travel.
enum class GameModeId {
    Debug,
    TeamBaseDefense_1v1,
    TeamBaseDefense_2v2,
    TeamBaseDefense_3v3,
    TeamCaptureZone_1v1,
    TeamCaptureZone_2v2,
    TeamCaptureZone_3v3,
    TeamDeathmatch_1v1,
    TeamDeathmatch_2v2,
    TeamDeathmatch_3v3,
    TeamCaptureZone_3v3_Esport,
};
ENGINE_ENUM(GameModeId, Debug, TeamBaseDefense_1v1, TeamBaseDefense_2v2, TeamBaseDefense_3v3, TeamCaptureZone_1v1,
            TeamCaptureZone_2v2, TeamCaptureZone_3v3, TeamDeathmatch_1v1, TeamDeathmatch_2v2, TeamDeathmatch_3v3,
            TeamCaptureZone_3v3_Esport)

enum class GameSessionEntityType { Undefined, Player, Observer };

/// A game mode's numbers, and its say in who may join a session.
class GameModeDefinition : public engine::Asset {
public:
    std::string gameModeId;
    engine::Ref<GameModeController> gameModeControllerPrefab;
    std::string relativeHUDPrefabPath;
    std::string relativeResultPanelPrefabPath;
    float timeLimit = -1.0f;          ///< Seconds; none unless above 0.
    std::vector<std::string> mapIds;  ///< The maps that can hold it, its own first.

    virtual int GetRequiredPlayerCount() const { return 0; }
    /// How many players a session holds at most.
    virtual int GetSeatCount() const { return GetRequiredPlayerCount(); }
    /// Asked only about a newcomer.
    virtual Refusal ProcessGameSessionConnectRequest(const GameSession& session,
                                                     const NetworkPlayerConnectionToken& token,
                                                     GameSessionEntityType entityType) const;
    virtual bool CheckIsReadyToStartGameSession(const GameSession&) const { return true; }
    virtual int GenerateNextAvailableTeamId(const GameSession&) const { return 1; }
    virtual bool IsTeamFull(const GameSession&, int /*teamId*/) const { return false; }
};

/// Starts at once, and lets anybody in at any time.
class GameModeDefinition_Debug : public GameModeDefinition {
public:
    int GetSeatCount() const override { return 6; }
    Refusal ProcessGameSessionConnectRequest(const GameSession&, const NetworkPlayerConnectionToken&,
                                             GameSessionEntityType) const override {
        return std::nullopt;
    }
    int GenerateNextAvailableTeamId(const GameSession& session) const override;
};

class GameModeDefinition_Team : public GameModeDefinition {
public:
    int teamCount = 2;
    int teamPlayerAmount = 0;  ///< Seats in each team.

    int GetRequiredPlayerCount() const override { return teamCount * teamPlayerAmount; }
    Refusal ProcessGameSessionConnectRequest(const GameSession& session, const NetworkPlayerConnectionToken& token,
                                             GameSessionEntityType entityType) const override;
    bool CheckIsReadyToStartGameSession(const GameSession& session) const override;
    /// Teams fill in order.
    int GenerateNextAvailableTeamId(const GameSession& session) const override;
    bool IsTeamFull(const GameSession& session, int teamId) const override;
};

class GameModeDefinition_TeamMatch : public GameModeDefinition_Team {
public:
    int winScore = 0;  ///< None unless above 0.
};

class GameModeDefinition_TeamCaptureZone : public GameModeDefinition_TeamMatch {
public:
    float scoreIncrementRate = 0.0f;  ///< Points a second for each zone that a team holds.
    CaptureZoneStats captureZoneStats;
};

class GameModeDefinition_TeamCaptureZone_Esport : public GameModeDefinition_TeamCaptureZone {
public:
    int maxObserverCount = 0;

    Refusal ProcessGameSessionConnectRequest(const GameSession& session, const NetworkPlayerConnectionToken& token,
                                             GameSessionEntityType entityType) const override;
};

struct GameModeResources {
    static constexpr std::string_view GameModeDefinitionDirectoryInResources = "GameMode/Data";
    static constexpr std::string_view GameModeDefinitionPrefix = "GameModeDefinition_";

    /// Null, after an error in the log, when there is none.
    static GameModeDefinition* LoadGameModeDefinition(std::string_view gameModeId);
    static GameModeController* InstantiateGameMode(std::string_view gameModeId);

    /// The ids of the definitions that the resources hold.
    static std::vector<std::string> ListGameModeIds();
    /// Throws `DataError`, naming what there is, unless the mode is there.
    static const GameModeDefinition& CheckGameMode(std::string_view gameModeId);
    /// The same, and also unless the map is there and can hold the mode.
    static void CheckGameModeOnMap(std::string_view gameModeId, std::string_view mapId);
};

}  // namespace kestrelfall
