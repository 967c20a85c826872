/*
 * Keeps running statistics for each character and gathers them into one table on request. The
 * controller gives every registered character its own set of observers; each observer is told its
 * entity, subscribes to game events and updates a single value. SummarizeGameMatchStatistics just
 * reads those values and resets nothing. The capture-zone controller extends the base set with
 * observers that ask the current map for its zones.
 */
#include "match/results/game_match_statistics_controller.h"

#include <algorithm>

#include "match/core/game_core.h"
#include "match/maps/capture_zone.h"
#include "match/maps/game_map_manager.h"
#include "match/maps/game_map_object.h"
#include "match/modes/team_modes.h"
#include "match/roster/game_players_manager.h"

namespace kestrelfall {
namespace {

using Term = GameMatchPlayerStatisticTerm;

// Empty when the current map has no capture zones, so the observers below simply find nothing to
// count. The span views the map's own list, and callers ask for it again at each use instead of
// keeping it.
std::span<const engine::Ref<CaptureZone>> CaptureZones() {
    const auto* map = GameMapManager::CurrentMap<GameMapObject_TeamCaptureZone>();
    if (!map) return {};
    return map->captureZones;
}

class PlayerStatisticsObserver_Defeats : public PlayerStatisticsObserver {
public:
    explicit PlayerStatisticsObserver_Defeats(Term term = Term::Defeats) : PlayerStatisticsObserver(term) {}

private:
    virtual bool Counts(const GameEntity& /*victim*/) const { return true; }

    void OnInitialized() override {
        // Uses the roster's event rather than one character's, since the victim can be anybody.
        // The roster raises it only while the game is in progress.
        GameCore::PlayersManager()->CharacterDeathEvent.Add(this, [this](GameEntity& victim, GameEntity* attacker) {
            // A death without an attacker counts for nobody. Counts is asked last and lets a
            // derived observer narrow the defeats that qualify.
            if (attacker && entity == attacker && Counts(victim)) ++value;
        });
    }
};

/// Defeats in which either of the two stood in a zone.
class PlayerStatisticsObserver_ContributionDefeats_CaptureZone final : public PlayerStatisticsObserver_Defeats {
public:
    PlayerStatisticsObserver_ContributionDefeats_CaptureZone()
        : PlayerStatisticsObserver_Defeats(Term::ContributionDefeats) {}

private:
    bool Counts(const GameEntity& victim) const override {
        // One match is enough, so a defeat adds 1 even if the victim stands in one zone and the
        // attacker in another.
        return std::ranges::any_of(CaptureZones(), [&](const auto& zone) {
            return zone && (zone->IsOccupant(&victim) || zone->IsOccupant(entity.get()));
        });
    }
};

class PlayerStatisticsObserver_DamageDone final : public PlayerStatisticsObserver {
public:
    PlayerStatisticsObserver_DamageDone() : PlayerStatisticsObserver(Term::DamageDone) {}

private:
    void OnInitialized() override {
        entity->DealDamageEvent.Add(this, [this](GameEntity&, GameEntity&, float, float finalDamage) {
            // Rounded after each hit and not once at the end: from 10, two hits of 0.6 give 11 and
            // then 12.
            value = engine::Round(value + finalDamage);
        });
    }
};

class PlayerStatisticsObserver_Deaths final : public PlayerStatisticsObserver {
public:
    PlayerStatisticsObserver_Deaths() : PlayerStatisticsObserver(Term::Deaths) {}

private:
    void OnInitialized() override {
        // The character's own event, so deaths without an attacker are counted too.
        entity->DeathEvent.Add(this, [this] { ++value; });
    }
};

/// Seconds spent in zones while they were being captured.
class PlayerStatisticsObserver_ContributionTime_CaptureZone final : public PlayerStatisticsObserver {
public:
    PlayerStatisticsObserver_ContributionTime_CaptureZone() : PlayerStatisticsObserver(Term::ContributionTime) {}

private:
    void OnInitialized() override {
        GameMapManager* maps = GameCore::MapManager();
        if (!maps) return;
        if (maps->isMapLoaded()) {
            WatchZones();  // Not also through the event, which may be under way: that would count each second twice.
        } else {
            // Put off because CaptureZones() reads the current map: asked too early it could
            // return nothing, and no zone would be watched.
            maps->MapLoadedEvent.Add(this, [this] { WatchZones(); });
        }
    }

