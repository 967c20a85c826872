/*
 * Drives the backend in-process: each request is a JSON POST handed straight to its handler, and
 * the outcome is checked in three places, namely the reply, the queue of resource notifications,
 * and the database or event file on disk. The fixture builds one backend on a temporary folder and
 * logs in two guests, whose tickets lead to their account ids and to the last notification they
 * have seen. Some tests close that backend and start another on the same path to check new
 * accounts or the conversion of old data. The remaining tests need no backend: they load starting
 * resources from a file, or compare the shipped economy with the local resource map.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <fmt/core.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "content/playerdata/currency.h"
#include "content/playerdata/game_match_result_state.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/player_resources_game_data_map.h"
#include "engine/core/data_error.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "engine/storage/files.h"
#include "hosting/backend/backend.h"
#include "hosting/backend/economy/configuration.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/mail/mailbox.h"
#include "hosting/backend/platform/platform_services.h"
#include "hosting/backend/store/database.h"
#include "hosting/backend/store/resource_store.h"
#include "support/test_world.h"

namespace kestrelfall::backend {
namespace {

using engine::Json;
namespace fs = std::filesystem;

// The fixture's backend is built with this value and Give sends the same one, so the two must stay
// equal for its grants to be accepted.
constexpr std::string_view kAdminToken = "0123456789abcdefghijklmnopqrstuv";

/// The backend on the shipped economy, with two players and a clock of its own.
class EconomyTest : public testing::Test {
protected:
    // The members below are initialised before this body runs, so the backend and the maps that
    // Guest fills are ready for these logins.
    EconomyTest() {
        a = Guest("device-a");
        b = Guest("device-b");
    }
    ~EconomyTest() override {
        // The backend goes first, because its files lie in the folder that is removed next. The
        // next test in this process uses the same path and must find it gone.
        backend.reset();
        fs::remove_all(folder);
    }

    struct Answer {
        int status;
        Json body;
        // Gives 0 where the reply carries no numeric errorCode, which lets a table of cases write
        // 0 for a request that should be accepted.
        int code() const { return body["errorCode"].isNumber() ? int(body["errorCode"].AsInt()) : 0; }
    };

    Answer Send(std::string_view path, const Json& body, const std::string& ticket) {
        // Every request names the same peer, so anything counted by address is counted for all the
        // accounts together. That is why the backends that answer requests here get such a high
        // addressRate and addressBurst.
        http::Request request{.method = "POST", .path = "/" + std::string(path), .body = body.Dump(), .peer = "::1"};
        request.headers.emplace_back("Authorization", "Bearer " + ticket);
        const http::Response response = backend->Handle(request);
        Json parsed;
        // A body that is not JSON leaves the default value in parsed, so a test fails on its own
        // expectation about the status or a member and not on an exception from this helper.
        try {
            parsed = Json::Parse(response.body);
        } catch (const std::exception&) {
        }
        return {response.status, parsed};
    }

    // Logs in with an empty ticket, as there is no account yet, and files the account id under the
    // new ticket; Holdings depends on that entry. Checks with EXPECT, since an ASSERT of
    // GoogleTest can only stand in a function that returns void.
    std::string Guest(std::string_view device) {
        const Answer answer =
            Send("Client/LoginWithAndroidDeviceID",
                 Json(Json::Object{{"AndroidDeviceId", std::string(device)}, {"CreateAccount", true}}), "");
        EXPECT_EQ(answer.status, 200) << answer.body.Dump();
        const std::string ticket = answer.body["SessionTicket"].AsString();
        accounts[ticket] = answer.body["AccountId"].AsInt();
        return ticket;
    }

    // Goes through the admin route and not the database, so the grant also queues notifications,
    // which a test has to drain before it checks those of a later step. The adjustment may be
    // negative to take something away.
    void Give(const std::string& ticket, std::string_view resource, std::string_view type, int adjustment) {
        const Answer answer = Send("Client/Admin/AddResources",
                                   Json(Json::Object{{"AdminAPIToken", std::string(kAdminToken)},
                                                     {"ResourceId", std::string(resource)},
                                                     {"Type", std::string(type)},
                                                     {"Adjustment", adjustment}}),
                                   ticket);
        ASSERT_EQ(answer.status, 200) << answer.body.Dump();
    }

    /// Everything the player holds, by id, read from the database beside the backend.
    std::map<std::string, std::int64_t> Holdings(const std::string& ticket) {
        std::map<std::string, std::int64_t> held;
        // Opens a connection of its own for each call, so what it reads is what the backend has
        // committed, not what it may hold in memory. A ticket that did not come from Guest makes
        // at() throw.
        Database database(Backend::DatabaseFile(folder));
        database.Query("SELECT resource_id, quantity FROM resources WHERE account_id = ?", {accounts.at(ticket)},
                       [&](const Database::Row& row) { held[row.Text(0)] = row.Int(1); });
        return held;
    }

    /// The resource notifications queued since the last call, as id to adjustment.
    std::vector<std::pair<std::string, std::int64_t>> Notified(const std::string& ticket) {
        std::vector<std::pair<std::string, std::int64_t>> seen;
        // The ping carries the last id seen by this ticket, which operator[] starts at 0, so the
        // reply brings only what came after it.
        const Answer answer = Send("Client/Ping", Json(Json::Object{{"NotificationId", acknowledged[ticket]}}), ticket);
        // A reply without a list counts as no notifications, which is what the checks for an empty
        // result rely on.
        if (!answer.body["Notifications"].isArray()) return seen;
        for (const Json& notification : answer.body["Notifications"].items()) {
            // Moves on before the type is looked at, so notifications of other kinds are
            // acknowledged too and do not come back with the next call.
            acknowledged[ticket] = notification["NotificationId"].AsInt();
            if (notification["Type"].AsString() != "ResourceUpdate") continue;
            seen.emplace_back(notification["Data"]["ResourceId"].AsString(),
                              notification["Data"]["Adjustment"].AsInt());
        }
        return seen;
    }

    /// A receipt that the store stand-in signed, and the purchase token inside it.
    std::pair<Json, std::string> Buy(const std::string& ticket, std::string_view product) {
        // The receipt is JSON within JSON: Payload is a string that holds an object, whose json
        // member is again a string that holds the purchase with its token. Hence the two further
        // parses below. Nothing is granted here; that takes Validate with the token.
        const Answer answer =
            Send("Store/Google/Purchase", Json(Json::Object{{"productId", std::string(product)}}), ticket);
        EXPECT_EQ(answer.status, 200) << answer.body.Dump();
        const Json payload = Json::Parse(answer.body["Payload"].AsString());
        const Json purchase = Json::Parse(payload["json"].AsString());
        return {answer.body, purchase["purchaseToken"].AsString()};
    }

    Answer Validate(const std::string& ticket, std::string_view product, const std::string& token) {
        return Send("Client/Billing/Google",
                    Json(Json::Object{{"productId", std::string(product)}, {"purchaseToken", token}}), ticket);
    }

    // Must stay declared before backend, which reads it while being initialised. The process id
    // keeps test processes that run side by side apart, and the removal clears what an earlier
    // process with the same id may have left.
    const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / fmt::format("economy_test_{}", getpid());
        fs::remove_all(made);
        return made;
    }();
    // The clock stands still, so a limit that refills by it gains nothing during a test, and
    // counts of accepted requests come out exact.
    std::unique_ptr<Backend> backend = std::make_unique<Backend>(
        BackendOptions{.dataFolder = folder,
                       .adminToken = std::string(kAdminToken),
                       .configuration = ShippedConfiguration(engine::assets::ShippedFolder() / "resources"),
                       .now = [] { return 1'800'000'000; },
                       .addressRate = 1e6,
                       .addressBurst = 1e6});
    // Account id by ticket, filled by Guest.
    std::map<std::string, std::int64_t> accounts;
    std::string a, b;
    // Id of the last notification seen, by ticket; Notified reads it and moves it on.
    std::map<std::string, std::int64_t> acknowledged;
};

TEST_F(EconomyTest, PurchasesUpgradesAndClaimsChangeResourcesAndSayHow) {
    Give(a, "Zelts", "Currency", 20000);
    Give(a, "GearComponent", "Progression", 100);
    Give(a, "PlayerLevel", "Progression", 3);
    // Drains the notifications of the three grants, so that each check below sees only what the
    // step before it caused.
    Notified(a);

    // A gear offer of the designer's gear shop, then a character of the currency shop.
    EXPECT_EQ(Send("Client/Shop/Buy", Json(Json::Object{{"PackageName", "Zelts_FalconTalon"}}), a).status, 200);
    // ElementsAre also fixes the order: the price is reported before the gear.
    EXPECT_THAT(Notified(a), testing::ElementsAre(testing::Pair("Zelts", -1500), testing::Pair("Gear_FalconTalon", 1)));

    EXPECT_EQ(Send("Client/Gear/Upgrade", Json(Json::Object{{"ResourceId", "Gear_FalconTalon"}}), a).status, 200);
    // A gear's quantity is its level, so the upgrade shows as one more of the gear beside the two
    // costs. The order of the three is left open here.
    EXPECT_THAT(Notified(a),
                testing::UnorderedElementsAre(testing::Pair("Zelts", -300), testing::Pair("GearComponent", -40),
                                              testing::Pair("Gear_FalconTalon", 1)));

    // The reward of level 2 is that gear, which is held already and so not granted again; then that of level 3.
    EXPECT_EQ(Send("Client/Progression/Claim", Json(Json::Object{}), a).status, 200);
    // The claim is counted although its reward was withheld; without that count the next claim
    // would meet the reward of level 2 again and never get to level 3.
    EXPECT_THAT(Notified(a), testing::ElementsAre(testing::Pair("ExpRewardClaimCount", 1)));
    EXPECT_EQ(Send("Client/Progression/Claim", Json(Json::Object{}), a).status, 200);
    EXPECT_THAT(Notified(a), testing::ElementsAre(testing::Pair("CharacterUnlockItem_Serel", 1),
                                                  testing::Pair("ExpRewardClaimCount", 1)));
    // Level 3 allows two claims, for levels 2 and 3, so a third has no level left to pay for.
    EXPECT_EQ(Send("Client/Progression/Claim", Json(Json::Object{}), a).code(), 40016);
    const auto held = Holdings(a);
    EXPECT_EQ(held.at("Zelts"), 20000 - 1500 - 300);
    EXPECT_EQ(held.at("Gear_FalconTalon"), 2);
    EXPECT_EQ(held.at("ExpRewardClaimCount"), 2);
    // This backend has no starting resources, so the second account holds nothing unless a change
    // made for the first one lands on it.
    EXPECT_THAT(Holdings(b), testing::IsEmpty());
}

TEST_F(EconomyTest, TheConfigurationServedLeavesOutTheGearOffersThatTheHostSells) {
    const Answer served = Send("Client/Config", Json(Json::Object{}), a);
    ASSERT_EQ(served.status, 200);
    std::vector<std::string> members;
    for (const auto& member : served.body.members()) members.push_back(member.key);
    // Compares the names in their order, so a member that is added, dropped or moved in the served
    // configuration fails here.
    EXPECT_THAT(members,
                testing::ElementsAre("GearUpgradeCost", "ProgressionRewards", "NormalShop", "InAppPurchaseShop"));
    EXPECT_TRUE(served.body["NormalShop"].Find("Premium_Zelts1"));
    EXPECT_FALSE(served.body["NormalShop"].Find("Zelts_FalconTalon"));
}

TEST_F(EconomyTest, AStoreOrderIsGrantedOnceToTheAccountThatBoughtIt) {
    // The token is only proof of an order so far; the 50 GoldZelts arrive with the first Validate
    // below.
    const auto [receipt, token] = Buy(a, "com.northwick.kestrelfall.premium1");
    EXPECT_EQ(receipt["Store"].AsString(), "GooglePlay");
    EXPECT_THAT(receipt["TransactionID"].AsString(), testing::StartsWith("GPA."));
    EXPECT_EQ(Validate(a, "com.northwick.kestrelfall.premium1", token).status, 200);
    EXPECT_THAT(Notified(a), testing::ElementsAre(testing::Pair("GoldZelts", 50)));
    // Sent again because its reply was lost: answered as before, and granted no more.
    EXPECT_EQ(Validate(a, "com.northwick.kestrelfall.premium1", token).status, 200);
    EXPECT_THAT(Notified(a), testing::IsEmpty());
    // Had the repeated token granted again, this would be 100.
    EXPECT_EQ(Holdings(a).at("GoldZelts"), 50);
}

TEST_F(EconomyTest, ANewAccountCanBuyAGearItsComponentsAndAGoldExchangeAndNoMore) {
    // The old backend must be gone before the next one opens the same folder. Assigning alone
    // would not do that, since make_unique builds the new backend before the old one is released.
    backend.reset();
    backend = std::make_unique<Backend>(BackendOptions{
        .dataFolder = folder,
        .configuration = ShippedConfiguration(engine::assets::ShippedFolder() / "resources"),
        .startingResources =
            StartingResources(engine::assets::ShippedFolder().parent_path() / "hosting/new_account.json"),
        .addressRate = 1e6,
        .addressBurst = 1e6});
    const std::string player = Guest("device-new");
    // Compares the whole map, so a starting resource beyond these two fails as well.
    EXPECT_EQ(Holdings(player), (std::map<std::string, std::int64_t>{{"GoldZelts", 20}, {"Zelts", 3000}}));
    // Zelts run from 3000 to 1500 after the gear, to 500 after the components and to 2500 after
    // the gold exchange, which adds 2000. The upgrade then takes 300 and needs both the gear and
    // the components bought here.
    for (const char* package : {"Zelts_FalconTalon", "Zelts_GearComponent", "Premium_Zelts1"})
        EXPECT_EQ(Send("Client/Shop/Buy", Json(Json::Object{{"PackageName", package}}), player).status, 200) << package;
    EXPECT_EQ(Send("Client/Gear/Upgrade", Json(Json::Object{{"ResourceId", "Gear_FalconTalon"}}), player).status, 200);
    // The 2200 Zelts that remain do not pay for this one, and the total checked below shows that
    // the refused purchase took nothing.
    EXPECT_EQ(Send("Client/Shop/Buy", Json(Json::Object{{"PackageName", "Hero_Kovi"}}), player).code(), 40012);
    EXPECT_EQ(Holdings(player).at("Zelts"), 3000 - 1500 - 1000 + 2000 - 300);
}

TEST_F(EconomyTest, ExperienceStoredAsARunningTotalIsBroughtOverToTheLevels) {
    // Level starts on the shipped curve: 2 at 100, 3 at 250, 4 at 450.
    const struct {
        std::int64_t total, level, expectedLevel, expectedExp;
    } cases[] = {{90, 0, 1, 90}, {120, 2, 2, 20}, {460, 3, 4, 10}, {120, 5, 5, 0}};
    // The fixture's backend has already made a database with all its tables, so both are cleared
    // away to start from an older state.
    backend.reset();
    fs::remove_all(folder);
    // The database is opened here before any backend runs, so the folder has to be made by hand.
    fs::create_directories(folder);
    {
        // What an older host left: the resources alone, from before the other areas' tables were made.
        Database database(Backend::DatabaseFile(folder));
        ResourceStore::Migrate(database);
        // The index in the table doubles as the account id. The total 460 lies 10 past the start
        // of level 4, so a stored level 3 is raised to 4 with 10 left. The total 120 reaches only
        // level 2, so a stored level 5 is kept and its experience starts at 0.
        for (std::int64_t account = 0; account < std::ssize(cases); ++account) {
            database.Execute("INSERT INTO resources VALUES (?, 'PlayerExp', 6, ?)", {account, cases[account].total});
            // A level of 0 in the table stands for an account without a level row.
            if (cases[account].level > 0)
                database.Execute("INSERT INTO resources VALUES (?, 'PlayerLevel', 6, ?)",
                                 {account, cases[account].level});
        }
    }
    const auto start = [&] {
        backend = std::make_unique<Backend>(
            BackendOptions{.dataFolder = folder,
                           .configuration = ShippedConfiguration(engine::assets::ShippedFolder() / "resources")});
    };
    // A second start finds nothing more to bring over.
    for (int started = 0; started < 2; ++started) {
        start();
        // Closed at once, so that the checks read what the start itself left in the file.
        backend.reset();
        Database database(Backend::DatabaseFile(folder));
        for (std::int64_t account = 0; account < std::ssize(cases); ++account) {
            const auto quantity = [&](const char* id) {
                return database.QueryInt("SELECT quantity FROM resources WHERE account_id = ? AND resource_id = ?",
                                         {account, std::string_view(id)});
            };
            // A missing row counts as level 1, so the first account passes whether or not the
            // start wrote one for it.
            EXPECT_EQ(quantity("PlayerLevel").value_or(1), cases[account].expectedLevel) << account;
            // No default here: the experience row must exist, even for the account whose
            // experience ends at 0. On the second start, the 20 left to the second account must
            // not be taken for a total again, which would put it below the start of level 2.
            EXPECT_EQ(quantity("PlayerExp"), cases[account].expectedExp) << account;
        }
    }
}

TEST_F(EconomyTest, ALevelRewardComesWithTheLevelThatTheExperienceWithinItReaches) {
    // 220 reach level 2 with 120 into it; a level lowered by one leaves those 120 past level 1's step of 100, which
    // counts as level 2, as the client counts it.
    Give(a, "PlayerExp", "Progression", 220);
    // Takes the stored level from 2 back to 1 and leaves the 120 experience alone.
    Give(a, "PlayerLevel", "Progression", -1);
    EXPECT_EQ(Holdings(a).at("PlayerLevel"), 1);
    // Level 1 takes 100 of the 120, which makes level 2 with 20 left. The step from level 2 to 3
    // is 250 - 100 = 150, so the first claim is paid and the second refused.
    EXPECT_EQ(Send("Client/Progression/Claim", Json(Json::Object{}), a).status, 200);
    EXPECT_EQ(Send("Client/Progression/Claim", Json(Json::Object{}), a).code(), 40016);
}

TEST_F(EconomyTest, AMailGivesNoSecondCopyOfWhatIsHeldOnce) {
    Give(a, "Gear_FalconTalon", "Gear", 2);
    Give(a, "CharacterUnlockItem_Serel", "Hero", 1);
    std::int64_t mailId = 0;
    {
        // The mail is written beside the running backend through a second connection, which the
        // block closes before the claim is sent.
        Database database(Backend::DatabaseFile(folder));
        // The list mixes two things already held with a gear not yet held and a currency, so that
        // one claim has to skip the first two and still grant the others.
        mailId = Mailbox::Send(database, accounts.at(a), "Gifts", "",
                               Json::Parse(R"([{"ResourceId":"Gear_FalconTalon","Type":"Gear","Adjustment":1},
                                               {"ResourceId":"CharacterUnlockItem_Serel","Type":"Hero","Adjustment":1},
                                               {"ResourceId":"Gear_StormCoil","Type":"Gear","Adjustment":1},
                                               {"ResourceId":"Zelts","Type":"Currency","Adjustment":100}])"),
                               1'800'000'000);
    }
    EXPECT_EQ(Send("Client/Mailbox/Claim", Json(Json::Object{{"MailboxId", mailId}}), a).status, 200);
    const auto held = Holdings(a);
    // Adding the mailed copy to the quantity would make 3, which is an upgrade that nobody paid
    // for.
    EXPECT_EQ(held.at("Gear_FalconTalon"), 2) << "a gear's level stays as it was";
    EXPECT_EQ(held.at("CharacterUnlockItem_Serel"), 1);
    EXPECT_EQ(held.at("Gear_StormCoil"), 1);
    EXPECT_EQ(held.at("Zelts"), 100);
}

TEST(StartingResourcesTest, AListThatANewAccountCouldNotHoldIsRefusedWhenLoaded) {
    const support::TemporaryFolder folder;
    const fs::path file = folder.path() / "new_account.json";
    // Writes the list into the file and loads it again, so each case passes through the parsing as
    // a shipped file does. The doubled braces are fmt's way to write a single one.
    const auto load = [&](std::string_view resources) {
        engine::storage::WriteFile(file, fmt::format(R"({{"Resources": {}}})", resources));
        return StartingResources(file);
    };
    // The first amount is 2 to the power of 32, which would turn into 0 if it were cut to 32 bits,
    // so it has to be refused as written. In the second case each entry fits by itself and only
    // the sum of 4000000000 is too large, so the limit has to be checked on totals.
    const struct {
        std::string_view resources;
        std::string_view refusal;
    } refused[] = {
        {R"([{"ResourceId":"Zelts","Type":"Currency","Adjustment":4294967296}])", "is no rule"},
        {R"([{"ResourceId":"Zelts","Type":"Currency","Adjustment":2000000000},
             {"ResourceId":"Zelts","Type":"Currency","Adjustment":2000000000}])",
         "a new account would start with 4000000000 Zelts, and a resource holds 0 to 2147483647"},
        {R"([{"ResourceId":"Zelts","Type":"Currency","Adjustment":-5}])", "would start with -5 Zelts"},
    };
    for (const auto& [resources, refusal] : refused)
        EXPECT_THAT([&] { load(resources); }, testing::ThrowsMessage<engine::DataError>(testing::HasSubstr(refusal)))
            << resources;
    // The counterpart to the refusals: 2000000000 + 147483647 is exactly 2147483647, the most a
    // resource holds. Both entries for the same id stay in the list, hence the size of 2.
    EXPECT_EQ(load(R"([{"ResourceId":"Zelts","Type":"Currency","Adjustment":2000000000},
                       {"ResourceId":"Zelts","Type":"Currency","Adjustment":147483647}])")
                  .items()
                  .size(),
              2u);
}

TEST_F(EconomyTest, WhatMakesNoSenseIsRefusedAndChangesNothing) {
    Give(a, "Zelts", "Currency", 2000);
    Give(a, "Gear_StormCoil", "Gear", 5);
    // Leaves 2000 - 1500 = 500 Zelts and the gear at level 1, on which several cases below depend.
    EXPECT_EQ(Send("Client/Shop/Buy", Json(Json::Object{{"PackageName", "Zelts_FalconTalon"}}), a).status, 200);
    const auto [receipt, token] = Buy(a, "com.northwick.kestrelfall.premium2");
    const auto [otherReceipt, othersToken] = Buy(b, "com.northwick.kestrelfall.premium2");
    std::string altered = token;
    // Flips one bit of a character before the dot, while the length and the part after the dot
    // stay as they were.
    altered[altered.find('.') - 2] ^= 1;  // Another order in the same signature.
    const std::string resigned = token.substr(0, token.find('.') + 1) + othersToken.substr(othersToken.find('.') + 1);
    // Taken after all the setup, together with the draining of the queue, so that any difference
    // at the end comes from a case below.
    const auto before = Holdings(a);
    Notified(a);

    // Each case is meant to fail for one reason only. The unpaid upgrade, for example, costs 300
    // Zelts and 40 GearComponent: the 500 Zelts would cover it, but no components are held. The
    // token for another account is a valid one, sent under the wrong ticket.
    const struct {
        const char* what;
        std::string path;
        Json body;
        int code;
    } cases[] = {
        {"not sold", "Client/Shop/Buy", Json(Json::Object{{"PackageName", "Zelts_Moon"}}), 40008},
        {"held at its last level", "Client/Shop/Buy", Json(Json::Object{{"PackageName", "Zelts_StormCoil"}}), 40019},
        {"owned already", "Client/Shop/Buy", Json(Json::Object{{"PackageName", "Zelts_FalconTalon"}}), 40019},
        {"cannot afford", "Client/Shop/Buy", Json(Json::Object{{"PackageName", "Zelts_IronbarkPlate"}}), 40012},
        {"gear not held", "Client/Gear/Upgrade", Json(Json::Object{{"ResourceId", "Gear_SunDial"}}), 40008},
        {"last level", "Client/Gear/Upgrade", Json(Json::Object{{"ResourceId", "Gear_StormCoil"}}), 40017},
        {"upgrade unpaid", "Client/Gear/Upgrade", Json(Json::Object{{"ResourceId", "Gear_FalconTalon"}}), 40012},
        {"level not reached", "Client/Progression/Claim", Json(Json::Object{}), 40016},
        {"forged", "Client/Billing/Google",
         Json(Json::Object{{"productId", "com.northwick.kestrelfall.premium2"}, {"purchaseToken", "e30.AAAA"}}), 40020},
        {"altered", "Client/Billing/Google",
         Json(Json::Object{{"productId", "com.northwick.kestrelfall.premium2"}, {"purchaseToken", altered}}), 40020},
        {"re-signed", "Client/Billing/Google",
         Json(Json::Object{{"productId", "com.northwick.kestrelfall.premium2"}, {"purchaseToken", resigned}}), 40020},
        {"another product", "Client/Billing/Google",
         Json(Json::Object{{"productId", "com.northwick.kestrelfall.premium7"}, {"purchaseToken", token}}), 40020},
        {"another account", "Client/Billing/Google",
         Json(Json::Object{{"productId", "com.northwick.kestrelfall.premium2"}, {"purchaseToken", othersToken}}),
         40020},
        {"another store", "Client/Billing/Apple", Json(Json::Object{{"receiptData", token}}), 40020},
        {"unknown product", "Store/Google/Purchase", Json(Json::Object{{"productId", "com.other.gems"}}), 40008},
        {"no token", "Client/Admin/AddResources",
         Json(Json::Object{{"AdminAPIToken", ""}, {"ResourceId", "Zelts"}, {"Type", "Currency"}, {"Adjustment", 9}}),
         40300},
    };
    for (const auto& each : cases) {
        const Answer answer = Send(each.path, each.body, a);
        EXPECT_EQ(answer.code(), each.code) << each.what << ": " << answer.body.Dump();
        // The code sits in the body, so the status is checked apart from it: a refusal must not
        // arrive as a success.
        EXPECT_GE(answer.status, 400) << each.what;
        EXPECT_TRUE(answer.body["errorName"].isString()) << each.what;
    }
    // Checked once after all the cases; a single grant or charge in any of them would show up in
    // the map or in the queue.
    EXPECT_EQ(Holdings(a), before);
    EXPECT_THAT(Notified(a), testing::IsEmpty());
}

TEST_F(EconomyTest, ThePlatformServicesKeepEventsRegistrationsAndActivations) {
    for (const char* name : {"MatchmakingSuccess", "GameMatchResult"})
        EXPECT_EQ(Send("Services/Analytics/Event",
                       Json(Json::Object{{"EventName", name}, {"Parameters", Json(Json::Object{{"mode", "3v3"}})}}), a)
                      .status,
                  200);
    // Refused, and so without a line of its own: the file still has only two line ends below.
    EXPECT_EQ(Send("Services/Analytics/Event", Json(Json::Object{{"EventName", ""}}), a).code(), 40001);
    const std::string events = engine::storage::ReadFile(folder / "analytics" / "events.jsonl");
    // The file holds one JSON object per line, so the first event is the text up to the first line
    // end.
    const Json first = Json::Parse(events.substr(0, events.find('\n')));
    EXPECT_EQ(first["event"].AsString(), "MatchmakingSuccess");
    EXPECT_EQ(first["account"].AsInt(), accounts.at(a));
    EXPECT_EQ(first["parameters"]["mode"].AsString(), "3v3");
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 2);

    const std::string token = "push-token-that-nobody-may-read";
    EXPECT_EQ(Send("Services/Push/Register", Json(Json::Object{{"Token", token}}), a).status, 200);
    Database database(Backend::DatabaseFile(folder));
    database.Query("SELECT token_digest FROM push_registrations", {},
                   [&](const Database::Row& row) { EXPECT_NE(row.Text(0), token); });
    // The check in the query above runs once per row and would pass on an empty table; this count
    // makes sure that there was a row to look at.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM push_registrations"), 1);

    // Each call counts one more activation for the account, so two equal requests get different
    // answers.
    EXPECT_EQ(Send("Services/Social/Activate", Json(Json::Object{}), a).body["Activations"].AsInt(), 1);
    EXPECT_EQ(Send("Services/Social/Activate", Json(Json::Object{}), a).body["Activations"].AsInt(), 2);
}

TEST_F(EconomyTest, AnEventIsAnsweredAsKeptOnlyOnceItIsWholeInTheFile) {
    const auto send = [&](int index) {
        return Send(
            "Services/Analytics/Event",
            Json(Json::Object{{"EventName", "MatchmakingFailed"},
                              {"Parameters", Json(Json::Object{{"message", fmt::format("attempt {}", index)}})}}),
            a);
    };
    ASSERT_EQ(send(0).status, 200);
    const fs::path file = folder / "analytics" / "events.jsonl";
    // A disk that takes a few bytes more and then no more, as a full one does.
    rlimit before{};
    // Kept so that the limit can be put back. Only the soft limit is lowered below, which a
    // process may raise again up to its hard limit.
    getrlimit(RLIMIT_FSIZE, &before);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the backend can answer.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    // Twenty bytes are fewer than one event line takes, so a write can begin but not finish, which
    // is the case that could leave half a line behind.
    full.rlim_cur = fs::file_size(file) + 20;
    setrlimit(RLIMIT_FSIZE, &full);
    // Starts at 1 for the event accepted above. From here on it counts the answers that promised
    // to keep an event, to be compared with the lines in the file.
    int kept = 1;
    for (int index = 1; index <= 20; ++index) {  // Within what one ticket may send in a burst.
        const Answer answer = send(index);
        kept += answer.status == 200;
        EXPECT_EQ(answer.status, 507) << index;
    }
    // The limit holds for every file this process writes, so it is lifted before anything else is
    // written.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    // A line that an earlier run tore off goes too.
    std::ofstream(file, std::ios::app) << R"({"time":1,"acc)";
    // This event must land on a line of its own, so the torn text appended just above has to be
    // removed first and not merely continued.
    kept += send(31).status == 200;

    const std::string events = engine::storage::ReadFile(file);
    const std::vector<std::string_view> lines = engine::text::Split(events, '\n');
    // Two events and the empty piece that Split gives after the last line end. A leftover of a
    // refused event or of the torn line would add a piece or break the parsing below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines.back().empty());
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(Json::Parse(lines[0])["parameters"]["message"].AsString(), "attempt 0");
    EXPECT_EQ(Json::Parse(lines[1])["parameters"]["message"].AsString(), "attempt 31");
}

TEST_F(EconomyTest, AnEventCarriesAFewShortScalarsAndEachAccountSendsAShareOfThem) {
    const auto send = [&](Json parameters, const std::string& ticket) {
        return Send("Services/Analytics/Event",
                    Json(Json::Object{{"EventName", "GameMatchResult"}, {"Parameters", std::move(parameters)}}),
                    ticket);
    };
    Json::Object many;
    for (int index = 0; index < 17; ++index) many.push_back({fmt::format("p{}", index), Json("x")});
    // The same parameters without the last one, so the accepted and the refused case differ by a
    // single parameter.
    const Json::Object most(many.begin(), many.end() - 1);
    // A null is fine both as a value and in place of all the parameters, while an object or a list
    // as a value is refused. Code 0 marks the accepted cases.
    const struct {
        const char* what;
        Json parameters;
        int code;
    } cases[] = {
        {"scalars", Json(Json::Object{{"mode", "3v3"}, {"kills", 4}, {"won", true}, {"party", Json()}}), 0},
        {"sixteen", Json(most), 0},
        {"none", Json(), 0},
        {"seventeen", Json(many), 40001},
        {"nested", Json(Json::Object{{"mode", Json(Json::Object{{"a", "b"}})}}), 40001},
        {"list", Json(Json::Object{{"mode", Json(Json::Array{Json("a")})}}), 40001},
        {"long text", Json(Json::Object{{"message", std::string(513, 'x')}}), 40001},
        {"long name", Json(Json::Object{{std::string(65, 'k'), "x"}}), 40001},
        {"not an object", Json("text"), 40001},
    };
    int kept = 0;
    for (const auto& each : cases) {
        const Answer answer = send(each.parameters, a);
        EXPECT_EQ(answer.code(), each.code) << each.what;
        kept += answer.status == 200;
    }
    const std::string events = engine::storage::ReadFile(folder / "analytics" / "events.jsonl");
    // Only the first account has sent events up to here, so the lines in the file must match its
    // accepted answers one for one.
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), kept);

    // A burst of events from one account, and then no more until its share refills; another's are still kept.
    const Json small(Json::Object{{"mode", "3v3"}});
    // Uses the second account, whose share is still untouched. The bound of 100 ends the loop even
    // if no limit applies, and the comparison below then fails instead of the test running on.
    int taken = 0;
    while (taken < 100 && send(small, b).status == 200) ++taken;
    EXPECT_EQ(taken, int(PlatformServices::kEventBurst));
    EXPECT_EQ(send(small, b).code(), 42900);
    EXPECT_EQ(send(small, a).status, 200);
}

TEST_F(EconomyTest, AFullEventFileIsSetAsideInWholeLinesOrTheEventIsRefused) {
    const fs::path file = folder / "analytics" / "events.jsonl";
    const fs::path former = folder / "analytics" / "events.1.jsonl";
    const auto send = [&] {
        return Send("Services/Analytics/Event", Json(Json::Object{{"EventName", "MatchmakingSuccess"}}), a);
    };
    // A file at its bound (of holes, so that it costs no disk) whose last line a killed run left torn.
    const auto fill = [&](std::string_view tail) {
        // No event has been sent yet when this first runs, so the folder may not exist.
        fs::create_directories(file.parent_path());
        {
            // Makes the file or empties it, since resize_file needs one that exists. Starting from
            // nothing also keeps earlier events out of the filled part.
            std::ofstream(file, std::ios::trunc) << "";
        }
        fs::resize_file(file, PlatformServices::kMaxEventFileBytes);
        // Appended behind the resized part, so the file ends up past its bound by the length of
        // the tail.
        std::ofstream(file, std::ios::app) << tail;
    };
    // The line end closes the long first line, and what follows is the start of a record that
    // never got finished.
    fill("\n{\"time\":1,\"acc");
    ASSERT_EQ(send().status, 200);
    // The bound plus one byte: the filler and its line end were set aside, and the torn record was
    // dropped.
    EXPECT_EQ(fs::file_size(former), PlatformServices::kMaxEventFileBytes + 1);
    EXPECT_EQ(engine::storage::ReadFile(file).back(), '\n');

    // Where the full file cannot be set aside, the event is refused rather than the file left to grow.
    fs::remove(former);
    // A file cannot be renamed onto a directory, and with something inside, this one cannot simply
    // be deleted to make room either.
    fs::create_directories(former / "in-the-way");
    fill("\n");
    const Answer refused = send();
    EXPECT_EQ(refused.status, 507) << refused.body.Dump();
    // The filler and its line end alone, so the refused event left no bytes behind.
    EXPECT_EQ(fs::file_size(file), PlatformServices::kMaxEventFileBytes + 1);
}

}  // namespace
}  // namespace kestrelfall::backend

namespace kestrelfall {
namespace {

/// Every resource id that a rule of the served economy names.
void CollectIds(const engine::Json& json, std::set<std::string>& ids) {
    if (json.isObject()) {
        // Notes the id and still goes on into the members, so an entry that names a resource and
        // also contains others yields them all. The set drops repeats, and any other kind of value
        // ends the descent.
        if (const engine::Json* id = json.Find("ResourceId"); id && id->isString()) ids.insert(id->AsString());
        for (const auto& [key, value] : json.members()) CollectIds(value, ids);
    } else if (json.isArray()) {
        for (const engine::Json& value : json.items()) CollectIds(value, ids);
    }
}

TEST(OneSource, EveryResourceOfTheEconomyHasItsLocalTwinAndBack) {
    support::TestWorld world;
    const PlayerResourcesGameDataMap* map = PlayerResourcesGameDataLinker::playerResourcesGameDataMap();
    ASSERT_TRUE(map);
    for (const PlayerResourcesGameDataMapEntry& entry : map->entries) {
        SCOPED_TRACE(entry.resourceId);
        // Compares addresses and not contents: if two entries shared an id, the lookup could
        // return only one of them and the check would fail for the other.
        EXPECT_EQ(PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(entry.resourceId), &entry);
        // The type decides what the associated id has to resolve to: the name of an enum value, or
        // an item definition that loads.
        switch (entry.associatedType) {
            case PlayerResourceMappingType::Currency:
                EXPECT_TRUE(engine::ParseEnum<CurrencyType>(entry.associatedId));
                break;
            case PlayerResourceMappingType::Item:
                EXPECT_TRUE(InventoryResources::LoadItemDefinition(entry.associatedId));
                break;
            case PlayerResourceMappingType::Equipment:
                // Stricter than for a plain item: the definition has to load as equipment.
                EXPECT_TRUE(InventoryResources::LoadItemDefinition<EquipmentDefinition>(entry.associatedId));
                break;
            case PlayerResourceMappingType::GameMatchCount:
                EXPECT_TRUE(engine::ParseEnum<GameMatchResultState>(entry.associatedId));
                break;
            // The remaining kinds are checked by the resource id itself, which must be the name of
            // a mapping type.
            default: EXPECT_TRUE(engine::ParseEnum<PlayerResourceMappingType>(entry.resourceId)) << "named by its kind";
        }
        // Entries without an associated id have nothing to be looked up by. For the others the way
        // back must lead to this very entry, so an associated id cannot be shared either.
        if (!entry.associatedId.empty())
            EXPECT_EQ(PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(entry.associatedId), &entry);
    }
    // What the host sells, grants and charges is all on the map...
    std::set<std::string> served;
    CollectIds(engine::Json::Parse(backend::ShippedConfiguration(engine::assets::ShippedFolder() / "resources")),
               served);
    // Guards the loop below, which would pass without checking anything if no ids were collected.
    EXPECT_GT(served.size(), 10u);
    for (const std::string& id : served)
        EXPECT_TRUE(PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(id)) << id;
    // ...and so is everything that a player can own.
    for (const ItemType type : {ItemType::Equipment, ItemType::KeyItem, ItemType::Material})
        for (const ItemDefinition* definition : InventoryResources::LoadItemDefinitionsOfType(type))
            EXPECT_TRUE(PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(definition->id))
                << definition->id;
}

}  // namespace
}  // namespace kestrelfall
