/*
 * Runs skin and pose transactions to their end and checks both what was posted and what the
 * character then wears. Run starts a transaction through the manager and steps the world until it
 * has succeeded or failed; Posted reads the public account data back out of the recorded requests.
 * The cases are a change the backend accepts, one refused before any request is made, and one the
 * backend turns down on every try.
 */
#include "backend/transactions/equip_transactions.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk_fixture.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/core/json.h"

namespace kestrelfall {
namespace {

/// Wearing a skin or a pose through the backend: the account data carries it, and only once it is accepted does the
/// character wear it here.
class EquipTransactionsTest : public support::SdkTest {
protected:
    // Runs for each test, since gtest builds a new fixture object each time. The later tests
    // expect the default skin although the first one changes it, so they lean on this and on the
    // base fixture for a fresh start.
    EquipTransactionsTest() {
        GameDataManager::Load();
        LoginResponse login;
        login.SessionTicket = "ticket";
        PlayerProfile::Initialize(login);
    }

    // Success and failure set the same flag, so the wait ends either way and the returned state
    // tells them apart.
    Transaction::State Run(std::shared_ptr<Transaction> transaction) {
        bool isDone = false;
        manager->Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        StepUntil([&] { return isDone; });
        return transaction->state();
    }

    std::vector<std::string> Posted() {
        std::vector<std::string> posted;
        for (const auto& post : backend.ReceivedOn("Client/Profile/UpdateAccountData")) {
            posted.push_back(engine::Json::Parse(post.body)["AccountData"]["Public"].Dump());
        }
        return posted;
    }
};

TEST_F(EquipTransactionsTest, AnOwnedSkinAndPoseAreSentAndThenWorn) {
    backend.Serve("Client/Profile/UpdateAccountData", 200, R"({"SessionTicket":"ticket"})");
    // Without this entry the skin is not owned and the transaction fails, as the first case of the
    // next test shows.
    GameDataManager::gameData()->playerResources().inventory().AddItem(
        std::make_shared<EquipmentEntry>("Skin_Tovo_Autumn"), 1);
    std::vector<std::string> skins;
    PlayerCharactersData::PlayerCharacterUpdateEvent().Add(
        [&](const std::string&, const std::string& skin) { skins.push_back(skin); });

    const auto equipSkin = std::make_shared<ServerTransaction_EquipSkin>("Tovo", "Skin_Tovo_Autumn");
    std::string wornAtSuccess;
    // Reads the worn skin at the very moment of success. It is still the default one then, so a
    // listener that needs the new skin has to wait for the characters data's own event.
    equipSkin->StateChangedEvent.Add([&](Transaction::State state) {
        if (state == Transaction::State::Successful)
            wornAtSuccess = GameDataExtensions::GetEquippedCharacterSkinId("Tovo", true);
    });
    EXPECT_EQ(Run(equipSkin), Transaction::State::Successful);
    EXPECT_EQ(wornAtSuccess, "Skin_Tovo_Default") << "the state event comes before the change";
    EXPECT_EQ(GameDataExtensions::GetEquippedCharacterSkinId("Tovo", false), "Skin_Tovo_Autumn");
    EXPECT_THAT(skins, testing::ElementsAre("Skin_Tovo_Autumn")) << "the characters data tells of the new skin";
    EXPECT_EQ(Run(std::make_shared<ServerTransaction_EquipPose>("Tovo", "Pose_Tovo_Victory")),
              Transaction::State::Successful);
    EXPECT_EQ(GameDataExtensions::GetEquippedCharacterPoseId("Tovo", EntityPoseType::Victory, false),
              "Pose_Tovo_Victory");
    // The second post repeats the skin beside the pose: a post carries the public data gathered so
    // far, not just the latest change.
    EXPECT_THAT(
        Posted(),
        testing::ElementsAre(
            R"({"CharacterSkinEquipment_Tovo":"Skin_Tovo_Autumn"})",
            R"({"CharacterSkinEquipment_Tovo":"Skin_Tovo_Autumn","CharacterPoseEquipment_Tovo_Victory":"Pose_Tovo_Victory"})"));
}

TEST_F(EquipTransactionsTest, WhatIsNotOwnedOrNotTheCharactersIsRefusedWithoutAsking) {
    // One case for each reason to refuse: a skin of the character that is not owned, a skin of
    // another character, and an item that is a pose. Each logs exactly one warning.
    const struct {
        const char *character, *skin, *why;
    } cases[] = {
        {"Tovo", "Skin_Tovo_Autumn", "cannot be equipped before it is owned"},
        {"Tovo", "Skin_Kovi_Default", "is no Skin of \"Tovo\""},
        {"Tovo", "Pose_Tovo_Victory", "is no Skin"},
    };
    for (const auto& [character, skin, why] : cases) {
        SCOPED_TRACE(skin);
        EXPECT_EQ(Run(std::make_shared<ServerTransaction_EquipSkin>(character, skin)), Transaction::State::Failed);
        EXPECT_THAT(world.log.TakeWarnings(), testing::ElementsAre(testing::HasSubstr(why)));
    }
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(GameDataExtensions::GetEquippedCharacterSkinId("Tovo", true), "Skin_Tovo_Default");
}

TEST_F(EquipTransactionsTest, ARefusalLeavesTheSkinAsItWasAfterItsRetries) {
    backend.Serve("Client/Profile/UpdateAccountData", 400, R"({"errorCode":40001,"errorMessage":"No"})");
    GameDataManager::gameData()->playerResources().inventory().AddItem(
        std::make_shared<EquipmentEntry>("Skin_Tovo_Autumn"), 1);
    EXPECT_EQ(Run(std::make_shared<ServerTransaction_EquipSkin>("Tovo", "Skin_Tovo_Autumn")),
              Transaction::State::Failed);
    EXPECT_EQ(Posted().size(), 4u) << "one try and three retries";
    // Four posts with two errors each make 8, so another number of retries changes both counts.
    EXPECT_EQ(world.log.TakeErrors().size(), 8u) << "each answer logs its status and its envelope";
    EXPECT_EQ(GameDataExtensions::GetEquippedCharacterSkinId("Tovo", true), "Skin_Tovo_Default");
}

}  // namespace
}  // namespace kestrelfall
