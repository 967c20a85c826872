/*
 * Runs the client's transactions against a real host in a process of its own, and against their
 * offline counterparts, and compares what the local data, the save file and the backend then hold.
 * The fixture starts the host, reads the backend's address from its output and hands it to clients
 * through On(). StartOnline() or StartOffline() sets up a world on a device folder, and Run()
 * carries a transaction to its end by stepping that world. Snapshot() and Looks() turn the local
 * data into text, so that two states compare as strings. Two tests fork clients, have them killed
 * and check what the next start finds.
 */
#include <gmock/gmock.h>

#include <fmt/core.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <regex>
#include <thread>

#include "backend/platform/iap_manager.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/config.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/transactions/equip_transactions.h"
#include "backend/transactions/gear_transactions.h"
#include "backend/transactions/offline_transactions.h"
#include "backend/transactions/profile_transactions.h"
#include "backend/transactions/server_data_preloading_controller.h"
#include "backend/transactions/server_transactions.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/playerdata/level_progression.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "engine/core/json.h"
#include "engine/scene/node.h"
#include "engine/storage/files.h"
#include "support/online_match.h"
#include "support/process.h"
#include "support/test_world.h"
#include "support/wait.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

// Configured() gives it to the host and On() to the client, so both sides hold the same one.
constexpr std::string_view kAdminToken = "economyAdminToken0123456789abcXY";

/// What the menus show of the local data: wallet, inventory with levels, claims, experience and a loadout.
std::string Snapshot() {
    GameData& data = *GameDataManager::gameData();
    PlayerResourcesData& owned = data.playerResources();
    // A map, so the lines come sorted by key and the text does not depend on the order in which
    // items were added.
    std::map<std::string, std::string> lines;
    for (const CurrencyType type : {CurrencyType::StandardCurrency, CurrencyType::PremiumCurrency})
        lines[std::string(engine::EnumName(type))] = std::to_string(owned.currencies().GetCurrency(type).value());
    for (const auto& entry : owned.inventory().entries()) {
        // Only equipment has a level: one piece of gear at level 2 reads "x1 L2", a stack of 200
        // components "x200".
        const auto* equipment = dynamic_cast<const EquipmentEntry*>(entry->item.get());
        lines[entry->item->id] =
            fmt::format("x{}{}", entry->quantity(), equipment ? fmt::format(" L{}", equipment->level) : "");
    }
    lines["claimed"] = std::to_string(owned.claimedExpRewardCount());
    lines["exp"] = std::to_string(data.playerProgression().playerExp());
    const auto skin = owned.GetCharacterSkins("Kovi").equipments();
    // No slot at all and an empty slot both read as "-".
    lines["Kovi skin"] = skin.empty() || !skin[0] ? "-" : skin[0]->id;
    std::string text;
    for (const auto& [key, value] : lines) text += key + "=" + value + "\n";
    return text;
}

// Looks a product up by its id. A missing id fails the test; a product that exists but is no Entry
// comes back as null without a failure of its own.
template <class Entry>
std::shared_ptr<const Entry> Product(const ShopResources::Catalog& catalog, std::string_view id) {
    for (const auto& product : catalog->products)
        if (product->id == id) return std::dynamic_pointer_cast<const Entry>(product);
    ADD_FAILURE() << "no product " << id;
    return nullptr;
}

// Null both when the item is not held and when it is held but is not equipment.
std::shared_ptr<EquipmentEntry> Held(std::string_view id) {
    const auto held = GameDataManager::gameData()->playerResources().inventory().GetItemById(id);
    return held ? std::dynamic_pointer_cast<EquipmentEntry>(held->item) : nullptr;
}

/// The client, signed in to a real host or playing offline.
class EconomyTest : public testing::Test {
protected:
    // Blocks until the host has printed its backend's address. That is not known before, because
    // the host is started with port 0 and the system picks a free one. Uses EXPECT, since ASSERT
    // cannot be used in a constructor.
    EconomyTest() {
        std::smatch found;
        const std::string line = host.WaitForLine("Backend at").value_or("");
        EXPECT_TRUE(std::regex_search(line, found, std::regex(R"(Backend at (\S+))"))) << line;
        backendUrl = found[1];
    }

