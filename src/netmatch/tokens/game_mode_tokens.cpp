/*
 * Sends the game mode's present state and, when a match has ended, one peer's result with its
 * rewards and the match statistics. Each write helper has a read helper that takes the same values
 * in the same order. Statistics name a player by an index in the current session, so both sides
 * look that session up. The mode tokens refresh themselves from their controller, where there is
 * one, at each Write.
 */
#include "netmatch/tokens/game_mode_tokens.h"

#include <algorithm>

#include "content/playerdata/item_entry.h"
#include "content/resources/item_definition.h"
#include "content/resources/reward_entry.h"
#include "engine/net/packet.h"
#include "engine/net/properties.h"
#include "match/modes/team_modes.h"
#include "match/session/game_session_manager.h"

namespace kestrelfall {
namespace {

using engine::PacketReader;
using engine::PacketWriter;
using engine::properties::ReadMember;

/// For teams, players, statistics and rewards alike: far more than a match has.
constexpr int kMaxListLength = 128;

void WriteEnum(auto value, PacketWriter& packet) { packet.WriteInt(static_cast<int>(value)); }

// Declared ahead because items and rewards call each other: a loot box is an item with a reward
// list, and a reward may be an item.
void WriteRewards(const RewardList& rewards, PacketWriter& packet);
RewardList ReadRewards(PacketReader& packet);

// The kind tells the reader what follows the id: a level for equipment, a reward list for a loot
// box, nothing for other items. A null item still sends an id and a kind, so that the reader finds
// both.
void WriteItem(const ItemEntry* item, PacketWriter& packet) {
    packet.WriteString(item ? item->id : "");
    if (const auto* equipment = dynamic_cast<const EquipmentEntry*>(item)) {
        WriteEnum(ItemType::Equipment, packet);
        packet.WriteInt(equipment->level);
    } else if (const auto* lootBox = dynamic_cast<const LootBoxEntry*>(item)) {
        WriteEnum(ItemType::LootBox, packet);
        WriteRewards(lootBox->rewards, packet);
    } else {
        packet.WriteInt(0);
    }
}

std::shared_ptr<ItemEntry> ReadItem(PacketReader& packet) {
    const std::string id = packet.ReadString();
    const auto kind = ReadMember<ItemType>(packet);
    if (kind == ItemType::Equipment) return std::make_shared<EquipmentEntry>(id, packet.ReadInt());
    if (kind != ItemType::LootBox) return std::make_shared<ItemEntry>(id);
    const auto lootBox = std::make_shared<LootBoxEntry>(id);
    lootBox->rewards = ReadRewards(packet);
    return lootBox;
}

void WriteRewards(const RewardList& rewards, PacketWriter& packet) {
    // Null rewards are left out of the count as well as the loop: an item, a null and a currency
    // travel as 2 rewards.
    packet.WriteCount(rewards.size() - std::ranges::count(rewards, nullptr));
    for (const auto& reward : rewards) {
        if (!reward) continue;
        WriteEnum(reward->rewardType, packet);
        packet.WriteInt(reward->quantity);
        if (reward->rewardType == RewardType::Item) {
            // The branch goes by the rewardType just sent and not by the object's class, because
            // ReadReward chooses its reads by that type. If the cast fails, a null item is
            // written, which keeps the reader in step.
            const auto* entry = dynamic_cast<const RewardEntry_Item*>(reward.get());
            WriteItem(entry ? entry->item.get() : nullptr, packet);
        } else if (reward->rewardType == RewardType::Currency) {
            const auto* entry = dynamic_cast<const RewardEntry_Currency*>(reward.get());
            WriteEnum(entry ? entry->currencyType : CurrencyType::StandardCurrency, packet);
        }
    }
}

std::shared_ptr<RewardEntry> ReadReward(PacketReader& packet) {
    const auto type = ReadMember<RewardType>(packet);
    // Read into a variable first: it precedes the item or currency in the packet, and the
    // arguments of a call have no fixed order.
    const int quantity = packet.ReadInt();
    if (type == RewardType::Item) return std::make_shared<RewardEntry_Item>(ReadItem(packet), quantity);
    if (type != RewardType::Currency) return std::make_shared<RewardEntry>(type, quantity);
    return std::make_shared<RewardEntry_Currency>(ReadMember<CurrencyType>(packet), quantity);
}

RewardList ReadRewards(PacketReader& packet) {
    // Lives until this call returns, so it spans the rewards of a loot box inside a reward, where
    // ReadRewards runs again on the same packet.
    const PacketReader::Nesting nesting(packet);
    RewardList rewards(packet.ReadCount(kMaxListLength));
    for (auto& reward : rewards) reward = ReadReward(packet);
    return rewards;
}

void WriteStatistics(const GameMatchStatistics& statistics, PacketWriter& packet) {
    packet.WriteFloat(statistics.matchDuration);
    packet.WriteCount(statistics.orderedTeamPointList.size());
    for (const int points : statistics.orderedTeamPointList) packet.WriteInt(points);

    const GameSession* session = GameSessionManager::currentSession();
    // Without a session nobody counts as seated and the player list goes out empty. The count and
    // the loop use this same test, so the number sent matches the blocks that follow.
    const auto isSeated = [session](const auto& player) { return session && session->GetPlayer(player.playerId); };
    packet.WriteCount(std::ranges::count_if(statistics.playerStatisticsList, isSeated));
    for (const GameMatchPlayerStatistics& player : statistics.playerStatisticsList) {
        if (!isSeated(player)) continue;
        packet.WriteInt(session->GetPlayerIndex(player.playerId));
        packet.WriteCount(player.statsEntries.size());
        for (const auto& [term, value] : player.statsEntries) {
            WriteEnum(term, packet);
            packet.WriteFloat(value);
        }
    }
}

GameMatchStatistics ReadStatistics(PacketReader& packet) {
    GameMatchStatistics statistics{.matchDuration = packet.ReadFloat()};
    statistics.orderedTeamPointList.resize(packet.ReadCount(kMaxListLength));
    for (int& points : statistics.orderedTeamPointList) points = packet.ReadInt();

    const GameSession* session = GameSessionManager::currentSession();
    for (int left = packet.ReadCount(kMaxListLength); left > 0; --left) {
        const int index = packet.ReadInt();
        // The entries are read before the player is looked up, because an index without a player
        // must still use up its values; otherwise the next player's block would be read from the
        // wrong place.
        std::vector<GameMatchPlayerStatisticsEntry> entries(packet.ReadCount(kMaxListLength));
        for (auto& entry : entries) entry = {ReadMember<GameMatchPlayerStatisticTerm>(packet), packet.ReadFloat()};
        const GameSessionPlayer* player = session ? session->GetPlayerAt(index) : nullptr;
        if (player) statistics.playerStatisticsList.push_back({player->playerId, std::move(entries)});
    }
    return statistics;
}

}  // namespace

NetworkGameModeSetupToken::NetworkGameModeSetupToken(GameModeController& controller)
    : gameModeId(controller.gameModeId()), gameModeController(controller) {}

void NetworkGameModeSetupToken::Write(PacketWriter& packet) {
    // Without a controller the fields go out as they stand, which for a default token means
    // Pending and two zero times.
    if (gameModeController) {
        gameState = gameModeController->gameState();
        startTime = gameModeController->startTime;
        endTime = gameModeController->endTime;
    }
    packet.WriteString(gameModeId);
    WriteEnum(gameState, packet);
    packet.WriteFloat(startTime);
    packet.WriteFloat(endTime);
}

void NetworkGameModeSetupToken::Read(PacketReader& packet) {
    gameModeId = packet.ReadString();
    gameState = ReadMember<GameState>(packet);
    startTime = packet.ReadFloat();
    endTime = packet.ReadFloat();
}

void NetworkGameModeSetupToken_TeamMatch::Write(PacketWriter& packet) {
    NetworkGameModeSetupToken::Write(packet);
    // An empty reference, or a controller of another class, leaves the stored table to be sent.
    if (const auto* match = gameModeController.As<GameModeController_TeamMatch>()) {
        teamScoreTable = match->teamScoreTable();
    }
    packet.WriteCount(teamScoreTable.size());
    for (const auto& [team, score] : teamScoreTable) {
        packet.WriteInt(team);
        packet.WriteInt(score);
    }
}

void NetworkGameModeSetupToken_TeamMatch::Read(PacketReader& packet) {
    NetworkGameModeSetupToken::Read(packet);
    // Drops what an earlier Read left. If a team comes twice, its last score stands.
    teamScoreTable.clear();
    for (int left = packet.ReadCount(kMaxListLength); left > 0; --left) {
        const int team = packet.ReadInt();
        teamScoreTable[team] = packet.ReadInt();
    }
}

void NetworkGameResultSummaryToken::Write(PacketWriter& packet) {
    WriteEnum(resultSummary.resultState, packet);
    WriteRewards(resultSummary.rewards, packet);
    // Read takes a statistics block in every case, so default statistics are written when there
    // are none, and the reader ends up with an object and not null.
    WriteStatistics(gameMatchStatistics ? *gameMatchStatistics : GameMatchStatistics(), packet);
}

void NetworkGameResultSummaryToken::Read(PacketReader& packet) {
    resultSummary = {ReadMember<GameMatchResultState>(packet), ReadRewards(packet)};
    gameMatchStatistics = std::make_shared<GameMatchStatistics>(ReadStatistics(packet));
}

}  // namespace kestrelfall
