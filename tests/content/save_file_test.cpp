/*
 * Checks the save file from both ends: the classes and members written, the graph read back, and
 * what remains after damage, a killed process, a missing target or a write that fails. FillData
 * puts known values into the player data and saves them; most tests then alter GameData.dat on the
 * disk and go through GameDataManager::Load or Save. The log tells the cases apart: damaged
 * contents give a warning, a file that cannot be opened or written gives an error. Several tests
 * use real file locks, signals and process limits, which must be undone before the test ends.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <csignal>
#include <fstream>
#include <random>

#include "content/resources/reward_entry.h"
#include "engine/storage/files.h"
#include "framework/services/data_serializer.h"
#include "framework/services/serialization/nrbf_stream.h"
#include "player_data_fixture.h"

namespace kestrelfall {
namespace {

namespace fs = std::filesystem;
using engine::storage::ReadFile;
using engine::storage::WriteFile;

class SaveFileTest : public PlayerDataTest {
protected:
    /// Uses every class of the format.
    void FillData() {
        data().playerProfile().SetPlayerName("Wren");
        data().playerStatistics().gameMatchRecord().SetMatchCount(7, GameMatchResultState::Lose);
        data().playerProgression().SetExp(321);
        data().charactersData().SetPlayerCharacter("Gorm");
        zelts().setValue(99);
        resources().GetCharacterGears("Gorm").TryEquip(Give("Gear_SunDial"), 3);
        resources().GetCharacterSkins("Gorm").TryEquip(Give("Skin_Gorm_Magma"), 0);
        resources().GetCharacterPoses("Gorm").TryEquip(std::make_shared<EquipmentEntry>("Pose_Gorm_Victory"));
        // One reward of each class, so that the layouts of RewardEntry, RewardEntry_Currency and
        // RewardEntry_Item all occur in the file.
        Give<LootBoxEntry>("MemoryCore", 5)->rewards = {
            std::make_shared<RewardEntry>(RewardType::PlayerExp, 1),
            std::make_shared<RewardEntry_Currency>(CurrencyType::PremiumCurrency, 2),
            std::make_shared<RewardEntry_Item>(std::make_shared<ItemEntry>("GearComponent"), 3)};
        GameDataManager::Save();
    }

    // The base class is constructed before this initializer runs, so world already exists here.
    const fs::path file = world.dataFolder() / "GameData.dat";
};

TEST_F(SaveFileTest, WritesEachClassWithItsMembersInOrder) {
    FillData();
    const std::string bytes = ReadFile(file);
    nrbf::Budget budget(bytes.size());
    std::map<std::string, std::string> written;
    for (const auto& [id, object] : nrbf::Stream::Parse(bytes, budget).objects) {
        if (!object.layout) continue;
        // Starts afresh for each object, so a class with several instances ends up with one member
        // list and not a chain of repeats.
        std::string& members = written[std::string(object.layout->name)] = "";
        for (const auto& member : object.layout->members) (members += members.empty() ? "" : " ") += member.name;
    }

    // The order counts as much as the names. Members of the derived class come before inherited
    // ones, as level does before id, and an inherited field whose name is already taken carries
    // its class as a prefix, as in EquipmentSet+_equipments.
    const std::pair<const char*, const char*> format[] = {
        {"GameData",
         "_totalPlayTime _playerProfile _playerStatistics _playerProgression _playerResources _charactersData"},
        {"PlayerProfileData", "_playerName _profileIconId"},
        {"PlayerStatisticsData", "_gameMatchRecord"},
        {"PlayerGameMatchRecord", "_matchCount_Win _matchCount_Lose _matchCount_Draw"},
        {"PlayerProgressionData", "_playerExp"},
        {"PlayerCharactersData", "_selectedCharacterId"},
        {"PlayerResourcesData",
         "_currencies _inventory _sharedEquipmentSets _characterSkinSlotsTable _characterGearSlotsTable "
         "_characterPoseSetTable _claimedExpRewardCount"},
        {"CurrencyCollection", "_entries _entryLookup"},
        {"CurrencyEntry", "_currencyType _value"},
        {"Inventory", "_entries _entryLookup"},
        {"InventoryEntry", "_item _quantity"},
        {"ItemEntry", "id inventoryInstanceId"},
        {"EquipmentEntry", "level id inventoryInstanceId"},
        {"LootBoxEntry", "rewards id inventoryInstanceId"},
        {"RewardEntry", "rewardType quantity"},
        {"RewardEntry_Item", "item rewardType quantity"},
        {"RewardEntry_Currency", "currencyType rewardType quantity"},
        {"EquipmentSet", "_equipments"},
        {"EntityPoseSet", "entityId _equipments EntityEquipmentSet+_equipments EquipmentSet+_equipments"},
        {"EntityEquipmentSlots", "entityId capacity _equipments EquipmentSlots+_equipments"},
        {"EntityGearSlots",
         "gearSlotCategories entityId capacity _equipments EntityEquipmentSlots+_equipments "
         "EquipmentSlots+_equipments"},
    };
    // A class that was not written reads as an empty string here and fails under its name.
    for (const auto& [name, members] : format) EXPECT_EQ(written[name], members) << name;
}

TEST_F(SaveFileTest, ReadsBackTheSameGraph) {
    FillData();
    const std::string saved = ReadFile(file);
    GameDataManager::Load();

    // Reading a loadout links it to the inventory anew, so the proof of sharing is that it is written the same again.
    GameDataManager::Save();
    EXPECT_EQ(ReadFile(file), saved);
    const auto owned = inventory().GetItemById("Gear_SunDial")->item;
    // If the slot had received its own copy, the count would be 2 and the pointers compared below
    // would differ.
    EXPECT_EQ(owned.use_count(), 3) << "the inventory, the slot and this test";
    EXPECT_EQ(resources().GetCharacterGears("Gorm").GetEquipment(3), owned);

    // InventoryEntry stores only its item and quantity, so its link to the inventory's event has
    // to be made again on loading. One change must raise the event exactly once.
    int updates = 0;
    inventory().InventoryUpdatedEvent.Add([&] { ++updates; });
    inventory().GetItemById("MemoryCore")->setQuantity(1);
    EXPECT_EQ(updates, 1);
}

TEST_F(SaveFileTest, QuittingSavesTheDataAndThePlayTime) {
    data().playerProfile().SetPlayerName("Wren");
    world.Run(2.0f);
    // Nothing here calls Save: the restart itself has to write the file, which the newly added
    // manager then reads.
    world.Restart();
    world.Add<GameDataManager>();
    EXPECT_EQ(data().playerProfile().playerName(), "Wren");
    EXPECT_NEAR(data().totalPlayTime(), 2.0f, 0.1f);

    // Data without play time is turned down and the current data stays. With 60 seconds on it, the
    // very same object becomes the current data, not a copy.
    const auto external = std::make_shared<GameData>();
    GameDataManager::LoadExternalGameData(external);
    EXPECT_NE(&data(), external.get());
    external->SetTotalPlayTime(60.0f);
    GameDataManager::LoadExternalGameData(external);
    EXPECT_EQ(&data(), external.get());
}

TEST_F(SaveFileTest, EachDamagedFileIsKeptUnderItsOwnNameAndForTheUserAlone) {
    FillData();
    const std::string good = ReadFile(file);
    // A well-formed stream whose root is an ItemEntry, so it can be refused only for its class.
    const std::vector<char> foreign = *DataSerializer::SerializeBinaryData(ItemEntry("MemoryCore"));
    const std::string damaged[] = {good.substr(0, good.size() / 2), std::string(),
                                   std::string(foreign.begin(), foreign.end())};
    for (int copy = 1; copy <= 7; ++copy) {
        // copy % 3 runs 1, 2, 0, 1, 2, 0, 1: the empty file comes three times, the foreign and the
        // halved one twice each.
        const std::string& bad = damaged[copy % 3];
        // Without a name set beforehand, the check that the name is gone after Load would prove
        // nothing.
        data().playerProfile().SetPlayerName("Wren");
        WriteFile(file, bad, engine::storage::Readers::Everyone);  // As another program may have left it.
        GameDataManager::Load();

        const std::vector<std::string> warnings = world.log.TakeWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], testing::StartsWith("Failed to load data at " + file.string() + ": Cannot read"));
        EXPECT_THAT(world.log.TakeErrors(), testing::IsEmpty());
        EXPECT_FALSE(data().playerProfile().IsPlayerNameSet());
        const fs::path kept = world.dataFolder() / fmt::format("GameData.dat.damaged-{}", copy);
        EXPECT_EQ(ReadFile(kept), bad);
        EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        // A loadable file stands in the old place again, so the next Load does not meet the same
        // damage.
        EXPECT_TRUE(DataSerializer::DeserializeBinaryData<GameData>(file));
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(world.dataFolder())) {
        if (entry.path().filename().string().starts_with("GameData.dat.damaged")) {
            kept.push_back(entry.path().filename().string());
        }
    }
    // Of seven damaged files the five latest remain. Numbers go on rising and are not reused, and
    // the directory lists entries in no fixed order.
    EXPECT_THAT(kept, testing::UnorderedElementsAre("GameData.dat.damaged-3", "GameData.dat.damaged-4",
                                                    "GameData.dat.damaged-5", "GameData.dat.damaged-6",
                                                    "GameData.dat.damaged-7"));
}

TEST_F(SaveFileTest, TheNextStartRemovesWhatKilledSavesLeftButNotAWriteUnderWay) {
    FillData();
    const fs::path killed = world.dataFolder() / "GameData.dat.new-a1b2c3";
    const fs::path underWay = world.dataFolder() / "GameData.dat.new-d4e5f6";
    const fs::path another = world.dataFolder() / "Other.dat.new-g7h8i9";
    for (const fs::path& path : {killed, underWay, another}) std::ofstream(path) << "part of a save";
    // flock belongs to the open file description, so this descriptor conflicts with one opened
    // elsewhere in the same process. It must stay open until the checks are done, because closing
    // it releases the lock.
    const int writer = open(underWay.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    GameDataManager::Load();
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(underWay));
    EXPECT_TRUE(fs::exists(another));
    EXPECT_EQ(data().playerProfile().playerName(), "Wren");
    close(writer);
}

TEST_F(SaveFileTest, WhateverStillLoadsAfterAChangedByteIsSafeToUse) {
    FillData();
    const std::vector<char> good = *DataSerializer::SerializeBinaryData(data());
    // Many of the altered streams are refused, so printing is off during the loop and set back
    // afterwards.
    engine::log::SetPrintedLevel(engine::log::Level::Off);
    for (std::size_t at = 0; at < good.size(); at += 23) {
        std::vector<char> bytes = good;
        // The step of 23 is odd, so offsets alternate between even and odd. Even ones flip the
        // upper four bits (0x41 becomes 0xb1), odd ones the lowest bit (0x41 becomes 0x40).
        bytes[at] ^= at % 2 ? 0x01 : 0xf0;
        const auto loaded = DataSerializer::DeserializeBinaryData<GameData>(bytes);
        // Refusing the stream is a good outcome; only data that loads has to hold the rules below.
        if (!loaded) continue;
        EXPECT_THAT(loaded->playerResources().GetAllCharacterEquipments("Gorm"), testing::Each(testing::NotNull()));
        EXPECT_GE(loaded->playerResources().currencies().GetCurrency(CurrencyType::StandardCurrency).value(), 0);
    }
    engine::log::SetPrintedLevel(engine::log::Level::Info);
    world.log.TakeErrors();
}

/// Saves changing data over and over until a timer kills the process, in the middle of whatever it is doing.
[[noreturn]] void SaveUntilKilled(PlayerProfileData& profile, long microseconds) {
    // SIGKILL runs no destructors or exit handlers, so the file stays as the interrupted save left
    // it.
    std::signal(SIGALRM, [](int) { raise(SIGKILL); });
    // The zero interval makes the timer fire once. A delay of zero would disarm it and the loop
    // would never end, hence the callers' minimum of 1.
    const itimerval timer{{0, 0}, {0, microseconds}};
    setitimer(ITIMER_REAL, &timer, nullptr);
    for (int count = 0;; ++count) {
        // The length cycles from 0 to 3999, so successive saves differ in size.
        profile.SetPlayerName(std::string(count % 4000, 'w'));
        GameDataManager::Save();
    }
}

TEST_F(SaveFileTest, AProcessKilledWhileItSavesLeavesAFileThatLoads) {
    FillData();
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        const long microseconds = std::uniform_int_distribution<long>(1, 40000)(random);
        SCOPED_TRACE(microseconds);
        // The statement runs in a child process. The parent's data survives, but the file is
        // shared, so each round starts from what the last kill left.
        EXPECT_EXIT(SaveUntilKilled(data().playerProfile(), microseconds), testing::KilledBySignal(SIGKILL), "");
        const auto loaded = DataSerializer::DeserializeBinaryData<GameData>(file);
        ASSERT_TRUE(loaded);
        // The child changes only the name, so this id must be present whichever save was the last
        // to finish.
        EXPECT_EQ(loaded->charactersData().selectedCharacterId(), "Gorm");
    }
}

TEST_F(SaveFileTest, AFileThatCannotBeOpenedIsLeftAlone) {
    FillData();
    // A link into a drive that is not there fails to open even for a user whom permissions do not stop.
    const fs::path target = world.dataFolder() / "target";
    fs::rename(file, world.dataFolder() / "away");
    fs::create_symlink(target, file);
    // FillData has saved already, so the count starts again.
    saves = 0;

    GameDataManager::Load();
    EXPECT_EQ(world.log.TakeErrors().size(), 1u);
    EXPECT_FALSE(data().playerProfile().IsPlayerNameSet());
    // The link now leads to the real save. Even after a Reset, Save must write nothing, or blank
    // data would replace progress that could not be read. The Load that follows finds it intact.
    fs::rename(world.dataFolder() / "away", target);
    GameDataManager::Reset();
    GameDataManager::Save();
    EXPECT_EQ(saves, 0);

    GameDataManager::Load();
    EXPECT_EQ(data().playerProfile().playerName(), "Wren");
}

TEST_F(SaveFileTest, AFullDiskKeepsTheLastGoodSave) {
    FillData();
    const std::string good = ReadFile(file);
    data().playerProfile().SetPlayerName("Robin");
    saves = 0;

    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    // Only the soft limit drops. The hard limit stays, so that an ordinary process may raise the
    // soft one again.
    const rlimit tight{100, usual.rlim_max};
    // By default SIGXFSZ ends the process; when it is ignored, a write past 100 bytes fails with
    // an error that Save can handle.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    GameDataManager::Save();
    setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(world.log.TakeErrors().size(), 1u);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ReadFile(file), good);
}

}  // namespace
}  // namespace kestrelfall