    // A device is its data folder: clients started on the same folder share the save file, and one
    // on a new folder starts afresh.
    engine::Options On(const support::TemporaryFolder& device) {
        engine::Options options;
        options.dataFolder = device.path();
        options.settings = {"VorqConfig.DevelopmentUrl=" + backendUrl,
                            "VorqConfig.AdminAPIToken=" + std::string(kAdminToken)};
        return options;
    }

    /// Starts the client on the device, signs in and preloads, as its start-up does.
    void StartOnline() {
        // A world that exists is restarted; one not yet made, or reset by a test, is built anew.
        if (world) {
            world->Restart(On(device));
        } else {
            world.emplace(On(device));
        }
        world->Add<GameDataManager>();
        manager = &world->Add<VorqManager>();
        world->Step();
        bool isSignedIn = false;
        // Only a successful login sets the flag, so one that fails shows up as a wait in
        // StepUntil() that runs out.
        Authentication::Login([&](const LoginResponse&) { isSignedIn = true; }, {});
        StepUntil([&] { return isSignedIn; });
        auto& preload = world->Add<ServerDataPreloadingController>();
        preload.Start(preload.StartProcessing());
        StepUntil([&] { return preload.state() == ServerDataPreloadingController::State::Successful; });
    }

    /// Starts the client on the device with no backend, as a player offline.
    void StartOffline(const support::TemporaryFolder& offlineDevice) {
        // Restart() needs a world, so a test has to call StartOnline() first. VorqManager is not
        // added, and the assertion makes sure that none is left over from the online run.
        world->Restart(On(offlineDevice));
        world->Add<GameDataManager>();
        world->Step();
        ASSERT_FALSE(VorqManager::registered());
    }

    /// The host allows a ticket ten calls a second: a player never buys six things in one.
    void Pause() {
        // Steps the world while it waits instead of sleeping, so the client keeps running as it
        // would between a player's clicks.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        StepUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    // ASSERT_TRUE leaves this method only: after a wait that ran out the test has failed, but the
    // caller goes on.
    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(support::WaitFor(condition, [&] { world->Step(); }));
    }

    /// Runs it to its end; answers its state events.
    std::vector<Transaction::State> Run(const std::shared_ptr<Transaction>& transaction) {
        std::vector<Transaction::State> states;
        transaction->StateChangedEvent.Add([&](Transaction::State state) { states.push_back(state); });
        bool isDone = false;
        // Success and failure both end the wait, so it is the collected states that tell which it
        // was. Callers compare the whole list or take its last entry.
        world->Add<engine::Component>().Start(
            TransactionHelper::ProcessTransaction(transaction, [&] { isDone = true; }, [&] { isDone = true; }));
        StepUntil([&] { return isDone; });
        return states;
    }

    // After the transaction has succeeded, the manager's own count still has to catch up. The
    // comparison is >= because an account may start with some of the resource: Zelts end at the
    // starting quantity plus the grant.
    void Grant(std::string id, PlayerResourceType type, int adjustment) {
        const auto grant = std::make_shared<ServerTransaction_AddResource>(id, type, adjustment);
        EXPECT_EQ(Run(grant).back(), Transaction::State::Successful);
        StepUntil([&] { return manager->GetPlayerResourceQuantity(id) >= adjustment; });
    }

    /// A restart that keeps nothing of the local data still finds the looks at the host.
    void ExpectLooksAfterARestartWithoutTheSaveFile(const std::string& worn);

    /// The host's settings, written before it starts: it reads them once, at its start.
    static const support::TemporaryFolder& Configured(const support::TemporaryFolder& folder) {
        engine::storage::WriteFile(folder.path() / "settings.json",
                                   fmt::format(R"({{"AdminAPIToken": "{}"}})", kAdminToken));
        // Handed back so that the call can stand inside the host's argument list, which is what
        // gets the file written before the process starts.
        return folder;
    }

    // Declared before the host: the folder has to exist when the host's arguments are built, and
    // it outlives the host's process object.
    support::TemporaryFolder hostData, device;
    support::Process host{{support::ProgramPath("kestrelfall-host").string(), "--data-dir",
                           Configured(hostData).path().string(), "--directory", "127.0.0.1:0", "--backend",
                           "127.0.0.1:0", "--storage", "127.0.0.1:0"}};
    std::string backendUrl;
    /// Made when first needed, so that a test can fork its clients before.
    std::optional<support::TestWorld> world;
    // Belongs to the world as StartOnline() last set it up, so it is of no use after a reset or
    // after StartOffline().
    VorqManager* manager = nullptr;
};

