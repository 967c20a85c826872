/*
 * Passes match tokens through a packet and back within one process, and checks what the reading
 * side gets. The schema writes a token into a packet, whose bytes are then read into a new token,
 * so a test can change the character, the mode or the seated players between making, writing and
 * reading. Packets cut short, and reward lists that are too long or too deeply nested, have to be
 * turned down by the reader.
 */
#include "content/resources/reward_entry.h"
#include "engine/net/network.h"
#include "engine/net/packet.h"
#include "entities/core/game_character.h"
#include "entities/core/game_entity_factory.h"
#include "match/modes/team_modes.h"
#include "match/session/game_session_manager.h"
#include "netmatch/tokens/entity_tokens.h"
#include "netmatch/tokens/game_mode_tokens.h"
#include "netmatch/tokens/network_token_registry.h"
#include "support/test_world.h"

namespace kestrelfall {
namespace {

using engine::TokenPtr;
using enum GameMatchPlayerStatisticTerm;

class MatchTokenTest : public support::WorldTest {
protected:
    // The schema must know the token types before the first write or read, so they are registered
    // ahead of each test's body.
    MatchTokenTest() { world.Add<NetworkTokenRegistry>().NetworkStartBegin(); }

    static engine::PacketWriter Written(const TokenPtr& token) {
        engine::PacketWriter packet;
        engine::network().schema().WriteToken(packet, token);
        return packet;
    }

    /// Null when the reader takes it for malformed.
    template <class Token>
    static std::shared_ptr<Token> Received(const engine::PacketWriter& written) {
        engine::PacketReader packet(written.bytes());
        return engine::TokenAs<Token>(engine::network().schema().ReadToken(packet));
    }

    // A second call puts a new session in place of the first, which lets a test write with one set
    // of players and read with another.
    static void Seat(std::initializer_list<const char*> ids) {
        GameSession& session = GameSessionManager::CreateGameSession("TeamDeathmatch_3v3", "", "", false, false);
        for (const char* id : ids) session.AddPlayer({.playerId = id});
    }

    // Wraps a whole list into one reward, so calling it on its own result adds a level of nesting.
    static std::shared_ptr<RewardEntry> Boxed(RewardList rewards) {
        const auto box = std::make_shared<LootBoxEntry>("Box");
        box->rewards = std::move(rewards);
        return std::make_shared<RewardEntry_Item>(box, 1);
    }

    static TokenPtr Summary(RewardList rewards, GameMatchStatistics statistics = {}) {
        return std::make_shared<NetworkGameResultSummaryToken>(
            GameSessionPlayerResultSummary{GameMatchResultState::Win, std::move(rewards)},
            std::make_shared<GameMatchStatistics>(std::move(statistics)));
    }
};

TEST_F(MatchTokenTest, ACharactersTokenTellsHowItIsWhenWrittenAndNoPartOfItPassesForAWhole) {
    auto& character = dynamic_cast<GameCharacter&>(*GameEntityFactory::InstantiateEntity("Gorm"));
    character.teamId = 2;
    character.StartInitialize();
    // Made before the hp, mp, pose and status effect below are set, yet those values arrive: the
    // token looks at the character when it is written, so the character has to live until then.
    const auto token = std::make_shared<NetworkPlayerCharacterSetupToken>(character, "Gorm", "p1", "Ann");
    token->equipments = {std::make_shared<EquipmentEntry>("Gear", 3)};
    character.setHp(12.0f);
    character.setMp(34.0f);
    character.node().SetPose({1.0f, 2.0f, 3.0f}, engine::FromEuler(0.0f, 90.0f, 0.0f));
    character.statusEffectController->Add(StatusEffectType::Slow, 5.0f, 2.0f);

    const auto read = Received<NetworkPlayerCharacterSetupToken>(Written(token));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::tie(read->entityId, read->displayName, read->teamId), std::tuple("p1", "Ann", 2));
    EXPECT_THAT(read->rotationAngles, support::IsNear(engine::Vec3(0.0f, 90.0f, 0.0f)));
    EXPECT_EQ(read->entityStats.GetStatsValue(EntityStatsName::SpeedMultiplier, 0), character.speedMultiplier());
    const auto& initial = dynamic_cast<GameCharacterInitializationStats&>(*read->initializationStats);
    EXPECT_EQ(std::tie(initial.hp, initial.mp), std::tuple(12.0f, 34.0f));
    // The last argument of Add arrives as the duration, 2 and not 5.
    EXPECT_EQ(read->statusEffectStatsList.at(0).duration, 2.0f);
    EXPECT_EQ(read->equipments.at(0)->level, 3);
    EXPECT_THAT(read->abilityActionExecutionStates, testing::ElementsAre(false, false, false));