    void WatchZones() {
        for (const auto& zone : CaptureZones()) {
            if (!zone) continue;
            // The zone is captured by copy, because the handler runs long after the loop variable
            // is gone.
            zone->CaptureProgressUpdatedEvent.Add(this, [this, zone] {
                // Adds the zone's fixed step per update instead of measuring time: with a step of
                // 0.5, four updates inside the zone make 2 seconds.
                if (zone->IsOccupant(entity.get())) value += CaptureZone::GetProgressUpdateDeltaTime();
            });
        }
    }
};

}  // namespace

void PlayerStatisticsObserver::Initialize(GameEntity& observed) {
    // Set before OnInitialized, where some observers subscribe to the entity's own events at once.
    entity = observed;
    OnInitialized();
}

ENGINE_TYPE(GameMatchStatisticsController, engine::Component) {}
ENGINE_TYPE(GameMatchStatisticsController_CaptureZone, GameMatchStatisticsController) {}

void GameMatchStatisticsController::Initialize() {
    GamePlayersManager* players = GameCore::PlayersManager();
    if (!players) return;
    // Later characters arrive through this event and those already present through the loop below;
    // a character met both ways is set up once.
    players->PlayerCharacterRegisteredEvent.AddUnique(this, &GameMatchStatisticsController::SetupPlayerStatistics);
    for (const auto& character : players->playerCharacterList()) {
        if (character) SetupPlayerStatistics(*character);
    }
}

void GameMatchStatisticsController::SetupPlayerStatistics(GameEntity& entity) {
    // Without this, a character registered again would get more observers in the same list, and
    // its row would hold each term twice.
    if (_playerStatisticsObservers.Contains(&entity)) return;
    PlayerStatisticsObservers& observers = _playerStatisticsObservers[entity];
    LoadStatisticsObservers(observers);
    // The handlers capture the observer's address. It stays the same when the vector grows, since
    // the vector holds pointers and not the observers themselves.
    for (const auto& observer : observers) observer->Initialize(entity);
}

void GameMatchStatisticsController::LoadStatisticsObservers(PlayerStatisticsObservers& observers) const {
    observers.push_back(std::make_unique<PlayerStatisticsObserver_Defeats>());
    observers.push_back(std::make_unique<PlayerStatisticsObserver_DamageDone>());
    observers.push_back(std::make_unique<PlayerStatisticsObserver_Deaths>());
}

void GameMatchStatisticsController_CaptureZone::LoadStatisticsObservers(PlayerStatisticsObservers& observers) const {
    // Keeps the common defeats, damage and deaths; the two zone statistics follow them in each
    // row.
    GameMatchStatisticsController::LoadStatisticsObservers(observers);
    observers.push_back(std::make_unique<PlayerStatisticsObserver_ContributionDefeats_CaptureZone>());
    observers.push_back(std::make_unique<PlayerStatisticsObserver_ContributionTime_CaptureZone>());
}

std::shared_ptr<GameMatchStatistics> GameMatchStatisticsController::SummarizeGameMatchStatistics(
    const GameModeController& mode) const {
    auto statistics = std::make_shared<GameMatchStatistics>();
    statistics->matchDuration = mode.matchDuration;
    if (const auto* teamMode = dynamic_cast<const GameModeController_Team*>(&mode)) {
        statistics->orderedTeamPointList = teamMode->GetOrderedTeamResultPointList();
    }
    const GamePlayersManager* players = GameCore::PlayersManager();
    for (const auto& [character, observers] : _playerStatisticsObservers) {
        const PlayerInfo* info = players ? players->GetPlayerInfo(character.get()) : nullptr;
        // The row needs the player's id, so a character that the roster cannot identify is left
        // out along with its counts.
        if (!info) continue;
        GameMatchPlayerStatistics row{info->playerId};
        for (const auto& observer : observers) row.statsEntries.push_back(observer->entry());
        statistics->playerStatisticsList.push_back(std::move(row));
    }
    return statistics;
}

}  // namespace kestrelfall