TEST_F(EconomyTest, EveryTransactionGivesTheSameLocalDataOnlineAndOffline) {
    using State = Transaction::State;
    // Each side is a function that makes the transaction, called only when the step's turn comes:
    // the offline upgrade needs Held() to find the gear that the step before it has bought.
    struct Step {
        const char* what;
        std::function<std::shared_ptr<Transaction>()> online, offline;
        // False for a step that changes only what is worn, after which the save file is not
        // compared.
        bool changesResources = true;
    };
    // Kept as functions too, since no world is up yet at this point; they are called when the
    // offline steps run.
    const auto gears = ShopResources::ShopProductCatalog_Gears;
    const auto characters = ShopResources::ShopProductCatalog_Characters;
    const auto materials = ShopResources::ShopProductCatalog_Materials;
    const std::vector<Step> steps = {
        {"buy a character",
         [] { return std::make_shared<ServerTransaction_ShopPurchase>("Hero_Kovi", "CharacterUnlockItem_Kovi"); },
         [&] {
             return std::make_shared<FakeTransaction_PurchaseItem>(
                 Product<ShopProductEntry_Item>(characters(), "Hero_Kovi"));
         }},
        {"buy gear",
         [] { return std::make_shared<ServerTransaction_ShopPurchase>("Zelts_FalconTalon", "Gear_FalconTalon"); },
         [&] {
             return std::make_shared<FakeTransaction_PurchaseItem>(
                 Product<ShopProductEntry_Item>(gears(), "Zelts_FalconTalon"));
         }},
        {"upgrade gear", [] { return std::make_shared<ServerTransaction_UpgradeGear>("Gear_FalconTalon"); },
         [] { return std::make_shared<FakeTransaction_UpgradeEquipment>(Held("Gear_FalconTalon")); }},
        {"exchange a material",
         [] { return std::make_shared<ServerTransaction_ShopPurchase>("GearComponent_MemoryCore", "MemoryCore"); },
         [&] {
             return std::make_shared<FakeTransaction_ExchangeItem>(
                 Product<ShopProductEntry_ItemExchange>(materials(), "GearComponent_MemoryCore"));
         }},
        {"claim a level reward", [] { return std::make_shared<ServerTransaction_ClaimProgressionRewards>(); },
         [] {
             return std::make_shared<FakeTransaction_ClaimExpReward>(RewardResources::expRewardTable()->expRewards[0]);
         }},
        {"equip a skin", [] { return std::make_shared<ServerTransaction_EquipSkin>("Kovi", "Skin_Kovi_Ember"); },
         [] { return std::make_shared<FakeTransaction_EquipSkin>("Kovi", "Skin_Kovi_Ember"); }, false},
    };

    // Online: the backend holds the money, and the preload brings it.
    StartOnline();
    // The grants cover what the steps need: money and components to spend, a level with a reward
    // to claim, and the skin to equip.
    Grant("Zelts", PlayerResourceType::Currency, 30000);
    Grant("GearComponent", PlayerResourceType::Progression, 200);
    Grant("PlayerLevel", PlayerResourceType::Progression, 3);
    Grant("Skin_Kovi_Ember", PlayerResourceType::HeroCostume, 1);
    Pause();
    // Taken after the grants have arrived. The offline run has to begin from exactly this text.
    const std::string start = Snapshot();
    std::vector<std::string> online;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Pause();
        const auto states = Run(step.online());
        EXPECT_THAT(states, testing::ElementsAre(State::Processing, State::Successful));
        online.push_back(Snapshot());
        if (!step.changesResources) continue;
        // What the backend confirmed is in the save file too.
        GameDataManager::Load();
        // Load() has just replaced the local data with the file's, so a change that was not saved
        // would show here as a difference.
        EXPECT_EQ(Snapshot(), online.back());
    }
    world->log.TakeErrors();

    // Offline, from the same start, on a device of its own.
    support::TemporaryFolder offlineDevice;
    StartOffline(offlineDevice);
    // No host grants anything offline, so the same holdings are put in by hand. Online the level
    // was granted as a resource; here it follows from experience, hence the amount that level 3
    // needs.
    GameData& data = *GameDataManager::gameData();
    data.playerResources()
        .currencies()
        .GetCurrency(CurrencyType::StandardCurrency)
        .setValue(30000 + support::StartingQuantity("Zelts"));
    data.playerResources()
        .currencies()
        .GetCurrency(CurrencyType::PremiumCurrency)
        .setValue(support::StartingQuantity("GoldZelts"));
    data.playerResources().inventory().AddItem(std::make_shared<ItemEntry>("GearComponent"), 200);
    data.playerResources().inventory().AddItem(std::make_shared<EquipmentEntry>("Skin_Kovi_Ember"), 1);
    data.playerProgression().SetExp(PlayerProgressionResources::levelCurve().GetExpToLevel(3));
    // Stops here if the starts differ, since the later comparisons would then fail for that reason
    // alone.
    ASSERT_EQ(Snapshot(), start);
    for (std::size_t index = 0; index < steps.size(); ++index) {
        SCOPED_TRACE(steps[index].what);
        EXPECT_THAT(Run(steps[index].offline()), testing::ElementsAre(State::Processing, State::Successful));
        // Compared after each step and not just at the end, so that the failure names the step
        // where the two ways first part.
        EXPECT_EQ(Snapshot(), online[index]);
    }
}

