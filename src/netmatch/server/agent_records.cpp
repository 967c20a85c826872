/*
 * Registers the room agent's replies with the engine's type system under their JSON keys, answers
 * questions about the two teams of a players list, and writes a team's result as JSON. The lookup
 * by token goes through GetAllPlayers, which hands out pointers into TeamA and TeamB instead of
 * copies. Such a pointer holds only while the record lives and its lists stay unchanged.
 */
#include "netmatch/server/agent_records.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/registry.h"

namespace kestrelfall {

ENGINE_TYPE(APIResponse) {
    type.Field("status", &APIResponse::status);
    type.Field("code", &APIResponse::code);
    type.Field("message", &APIResponse::message);
}

ENGINE_TYPE(MatchPlayerInfo) {
    type.Field("AccountId", &MatchPlayerInfo::AccountId);
    type.Field("Token", &MatchPlayerInfo::Token);
}

ENGINE_TYPE(MatchPlayersListAPIResult, APIResponse) {
    type.Field("GameMode", &MatchPlayersListAPIResult::GameMode);
    type.Field("TeamA", &MatchPlayersListAPIResult::TeamA);
    type.Field("TeamB", &MatchPlayersListAPIResult::TeamB);
}

// The game mode is the only sign looked at: a reply without one counts as still processing, and
// Error is not returned here.
MatchmakingStatus MatchPlayersListAPIResult::GetMatchmakingStatus() const {
    return GameMode.empty() ? MatchmakingStatus::Processing : MatchmakingStatus::Done;
}

std::vector<const MatchPlayerInfo*> MatchPlayersListAPIResult::GetAllPlayers() const {
    std::vector<const MatchPlayerInfo*> players;
    for (const auto* team : {&TeamA, &TeamB}) {
        for (const MatchPlayerInfo& player : *team) players.push_back(&player);
    }
    return players;
}

const MatchPlayerInfo* MatchPlayersListAPIResult::GetMatchPlayerInfo(std::string_view token) const {
    for (const MatchPlayerInfo* player : GetAllPlayers()) {
        if (player->Token == token) return player;
    }
    return nullptr;
}

// Entries are compared by address, not by content, so a copy of a listed player gives 0. Pass an
// entry reached through GetAllPlayers or GetMatchPlayerInfo.
int MatchPlayersListAPIResult::GetPlayerTeam(const MatchPlayerInfo& matchPlayer) const {
    const auto isIt = [&](const MatchPlayerInfo& entry) { return &entry == &matchPlayer; };
    return std::ranges::any_of(TeamA, isIt) ? 1 : std::ranges::any_of(TeamB, isIt) ? 2 : 0;
}

// With 3 seats per team, two players in A and one in B, the result is 1, 2, 2. A team that is full
// or over adds nothing.
std::vector<int> MatchPlayersListAPIResult::GetBackfillPlayerTeamIds(int seatsPerTeam) const {
    std::vector<int> teams;
    for (auto seat = std::ssize(TeamA); seat < seatsPerTeam; ++seat) teams.push_back(1);
    for (auto seat = std::ssize(TeamB); seat < seatsPerTeam; ++seat) teams.push_back(2);
    return teams;
}

std::string MatchTeamResultAPIPayload::ToJson() const {
    using engine::Json;
    Json::Array players;
    for (const MatchPlayerResultAPIPayload& player : TeamInfo) {
        players.emplace_back(Json::Object{{"AccountId", player.AccountId},
                                          {"Kill", player.Kill},
                                          {"ObjectiveKill", player.ObjectiveKill},
                                          {"ObjectiveTime", player.ObjectiveTime},
                                          {"Death", player.Death}});
    }
    return Json(Json::Object{{"Status", static_cast<int>(Status)}, {"TeamInfo", std::move(players)}}).Dump();
}

}  // namespace kestrelfall
