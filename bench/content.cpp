/*
 * Times how long the game's content takes to load and how long a save file takes to encode and
 * decode. MeasureContent starts an engine, runs LoadDefinitionsAndInfos once, then builds a
 * GameData whose inventory has the requested number of items and sends it through DataSerializer
 * again and again. The loader's results are dropped, as it is called for the time it takes.
 */
#include "command.h"
#include "content/playerdata/game_data.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "engine/scene/engine.h"
#include "framework/services/data_serializer.h"
#include "measure.h"

namespace bench {
namespace {

using namespace kestrelfall;

void LoadDefinitionsAndInfos() {
    for (const auto& [id, path] : GameEntityResources::gameEntityResourcesMap()->entityResourcesInfoPathLookup) {
        GameEntityResources::LoadEntityInfo(id);
        // The definition names the abilities, so it has to be loaded before their infos can be
        // asked for.
        for (const auto& ability : GameEntityResources::LoadEntityDefinition(id)->abilityDefinitions) {
            GameEntityResources::LoadAbilityInfo(id, ability->id);
        }
    }
    for (const auto& [id, path] : InventoryResources::inventoryResourcesMap()->itemDefinitionPathLookup) {
        InventoryResources::LoadItemDefinition(id);
        InventoryResources::LoadItemInfo(id);
    }
    for (const auto& currency : engine::kEnumMembers<CurrencyType>)
        InventoryResources::LoadCurrencyInfo(currency.value);
    for (const auto& catalog :
         {ShopResources::ShopProductCatalog_Gears(), ShopResources::ShopProductCatalog_Materials(),
          ShopResources::ShopProductCatalog_Characters(), ShopResources::ShopProductCatalog_Currencies()}) {
        for (const auto& product : catalog->products) ShopResources::LoadProductInfo(product);
    }
    for (const auto& level : RewardResources::expRewardTable()->expRewards) {
        for (const auto& reward : level->rewards) RewardResources::LoadRewardInfo(reward);
    }
    PlayerProgressionResources::levelCurve();
}

engine::Json MeasureContent(const Arguments& arguments) {
    const engine::Engine game(arguments.engineOptions);
    Timings loading;
    // Measured a single time, so the mean reported as load_ms is that one sample.
    loading.Measure(LoadDefinitionsAndInfos);

    GameData data;
    // Each item gets an id of its own, from Gear_0 upwards. Zero items are allowed and leave the
    // inventory as GameData starts it.
    for (int index = 0; index < arguments.Integer("--items"); ++index) {
        const auto item = std::make_shared<EquipmentEntry>("Gear_" + std::to_string(index));
        data.playerResources().inventory().AddInventoryEntry(std::make_shared<InventoryEntry>(item, 1));
    }
    Timings encoding;
    Timings decoding;
    std::vector<char> bytes;
    // An odd number of rounds has a middle one: the 11th of 21 sorted times.
    for (int round = 0; round < 21; ++round) {
        // Encoding fills the bytes that the same round decodes, so it must come first. The size
        // reported at the end is that of the last round.
        encoding.Measure([&] { bytes = DataSerializer::SerializeBinaryData(data).value(); });
        decoding.Measure([&] { DataSerializer::DeserializeBinaryData<GameData>(bytes); });
    }

    return engine::Json::Object{{"load_ms", loading.Mean()},
                                {"save_encode_ms_p50", encoding.Percentile(50)},
                                {"save_decode_ms_p50", decoding.Percentile(50)},
                                {"save_bytes", bytes.size()}};
}

const Command kContent("content", "Loads every definition and info, and encodes and decodes a save file.",
                       {{"--items", "N", "items in the saved inventory", "500"}}, MeasureContent);

}  // namespace
}  // namespace bench