/// What the menus show of a player's looks: Tovo's skin, victory pose and gear in slot 3, name and icon.
std::string Looks() {
    GameData& data = *GameDataManager::gameData();
    // An empty slot gives null, which reads as "-" below.
    const auto gear = data.playerResources().GetCharacterGears("Tovo").GetEquipment(3);
    return fmt::format("skin={} pose={} gear={} name={} icon={}",
                       GameDataExtensions::GetEquippedCharacterSkinId("Tovo", false),
                       GameDataExtensions::GetEquippedCharacterPoseId("Tovo", EntityPoseType::Victory, false),
                       gear ? gear->id : "-", data.playerProfile().playerName(), data.playerProfile().profileIconId());
}

void EconomyTest::ExpectLooksAfterARestartWithoutTheSaveFile(const std::string& worn) {
    world->log.TakeErrors();
    // The client has to be gone before its save file is, as a running one could write it again.
    // With the world reset, StartOnline() builds a new one that can have the looks from the host
    // alone.
    world.reset();
    // Fails if there was no file, in which case the test would prove nothing about losing it.
    EXPECT_TRUE(std::filesystem::remove(device.path() / "GameData.dat"));
    StartOnline();
    EXPECT_EQ(Looks(), worn);
    world->log.TakeErrors();
}

TEST_F(EconomyTest, EachChangeOfLooksSurvivesARestartOnlineAndOffline) {
    using State = Transaction::State;
    // Online: signed in through the SDK as the client's start-up does, with what it wears granted by the host.
    StartOnline();
    Grant("Skin_Tovo_Autumn", PlayerResourceType::HeroCostume, 1);
    Grant("Pose_Tovo_Victory", PlayerResourceType::HeroPose, 1);
    Grant("Gear_SunDial", PlayerResourceType::Gear, 1);
    const std::vector<std::function<std::shared_ptr<Transaction>()>> online = {
        [] { return std::make_shared<ServerTransaction_EquipSkin>("Tovo", "Skin_Tovo_Autumn"); },
        [] { return std::make_shared<ServerTransaction_EquipPose>("Tovo", "Pose_Tovo_Victory"); },
        [] { return std::make_shared<ServerTransaction_EquipGear>("Tovo", Held("Gear_SunDial"), 3); },
        [] { return std::make_shared<ServerTransaction_UpdatePlayerName>("Restarted"); },
        [] { return std::make_shared<ServerTransaction_UpdatePlayerProfileIcon>("Kovi"); },
    };
    for (const auto& make : online) {
        Pause();
        EXPECT_THAT(Run(make()), testing::ElementsAre(State::Processing, State::Successful));
    }
    const std::string worn = Looks();
    EXPECT_EQ(worn, "skin=Skin_Tovo_Autumn pose=Pose_Tovo_Victory gear=Gear_SunDial name=Restarted icon=Kovi");
    ExpectLooksAfterARestartWithoutTheSaveFile(worn);

    // Offline, on a device of its own, the save file keeps what its transactions change: names and icons change only
    // at the host.
    support::TemporaryFolder offlineDevice;
    StartOffline(offlineDevice);
    Inventory& inventory = GameDataManager::gameData()->playerResources().inventory();
    for (const char* id : {"Skin_Tovo_Autumn", "Pose_Tovo_Victory", "Gear_SunDial"})
        inventory.AddItem(std::make_shared<EquipmentEntry>(id), 1);
    // These are made all at once, unlike the online ones. Held() already finds the gear, which was
    // added to the inventory just above.
    const std::vector<std::shared_ptr<Transaction>> offline = {
        std::make_shared<FakeTransaction_EquipSkin>("Tovo", "Skin_Tovo_Autumn"),
        std::make_shared<FakeTransaction_EquipPose>("Tovo", "Pose_Tovo_Victory"),
        std::make_shared<FakeTransaction_EquipGear>("Tovo", Held("Gear_SunDial"), 3),
    };
    for (const auto& transaction : offline)
        EXPECT_THAT(Run(transaction), testing::ElementsAre(State::Processing, State::Successful));
    // Only the beginning is compared with a given text, since no offline transaction sets the name
    // or the icon. The whole text then has to survive the restart.
    const std::string kept = Looks();
    EXPECT_THAT(kept, testing::StartsWith("skin=Skin_Tovo_Autumn pose=Pose_Tovo_Victory gear=Gear_SunDial "));
    // The same folder again, so what Looks() finds now comes from the save file.
    StartOffline(offlineDevice);
    EXPECT_EQ(Looks(), kept);
}

