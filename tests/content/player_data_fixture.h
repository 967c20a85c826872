/*
 * Gives player data tests a world with a GameDataManager, short accessors into its current data
 * and a count of saves.
 */
#pragma once

#include "content/playerdata/game_data_manager.h"
#include "support/test_world.h"

namespace kestrelfall {

/// A new player, on the shipped content.
class PlayerDataTest : public support::WorldTest {
protected:
    PlayerDataTest() {
        world.Add<GameDataManager>();
        GameDataManager::GameDataSavedEvent().Add([this] { ++saves; });
    }

    static GameData& data() { return *GameDataManager::gameData(); }
    static PlayerResourcesData& resources() { return data().playerResources(); }
    static Inventory& inventory() { return resources().inventory(); }
    static CurrencyEntry& zelts() { return resources().currencies().GetCurrency(CurrencyType::StandardCurrency); }

    // Returns the entry that was offered, whether or not the inventory took it: an unknown id is
    // refused but still comes back, so check the inventory itself.
    template <class Entry = EquipmentEntry>
    static std::shared_ptr<Entry> Give(std::string id, int quantity = 1) {
        auto entry = std::make_shared<Entry>(std::move(id));
        inventory().AddItem(entry, quantity);
        return entry;
    }

    int saves = 0;
};

}  // namespace kestrelfall