    engine::PacketWriter whole;
    // Written without the schema, so the bytes are those of the token alone. Each shorter prefix,
    // from nothing up to all but the last byte, must leave the reader in a failed state, so the
    // read has to need even the final byte.
    token->Write(whole);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        engine::PacketReader part(whole.bytes().first(length));
        NetworkPlayerCharacterSetupToken().Read(part);
        EXPECT_FALSE(part.isOk()) << length;
    }
}

TEST_F(MatchTokenTest, AModesTokenTellsTheStateAndScoresOfTheMomentOfWriting) {
    auto& mode =
        dynamic_cast<GameModeController_TeamMatch&>(*GameModeResources::InstantiateGameMode("TeamDeathmatch_3v3"));
    // The end time, state and score are set only after this, so they too must be taken from the
    // mode during the write.
    const auto token = std::make_shared<NetworkGameModeSetupToken_TeamMatch>(mode);
    mode.endTime = 190.0f;
    mode.setGameState(GameState::InProgress);
    mode.SetTeamScore(2, 7);

    const auto read = Received<NetworkGameModeSetupToken_TeamMatch>(Written(token));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::tie(read->gameModeId, read->gameState, read->endTime),
              std::tuple("TeamDeathmatch_3v3", GameState::InProgress, 190.0f));
    EXPECT_EQ(read->teamScoreTable.ValueOr(2), 7);
}

TEST_F(MatchTokenTest, RewardsNestButNotWithoutEnd) {
    RewardList rewards{Boxed({std::make_shared<RewardEntry_Item>(std::make_shared<EquipmentEntry>("Gear", 4), 1)}),
                       std::make_shared<RewardEntry_Currency>(CurrencyType::PremiumCurrency, 50),
                       std::make_shared<RewardEntry>(RewardType::PlayerExp, 9)};
    const auto read = Received<NetworkGameResultSummaryToken>(Written(Summary(rewards)));
    ASSERT_TRUE(read);
    const RewardList& got = read->resultSummary.rewards;
    const auto itemOf = [](const auto& reward) -> auto& { return *dynamic_cast<RewardEntry_Item&>(*reward).item; };
    const auto& box = dynamic_cast<LootBoxEntry&>(itemOf(got.at(0)));
    EXPECT_EQ(dynamic_cast<EquipmentEntry&>(itemOf(box.rewards.at(0))).level, 4);
    EXPECT_EQ(dynamic_cast<RewardEntry_Currency&>(*got.at(1)).currencyType, CurrencyType::PremiumCurrency);
    EXPECT_EQ(got.at(2)->quantity, 9);

    EXPECT_FALSE(Received<NetworkGameResultSummaryToken>(Written(Summary(RewardList(500, rewards.back())))));
    // Each pass puts the whole list into one more box. The gear, one box deep at first, ends up 21
    // deep while the outer list has a single entry, so here it is the depth that is refused, not
    // the count.
    for (int depth = 0; depth < 20; ++depth) rewards = {Boxed(rewards)};
    EXPECT_FALSE(Received<NetworkGameResultSummaryToken>(Written(Summary(rewards))));
}

TEST_F(MatchTokenTest, StatisticsOfAPlayerWhomEitherSideLacksAreSkipped) {
    // Player c is seated for the write only and "gone" never, so just b is known on both sides.
    Seat({"a", "b", "c"});
    const engine::PacketWriter written = Written(Summary(
        {}, {90.0f, {3, 5}, {{"gone", {{Defeats, 1}}}, {"c", {{Defeats, 2}}}, {"b", {{Defeats, 3}, {Deaths, 4}}}}}));
    Seat({"a", "b"});

    const auto read = Received<NetworkGameResultSummaryToken>(written);
    ASSERT_TRUE(read);
    const GameMatchStatistics& statistics = *read->gameMatchStatistics;
    EXPECT_THAT(statistics.orderedTeamPointList, testing::ElementsAre(3, 5));
    ASSERT_EQ(statistics.playerStatisticsList.size(), 1u);
    EXPECT_EQ(statistics.playerStatisticsList[0].playerId, "b");
    // In the list b comes after c, so its second value is right only if the skipped player's data
    // was read past in full.
    EXPECT_EQ(statistics.playerStatisticsList[0].FindStatsEntryOfTerm(Deaths)->value, 4.0f);
}

}  // namespace
}  // namespace kestrelfall