TEST_F(EconomyTest, AClientKilledAnywhereLeavesNothingChargedWithoutItsGoodsOrGrantedTwice) {
    constexpr int kZelts = 30000, kComponents = 1000;
    {
        // Sets the account up once and then closes this client. The clients forked below each
        // start a world of their own on the same device, and so work on the same account.
        StartOnline();
        Grant("Zelts", PlayerResourceType::Currency, kZelts);
        Grant("GearComponent", PlayerResourceType::Progression, kComponents);
        Grant("PlayerLevel", PlayerResourceType::Progression, 3);
        world->log.TakeErrors();
        world.reset();
    }
    // The seed is constant, so the delays before the kills are the same in each run of the test.
    // What the client is doing at that moment still varies with its speed.
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The client: buys gear offers, upgrades them once and claims level rewards, in a random order, until it is
            // killed. The level-2 reward is the one gear that it never buys.
            StartOnline();
            // Seeded with the round, so the clients choose differently from one another but the
            // same again when the test is repeated.
            std::mt19937 choose(round);
            std::vector<std::string> offers;
            for (const auto& product : ShopResources::ShopProductCatalog_Gears()->products)
                if (product->id != "Zelts_FalconTalon") offers.push_back(product->id);
            for (;;) {
                Pause();
                const std::string& offer = offers[choose() % offers.size()];
                // Finds the gear that an offer sells by what follows the first underscore:
                // Zelts_FalconTalon, for instance, would give Gear_FalconTalon.
                const std::string gear = "Gear_" + offer.substr(offer.find('_') + 1);
                // The outcome is not looked at. An offer may come up again after it was bought,
                // and a refused request is as good a moment to be killed in as one that succeeds.
                switch (choose() % 3) {
                    case 0: Run(std::make_shared<ServerTransaction_ShopPurchase>(offer, gear)); break;
                    // Upgrades from level 1 only, so gear stops at level 2, which is checked at
                    // the end.
                    case 1:
                        if (const auto held = Held(gear); held && held->level == 1)
                            Run(std::make_shared<ServerTransaction_UpgradeGear>(gear));
                        break;
                    default: Run(std::make_shared<ServerTransaction_ClaimProgressionRewards>());
                }
            }
        }
        // Gives 800 to 3299 ms, so the kills fall at different points of the start-up and the
        // transactions.
        std::this_thread::sleep_for(std::chrono::milliseconds(800 + random() % 2500));
        // SIGKILL cannot be caught, so the client gets no chance to finish or save anything.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the client is gone before the next one opens the same save file.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the client ended by itself, with " << status;
    }

    // The next start: what the save file holds the backend has confirmed, and the preload brings it all.
    // The killed clients spent the account's allowance of requests, which the preload needs again at once.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // GameDataManager alone, with no backend: this shows the save file as the last client left it,
    // before StartOnline() and its preload bring it up to date.
    world.emplace(On(device));
    world->Add<GameDataManager>();
    world->Step();
    std::map<std::string, int> saved;
    for (const auto& entry : GameDataManager::gameData()->playerResources().inventory().entries())
        if (const auto* gear = dynamic_cast<const EquipmentEntry*>(entry->item.get())) saved[gear->id] = gear->level;
    StartOnline();
    std::map<std::string, int> backend;
    for (const ResourceEntry& resource : *manager->playerResources()) backend[resource.ResourceId] = resource.Quantity;
    // The file may lag behind the backend but must not be ahead of it. Gear that the backend does
    // not list counts as level 0 there.
    for (const auto& [id, level] : saved) EXPECT_LE(level, backend[id]) << id;

    // Adds up what the holdings must have cost, to be set against the balances below.
    int spent = 0, components = 0;
    for (const auto& product : ShopResources::ShopProductCatalog_Gears()->products) {
        const std::string gear = "Gear_" + product->id.substr(product->id.find('_') + 1);
        // For gear the backend's quantity is its level, and 0 means that it is not owned.
        const int level = backend[gear];
        const auto local = Held(gear);
        EXPECT_EQ(local ? local->level : 0, level) << gear;
        if (level <= 0) continue;
        // The gear of this offer came from a level reward, so nothing was paid for it.
        if (product->id != "Zelts_FalconTalon") spent += product->price->value();
        EXPECT_LE(level, 2) << gear << " was upgraded once at most";
        const auto* definition = InventoryResources::LoadItemDefinition<EquipmentDefinition>(gear);
        // Goes through the levels already left behind: gear at level 2 adds the one price of going
        // from 1 to 2, gear at level 1 adds nothing more.
        for (int from = 1; from < level; ++from) {
            spent += definition->GetUpgradeInfo(from)->cost->value();
            components += definition->GetUpgradeInfo(from)->requiredItems.at(0).quantity;
        }
    }
    // Level 3 allows two rewards, first Gear_FalconTalon and then CharacterUnlockItem_Serel. Each
    // must be held exactly when its claim is counted, so a counted claim without its goods fails,
    // and so do goods without a claim.
    const int claimed = backend["ExpRewardClaimCount"];
    EXPECT_LE(claimed, 2);
    EXPECT_EQ(backend["Gear_FalconTalon"] > 0, claimed >= 1);
    EXPECT_EQ(backend["CharacterUnlockItem_Serel"] > 0, claimed >= 2);
    // The balance is checked in both directions: a charge without goods leaves less than this sum,
    // goods without a charge leave more.
    EXPECT_EQ(backend["Zelts"], support::StartingQuantity("Zelts") + kZelts - spent);
    // No starting quantity is added here, as the components come from the grant alone.
    EXPECT_EQ(backend["GearComponent"], kComponents - components);
    PlayerResourcesData& owned = GameDataManager::gameData()->playerResources();
    // The preload has to have brought the local data to the backend's figures.
    EXPECT_EQ(owned.currencies().GetCurrency(CurrencyType::StandardCurrency).value(), backend["Zelts"]);
    EXPECT_EQ(owned.inventory().GetQuantityById("GearComponent"), backend["GearComponent"]);
    EXPECT_EQ(owned.claimedExpRewardCount(), claimed);
    EXPECT_GT(spent, 0) << "the clients bought something before they were killed";
    world->log.TakeErrors();
}

