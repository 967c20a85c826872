/*
 * Turns the shipped item files and the host's reward table into lookup maps for lobby checks and
 * payouts. Loading reads the table first, then one folder of character items and one of skins, all
 * through one helper that puts the file's path into a parse error. Any such error ends the load,
 * so a caller never gets half-filled rules.
 */
#include "hosting/backend/lobby/match_rules.h"

#include <fmt/core.h>

#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/storage/files.h"

namespace kestrelfall::backend {
namespace {

namespace fs = std::filesystem;
using engine::DataError;
using engine::Json;

Json Read(const fs::path& file) {
    try {
        return Json::Parse(engine::storage::ReadFile(file));
    } catch (const DataError& error) {
        // The path goes in front because one load reads many files; only `DataError` is caught,
        // anything else passes through unchanged.
        throw DataError(fmt::format("{}: {}", file.string(), error.what()));
    }
}

/// Each item file of the folder; their shared base files lie elsewhere and add nothing that the host needs.
void ReadItems(const fs::path& folder, std::map<std::string, MatchRules::Item, std::less<>>& into, bool byCharacter) {
    if (!fs::is_directory(folder)) throw DataError(fmt::format("{} is missing", folder.string()));
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const Json item = Read(entry.path());
        MatchRules::Item read{.id = item["id"].AsString(), .characterId = item["characterId"].AsString()};
        if (const Json* initially = item.Find("isObtainedInitially")) read.isObtainedInitially = initially->AsBool();
        // The key is copied out before `read` is moved from on the next line. If two files share a
        // key, the one visited last wins, and directory order is unspecified.
        const std::string key = byCharacter ? read.characterId : read.id;
        into[key] = std::move(read);
    }
}

}  // namespace

std::string_view MatchRules::ResourceOf(MatchOutcome outcome) {
    switch (outcome) {
        case MatchOutcome::Win: return "MatchCount_Win";
        case MatchOutcome::Lose: return "MatchCount_Lose";
        case MatchOutcome::Draw: return "MatchCount_Draw";
    }
    // Reached only by a value cast from outside the three outcomes; the caller then gets an empty
    // name.
    return {};
}

MatchRules MatchRules::Load(const fs::path& resources, const fs::path& rewardTable) {
    MatchRules rules;
    const Json table = Read(rewardTable);
    for (const auto& [name, outcome] : {std::pair("Win", MatchOutcome::Win), std::pair("Lose", MatchOutcome::Lose),
                                        std::pair("Draw", MatchOutcome::Draw)}) {
        const Json& reward = table[name];
        if (!reward.isObject()) throw DataError(fmt::format("{}: \"{}\" is missing", rewardTable.string(), name));
        rules.rewards[outcome] = {.experience = int(reward["PlayerExp"].AsInt()),
                                  .zelts = int(reward["Zelts"].AsInt())};
    }
    ReadItems(resources / "Inventory/Data/Characters", rules.characters, true);
    ReadItems(resources / "Inventory/Data/Skins", rules.skins, false);
    return rules;
}

}  // namespace kestrelfall::backend
