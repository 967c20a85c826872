/*
 * Turns a JSON file into a checked description of one match. Load parses the text, fills the
 * struct through the field tables below, and has Check refuse incomplete rooms and clashing
 * players. A DataError from any of these steps gets the file's path in front and loses the part
 * that might quote a secret.
 */
#include "hosting/hosted_room.h"

#include <fmt/core.h>

#include <set>

#include "engine/core/data_error.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"
#include "engine/storage/files.h"

namespace kestrelfall {
namespace {

using engine::DataError;

engine::Json ParseQuietly(const std::string& text) {
    try {
        return engine::Json::Parse(text);
    } catch (const DataError&) {
        throw DataError("it is not JSON");  // The parser would quote what it was reading.
    }
}

void Check(const HostedRoom& room) {
    if (room.name.empty() || room.mode.empty() || room.map.empty())
        throw DataError("it needs a name, a mode and a map");
    std::set<int> accounts;
    // The empty token counts as taken from the start, so a player without one fails like a
    // duplicate. Both sets span the two teams: account 7 in teamA and again in teamB is refused.
    std::set<std::string> tokens{""};
    for (const auto* team : {&room.teamA, &room.teamB}) {
        for (const auto& [accountId, token] : *team) {
            if (!accounts.insert(accountId).second)
                throw DataError(fmt::format("account {} is there twice", accountId));
            if (!tokens.insert(token).second) throw DataError(fmt::format("account {} needs its own token", accountId));
        }
    }
}

}  // namespace

ENGINE_TYPE(HostedRoom::Player) {
    type.Field("accountId", &HostedRoom::Player::accountId);
    type.Field("token", &HostedRoom::Player::token);
}

ENGINE_TYPE(HostedRoom) {
    type.Field("name", &HostedRoom::name);
    type.Field("password", &HostedRoom::password);
    type.Field("mode", &HostedRoom::mode);
    type.Field("map", &HostedRoom::map);
    type.Field("esport", &HostedRoom::isEsport);
    type.Field("waitSeconds", &HostedRoom::waitSeconds);
    type.Field("teamA", &HostedRoom::teamA);
    type.Field("teamB", &HostedRoom::teamB);
}

HostedRoom HostedRoom::Load(const std::filesystem::path& file) {
    HostedRoom room;
    try {
        engine::ReadJson(ParseQuietly(engine::storage::ReadFile(file)), engine::Reflect(room));
        Check(room);
    } catch (const DataError& error) {
        const std::string_view fault = error.what();  // What it "found" in the wrong place may be a secret.
        // Without that mark, find gives npos and substr keeps the whole message.
        throw DataError(fmt::format("{}: {}", file.string(), fault.substr(0, fault.find(", found "))));
    }
    return room;
}

}  // namespace kestrelfall