/// The client's store: the catalogue's products, bought in the game's own box, checked and granted by the host.
TEST_F(EconomyTest, ExperienceGrantedOutsideAMatchRaisesTheLevelWhoseRewardIsThenClaimed) {
    using State = Transaction::State;
    StartOnline();
    // The first level takes 100: 120 reach level 2 with 20 into it, which the menus show as 120 in all.
    EXPECT_EQ(
        Run(std::make_shared<ServerTransaction_AddResource>("PlayerExp", PlayerResourceType::Progression, 120)).back(),
        State::Successful);
    // The manager's experience counts within the level and the local data's from the very start,
    // so 20 here and 120 below stand for the same progress.
    StepUntil([&] { return manager->GetPlayerResourceQuantity("PlayerLevel") == 2; });
    StepUntil([&] { return manager->GetPlayerResourceQuantity("PlayerExp") == 20; });
    const LevelProgressionInfo shown = GameDataManager::gameData()->playerProgression().GetLevelProgressionInfo();
    EXPECT_EQ(shown.level(), 2);
    EXPECT_EQ(shown.exp(), 120);
    EXPECT_EQ(shown.expProgressEnd(), 250);
    Pause();
    EXPECT_THAT(Run(std::make_shared<ServerTransaction_ClaimProgressionRewards>()),
                testing::ElementsAre(State::Processing, State::Successful));
    EXPECT_EQ(GameDataManager::gameData()->playerResources().claimedExpRewardCount(), 1);
    world->log.TakeErrors();
}

TEST_F(EconomyTest, ARefusedChangeOfLooksIsTakenBackAndTheNextOneGoesThrough) {
    using State = Transaction::State;
    StartOnline();
    Grant("Pose_Tovo_Victory", PlayerResourceType::HeroPose, 1);
    // A skin that the local data holds but the backend never granted is refused there, and not sent again with the
    // next change.
    GameDataManager::gameData()->playerResources().inventory().AddItem(
        std::make_shared<EquipmentEntry>("Skin_Tovo_Autumn"), 1);
    // The refusal has to undo the local change as well, which shows below as an empty skin.
    EXPECT_EQ(Run(std::make_shared<ServerTransaction_EquipSkin>("Tovo", "Skin_Tovo_Autumn")).back(), State::Failed);
    Pause();
    EXPECT_THAT(Run(std::make_shared<ServerTransaction_EquipPose>("Tovo", "Pose_Tovo_Victory")),
                testing::ElementsAre(State::Processing, State::Successful));
    const std::string worn = Looks();
    EXPECT_THAT(worn, testing::StartsWith("skin= pose=Pose_Tovo_Victory "));
    // Starts again without the save file, so the empty skin must be what the host holds too, not
    // just what this client shows.
    ExpectLooksAfterARestartWithoutTheSaveFile(worn);
}

class StoreTest : public EconomyTest {
protected:
    // Signs in first, since the receipts that the store sends are checked by the backend. The
    // reference belongs to the world just started, so a test fetches it again after each start.
    IAPManager& StartStore() {
        StartOnline();
        auto& store = *world->Spawn("Core/IAPManager").Get<IAPManager>();
        store.Initialize();
        return store;
    }

    int GoldZelts() {
        return GameDataManager::gameData()
            ->playerResources()
            .currencies()
            .GetCurrency(CurrencyType::PremiumCurrency)
            .value();
    }

    /// Answers the store's confirmation with Yes.
    void Confirm(std::string_view expected) {
        // Waits for the box to open and answers it through its own event, without a click. Title
        // and content are joined by a bar so that one comparison covers both. The box is looked up
        // once, so it has to exist by the time Confirm() is called.
        MessageBox_Standard* box = MessageBox_Standard::instance();
        StepUntil([&] { return box && box->viewState() != ViewState::Closed; });
        EXPECT_EQ(box->title() + "|" + box->content(), expected);
        box->RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Yes);
        box->CloseImmediately();
    }

    // Holds the purchases that are not settled yet. It lies on the device, so it outlives a killed
    // client.
    static std::filesystem::path PendingFile(const support::TemporaryFolder& device) {
        return device.path() / StandInStore::PendingFileName;
    }
};

TEST_F(StoreTest, APurchaseFromTheCatalogueIsConfirmedCheckedAndGrantedOnce) {
    IAPManager& store = StartStore();
    const StoreProduct* relief = store.GetProductMeta("com.northwick.kestrelfall.premium1");
    ASSERT_TRUE(relief);
    EXPECT_EQ(relief->localizedPriceString, "US$0.99");
    store.Purchase("com.northwick.kestrelfall.premium1");
    Confirm("Confirm Purchase|Buy Relief Pack for US$0.99?");
    StepUntil([&] { return !store.TransactionReviews().empty(); });
    ASSERT_EQ(store.TransactionReviews().size(), 1u);
    EXPECT_EQ(store.TransactionReviews()[0].PurchaseStatus, TransactionStatus::SUCCESS);
    EXPECT_EQ(store.TransactionReviews()[0].ShortProductId(), "premium1");
    // The pack brings 50 on top of what an account starts with. The balance is waited for
    // separately, as the review may be there before it.
    StepUntil([&] { return GoldZelts() == support::StartingQuantity("GoldZelts") + 50; });
    EXPECT_EQ(store.pendingCount(), 0u);
    // A settled purchase has to leave the file, or the next start would send its receipt again.
    EXPECT_THAT(engine::storage::ReadFile(PendingFile(device)), testing::HasSubstr(R"("pending":[])"));
    // GPA. is how a transaction id begins, as in the forged receipt of the next test; such ids
    // must not get into the log.
    for (const std::string& line : world->log.lines()) EXPECT_THAT(line, testing::Not(testing::HasSubstr("GPA.")));
    world->log.TakeErrors();
}

TEST_F(StoreTest, AForgedReceiptIsRefusedAndForgotten) {
    // The payload is itself JSON kept as text, and the json inside it is text once more, hence the
    // second layer of escaping.
    const std::string forged =
        engine::Json(
            engine::Json::Object{
                {"Store", "GooglePlay"},
                {"TransactionID", "GPA.0000"},
                {"Payload",
                 R"({"json":"{\"productId\":\"com.northwick.kestrelfall.premium2\",\"purchaseToken\":\"e30.AAAA\"}","signature":"x"})"}})
            .Dump();
    // Written before the client starts, so the store finds it as a purchase left over from an
    // earlier run and sends it off without anyone buying.
    engine::storage::WriteFile(
        PendingFile(device),
        engine::Json(engine::Json::Object{
                         {"pending", engine::Json::Array{engine::Json(engine::Json::Object{
                                         {"productId", "com.northwick.kestrelfall.premium2"}, {"receipt", forged}})}}})
            .Dump());
    IAPManager& store = StartStore();
    StepUntil([&] { return !store.TransactionReviews().empty(); });
    ASSERT_EQ(store.TransactionReviews().size(), 1u);
    EXPECT_EQ(store.TransactionReviews()[0].PurchaseStatus, TransactionStatus::FAILED);
    // A refused receipt is dropped just as a settled one is, so it does not come back at each
    // start.
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_THAT(engine::storage::ReadFile(PendingFile(device)), testing::HasSubstr(R"("pending":[])"));
    EXPECT_EQ(GoldZelts(), support::StartingQuantity("GoldZelts"));
    world->log.TakeErrors();
}

TEST_F(StoreTest, APurchaseOfAKilledClientCompletesAtTheNextStartAndIsGrantedOnce) {
    // Killed the moment the store hands the bought product over, before the backend hears of it; or once the backend
    // has granted it, before the client has read the reply, so that the receipt goes to the backend twice.
    int bought = support::StartingQuantity("GoldZelts");
    // Each text is part of a line that the client logs at the moment in question, the first before
    // the backend knows of the purchase and the second after it has granted it.
    for (const char* killedAt : {"Processing Purchase", "Validated Receipt Success"}) {
        SCOPED_TRACE(killedAt);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Kills the client from within, while it logs that line, which hits the moment exactly
            // where a timed kill from outside could not. It is set up before the store starts, so
            // that it hears the start-up as well.
            engine::log::Listener killer([&](engine::log::Level, std::string_view line) {
                if (line.find(killedAt) != std::string_view::npos) raise(SIGKILL);
            });
            IAPManager& store = StartStore();
            store.Purchase("com.northwick.kestrelfall.premium3");
            Confirm("Confirm Purchase|Buy Victory Pack for US$2.99?");
            for (;;) world->Step();
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Whichever moment it was, the receipt must still be on the device, as the next start has
        // nothing else to go by.
        EXPECT_THAT(engine::storage::ReadFile(PendingFile(device)), testing::HasSubstr("premium3"));

        // The killed client spent part of the account's allowance of requests, which the preload needs again
        // at once.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        IAPManager& store = StartStore();
        // Purchase() is not called here, so the review must come from the pending receipt. In the
        // second round the backend has already granted that one and must still answer with
        // success.
        StepUntil([&] { return !store.TransactionReviews().empty(); });
        ASSERT_EQ(store.TransactionReviews().size(), 1u);
        EXPECT_EQ(store.TransactionReviews()[0].PurchaseStatus, TransactionStatus::SUCCESS);
        // The pack brings 188 in each round, so the balance is 188 above the start after the first
        // and 376 after the second, provided that no receipt counts twice.
        bought += 188;
        StepUntil([&] { return GoldZelts() == bought; });
        // Gives a second grant time to arrive before the balance is read again.
        Pause();
        EXPECT_EQ(GoldZelts(), bought) << "granted once";
        EXPECT_THAT(engine::storage::ReadFile(PendingFile(device)), testing::HasSubstr(R"("pending":[])"));
        world->log.TakeErrors();
        std::this_thread::sleep_for(std::chrono::seconds(2));  // And so did this start, before the next.
    }
}

}  // namespace
}  // namespace kestrelfall
