/*
 * Starts from the lists that the content itself provides, such as lookup maps, enum members,
 * catalogs and the reward table, and follows each id through the loaders to definitions, texts,
 * prefabs and pictures. Content added to those lists is therefore covered without a change here.
 * The fixture holds the checks that several tests share, for offers, required items, stat
 * modifiers and abilities. Its teardown also fails a test whose lookups logged a warning, so even
 * a loader result that no expectation looks at has to be found.
 */
#include <set>

#include "content/playerdata/game_data.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "content/resources/reward_resources.h"
#include "content/resources/shop_resources.h"
#include "engine/animation/animation_clip.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/assets.h"
#include "engine/scene/scenes.h"
#include "entities/core/game_character.h"
#include "entities/presentation/entity_model.h"
#include "match/maps/game_map_manager.h"
#include "match/modes/game_mode_controller.h"
#include "match/modes/game_mode_definition.h"
#include "support/test_world.h"
#include "ui/hud/battle_messages.h"
#include "ui/hud/game_mode_hud_controller.h"

// Every id that the shipped content names leads to something, with its texts and its pictures.
namespace kestrelfall {
namespace {

using Art = GameUIResources;
using Entities = GameEntityResources;
using Items = InventoryResources;

// A brace left in the text means a placeholder was not filled: "{0} x{1}" fails, "Memory Core x4"
// passes. An empty text fails as well.
MATCHER(IsFinishedText, "") { return !arg.empty() && arg.find_first_of("{}") == arg.npos; }
// The null test comes first, so a missing picture fails the match instead of being dereferenced.
MATCHER(IsPicture, "") { return arg && arg->size().x > 0.0f; }

// Turns a missing prefab into false, so callers can pass a loader's result straight in.
template <class Component>
bool Carries(const engine::Node* prefab) {
    return prefab && prefab->Get<Component>();
}

class ShippedContentTest : public support::WorldTest {
protected:
    /// The loaders warn of whatever they cannot find.
    void TearDown() override { EXPECT_THAT(world.log.TakeWarnings(), testing::IsEmpty()); }

    static std::vector<std::shared_ptr<ShopProductEntry>> AllProducts() {
        std::vector<std::shared_ptr<ShopProductEntry>> products;
        for (const auto& catalog :
             {ShopResources::ShopProductCatalog_Gears(), ShopResources::ShopProductCatalog_Materials(),
              ShopResources::ShopProductCatalog_Characters(), ShopResources::ShopProductCatalog_Currencies()}) {
            // ASSERT_TRUE does not compile in a function that returns a value. The failure is
            // recorded here, and the next line skips a null catalog so that the others are still
            // collected.
            EXPECT_TRUE(catalog && !catalog->products.empty());
            if (catalog) std::ranges::copy(catalog->products, std::back_inserter(products));
        }
        return products;
    }

    static void CheckRequirements(const std::vector<ItemRequirementEntry>& requiredItems) {
        // An unknown item and a quantity of zero or less both fail.
        for (const auto& [itemId, quantity] : requiredItems)
            EXPECT_TRUE(Items::LoadItemDefinition(itemId) && quantity > 0);
    }

    /// Equipment that is handed out as a plain item can never be equipped.
    static void CheckOffer(const std::shared_ptr<ItemEntry>& item) {
        ASSERT_TRUE(item && Items::LoadItemDefinition(item->id));
        // The comparison works both ways: an equipable item must come as an EquipmentEntry, and
        // any other item must not.
        EXPECT_EQ(Items::LoadItemDefinition(item->id)->isEquipable(),
                  std::dynamic_pointer_cast<EquipmentEntry>(item) != nullptr);
    }

    /// A modifier on a stat that its target lacks does nothing, silently.
    static void CheckModifiers(const EntityStatsModificationInfo& info, const EntityDefinition& target) {
        for (const auto& entry : info.statsModifications)
            EXPECT_TRUE(target.baseStats[entry.statsName]) << target.entityId;
    }

    static void CheckAbility(const AbilityDefinition& ability, const EntityDefinition& owner) {
        SCOPED_TRACE(ability.id);
        const AbilityInfo* info = Entities::LoadAbilityInfo(owner.entityId, ability.id);
        // A failed ASSERT leaves only this helper; the calling test goes on with the next ability.
        ASSERT_TRUE(info);
        EXPECT_THAT(info->GetName(0), IsFinishedText());
        EXPECT_THAT(info->GetFormattedDescription(0), IsFinishedText());
        EXPECT_THAT(Art::LoadEntityAbilityInGameIcon(owner.entityId, ability.id), IsPicture());
        // The image path comes from the info and is looked up under the owner's id.
        EXPECT_THAT(Art::LoadEntityAbilityPreviewImages(owner.entityId, info->GetPreviewImagePath(0)), IsPicture());
        // The cast gives null for abilities without stat modifiers. Those that have them are
        // measured against their owner's own base stats.
        if (const auto* toggle = dynamic_cast<const IHasEntityStatsModificationInfo*>(&ability)) {
            CheckModifiers(toggle->statsModificationInfo(), owner);
        }
    }
};

TEST_F(ShippedContentTest, EveryMappedEntityHasItsDefinition) {
    for (const auto& [id, path] : Entities::gameEntityResourcesMap()->entityResourcesInfoPathLookup) {
        ASSERT_TRUE(Entities::LoadEntityDefinition(id)) << id;
        // A definition filed under the wrong key would still load, so the id it holds is compared
        // with the key.
        EXPECT_EQ(Entities::LoadEntityDefinition(id)->entityId, id);
    }
}

TEST_F(ShippedContentTest, EveryCharacterIsComplete) {
    // The names of the enum members serve as entity ids, so a new CharacterId without content
    // fails here.
    for (const auto& [id, value] : engine::kEnumMembers<CharacterId>) {
        SCOPED_TRACE(id);
        const auto* character = dynamic_cast<const CharacterDefinition*>(Entities::LoadEntityDefinition(id));
        const auto* model = Entities::LoadEntityModelDefinition(id);
        const auto* info = Entities::LoadEntityInfo(id);
        ASSERT_TRUE(character && model && info);
        EXPECT_THAT(info->name, IsFinishedText());
        EXPECT_THAT(info->description, IsFinishedText());
        // Each character needs a base value for every stat. The gear test relies on this when it
        // checks modifiers against a single character.
        for (const auto& stat : engine::kEnumMembers<EntityStatsName>)
            EXPECT_TRUE(character->baseStats[stat.value]) << stat.name;

        EXPECT_TRUE(Carries<GameCharacter>(Entities::LoadEntityPrefab(id)));
        EXPECT_TRUE(character->aiCharacterData);
        EXPECT_EQ(character->abilityDefinitions.size(), 3u);
        for (const auto& ability : character->abilityDefinitions) CheckAbility(*ability, *character);

        // The unlock item has to point back to the character that names it, which the comparison
        // with the enum value confirms.
        const auto* unlock = Items::LoadItemDefinition<CharacterUnlockItemDefinition>(character->unlockItemId());
        // With false the loader does not fall back to a default, so a wrong defaultSkinId shows up
        // as null.
        const auto* skin = model->LoadSkinDefinition(model->defaultSkinId, false);
        const auto* pose = model->LoadPoseDefinition(model->GetDefaultPoseId(EntityPoseType::Victory));
        EXPECT_TRUE(unlock && unlock->characterId == value);
        // What is equipped by default must also be owned from the start; either flag alone fails.
        EXPECT_TRUE(skin && skin->IsEquippedByDefault() && skin->isObtainedInitially);
        EXPECT_TRUE(pose && pose->IsEquippedByDefault() && pose->isObtainedInitially);

        // These loaders share one signature, so they fit into one list of function pointers.
        for (const auto load :
             {Art::LoadCharacterCutInSprite, Art::LoadCharacterBannerSprite, Art::LoadCharacterSelectionIcon,
              Art::LoadCharacterUnlockProductBannerSprite, Art::LoadEntityInGameProfileImage,
              Art::LoadEntityGridViewProfileImage, Art::LoadEntityMatchmakingProfileImage}) {
            EXPECT_THAT(load(id), IsPicture());
        }
        EXPECT_TRUE(Art::LoadCharacterUnlockViewStyle(id));
    }
}

TEST_F(ShippedContentTest, EveryItemHasItsTextsAndPictures) {
    for (const auto& [id, path] : Items::inventoryResourcesMap()->itemDefinitionPathLookup) {
        SCOPED_TRACE(id);
        const ItemDefinition* item = Items::LoadItemDefinition(id);
        const ItemInfo* info = Items::LoadItemInfo(id);
        ASSERT_TRUE(item && info);
        EXPECT_EQ(item->id, id);

        const auto* equipment = dynamic_cast<const EquipmentDefinition*>(item);
        // Equipment has texts and an icon for each level, so a maxLevel of 5 checks indices 0 to
        // 4. Other items are checked at index 0 only.
        for (int index = 0; index < (equipment ? equipment->maxLevel() : 1); ++index) {
            EXPECT_THAT(info->GetName(index), IsFinishedText());
            EXPECT_THAT(info->GetFormattedDescription(index), IsFinishedText());
            EXPECT_THAT(Art::LoadItemIcon(info->GetIconPath(index)), IsPicture());
        }
        if (const auto* owned = dynamic_cast<const CharacterEquipmentDefinition*>(item)) {
            EXPECT_TRUE(Entities::LoadEntityDefinition(owned->characterId));
            // The list must hold the owning character and nobody else.
            EXPECT_THAT(owned->compatibleEntityIds, testing::ElementsAre(owned->characterId));
            EXPECT_THAT(Art::LoadItemSelectionBanner(info->selectionBannerPath), IsPicture());
        }
        if (const auto* skin = dynamic_cast<const EquipmentDefinition_Skin*>(item)) {
            // A skin needs two prefabs, one for the match and one for display, and both must carry
            // an EntityModel.
            EXPECT_TRUE(Carries<EntityModel>(skin->LoadModelPrefab(EntityModelType::InGame)));
            EXPECT_TRUE(Carries<EntityModel>(skin->LoadModelPrefab(EntityModelType::Display)));
        }
        if (const auto* pose = dynamic_cast<const EquipmentDefinition_Pose*>(item)) {
            EXPECT_TRUE(pose->LoadAnimationData() && pose->LoadAnimationData()->clip);
        }
    }
    // Profile icons are not in the item lookup. Their ids come from a list asset, and the path is
    // put together from a fixed prefix and the id.
    for (const auto& iconId :
         engine::assets::Load<PlayerProfileIconResourcesList>(PlayerProfileIconResourcesList::kPath)->iconIdList) {
        EXPECT_THAT(engine::assets::Load<engine::Sprite>("GameUI/PlayerProfileIcons/ProfileIcon_" + iconId),
                    IsPicture());
    }
}

TEST_F(ShippedContentTest, EveryModeAndMapHasItsTemplatesAndItsShareOfTheHud) {
    for (const auto& [id, value] : engine::kEnumMembers<GameModeId>) {
        SCOPED_TRACE(id);
        const GameModeDefinition* mode = GameModeResources::LoadGameModeDefinition(id);
        ASSERT_TRUE(mode && mode->gameModeControllerPrefab);
        EXPECT_EQ(mode->gameModeId, id);
        // The debug mode needs a definition and a controller, but no HUD or result panel.
        if (value == GameModeId::Debug) continue;
        EXPECT_TRUE(Carries<GameModeHUDController>(Art::LoadGameModeHUDPrefab(mode->relativeHUDPrefabPath)));
        const std::string& panel = mode->relativeResultPanelPrefabPath;
        // The result panel is optional: an empty path passes, a path that is given must load.
        EXPECT_TRUE(panel.empty() || Art::LoadGameMatchResultPanelPrefab(panel));
    }
    // Maps are gathered from their folder and not from the enum, so a definition whose id
    // GameMapId lacks is found too.
    const auto maps =
        engine::assets::LoadAll<GameMapDefinition>(GameMapResources::GameMapDefinitionDirectoryInResources);
    EXPECT_FALSE(maps.empty());
    for (const GameMapDefinition* map : maps) {
        SCOPED_TRACE(map->id);
        EXPECT_TRUE(engine::ParseEnum<GameMapId>(map->id));
        // Compares pointers: if two definitions shared an id, the lookup could return only one of
        // them and the other would fail here.
        EXPECT_EQ(GameMapResources::LoadGameMapDefinition(map->id), map);
        EXPECT_TRUE(engine::scenes::Exists(map->sceneName));
        EXPECT_THAT(Art::LoadMinimapImageSprite(map->id), IsPicture());
    }
    EXPECT_TRUE(Carries<BattleMessageObject>(Art::LoadBattleMessagePrefab(BattleMessageType::CharacterDestroyed)));
}

TEST_F(ShippedContentTest, EveryGearWorksAtEveryLevelAndAfterARespawn) {
    std::map<GearCategory, int> choices;
    for (const auto* equipment : Items::LoadEquipmentDefinitionsOfType(EquipmentType::Gear)) {
        SCOPED_TRACE(equipment->id);
        // The cast to a reference throws for a gear of any other class, so all gears must be of
        // the kind that modifies stats.
        const auto& gear = dynamic_cast<const GearDefinition_StatsModification&>(*equipment);
        ++choices[gear.gearCategory];
        EXPECT_TRUE(Items::LoadItemPrefab(gear.id));
        // One row of modifiers per level: a gear with a maxLevel of 5 needs five rows. ssize gives
        // a signed count to compare with the int.
        EXPECT_EQ(std::ssize(gear.statsModificationInfoTable), gear.maxLevel());
        for (const auto& step : gear.upgradeInfoTable) CheckRequirements(step.requiredItems);
        for (const auto& level : gear.statsModificationInfoTable) {
            // Tovo stands in for all characters, since EveryCharacterIsComplete requires every
            // stat of each.
            CheckModifiers(level, *Entities::LoadEntityDefinition("Tovo"));
            // at(0) throws on an entry that has no modifier at all.
            for (const auto& entry : level.statsModifications) EXPECT_TRUE(entry.statModifiers.at(0)->isPermanent);
        }
    }
    // Each default slot needs at least two gears to choose from. A category without gears reads as
    // 0 from the map and fails.
    for (const GearCategory slot : PlayerResourcesData::DefaultGearCategories) EXPECT_GE(choices[slot], 2);
}

TEST_F(ShippedContentTest, EveryProductCanBeShownAndPaidFor) {
    for (const auto& product : AllProducts()) {
        SCOPED_TRACE(product->id);
        // Exactly one of the two must hold: a price in the game or an in-app purchase. Both
        // together fail, and so does neither.
        EXPECT_NE(product->price.has_value(), product->isInAppPurchase);
        if (const auto* item = dynamic_cast<const ShopProductEntry_Item*>(product.get())) CheckOffer(item->item);
        if (const auto* exchange = dynamic_cast<const ShopProductEntry_ItemExchange*>(product.get())) {
            CheckRequirements(exchange->requiredItems);
            // A price of 0 is allowed only if the exchange asks for items in return.
            EXPECT_TRUE(exchange->price->value() > 0 || !exchange->requiredItems.empty());
        }

        // Products of one category may share this object, so its texts are read before the next
        // product is loaded.
        const ShopProductInfo* info = ShopResources::LoadProductInfo(product);
        ASSERT_TRUE(info);
        EXPECT_THAT((std::array{info->GetFormattedName(), info->GetFormattedDescription(),
                                info->GetFormattedMessagePurchasePrompt()}),
                    testing::Each(IsFinishedText()));
        EXPECT_THAT(info->LoadIcon(), IsPicture());
        const auto category = ShopResources::GetShopProductResourceCategory(product.get());
        // Only characters and currencies must have a banner; the other categories need just the
        // icon.
        if (category == PlayerResourceCategory::Character || category == PlayerResourceCategory::Currency) {
            EXPECT_THAT(info->LoadBanner(), IsPicture());
        }
    }
}

TEST_F(ShippedContentTest, EveryLevelHasARewardAndEveryItemCanBeHad) {
    std::set<std::string> obtainable;
    const auto table = RewardResources::expRewardTable();
    ASSERT_TRUE(table);
    // The last reward's level must equal the level the curve gives for 1,000,000 exp, so the table
    // can neither stop short of it nor run past it.
    EXPECT_EQ(table->GetUnlockLevel(*table->expRewards.back()),
              PlayerProgressionResources::levelCurve().GetLevel(1'000'000));
    for (const auto& entry : table->expRewards) {
        SCOPED_TRACE(table->GetUnlockLevel(*entry));
        EXPECT_FALSE(entry->rewards.empty());
        for (const auto& reward : entry->rewards) {
            const RewardInfo* info = RewardResources::LoadRewardInfo(reward);
            ASSERT_TRUE(info);
            EXPECT_THAT(info->GetFormattedName(), IsFinishedText());
            EXPECT_THAT(info->GetFormattedDescription(), IsFinishedText());
            EXPECT_THAT(info->LoadIcon(), IsPicture());
            if (const auto* item = dynamic_cast<const RewardEntry_Item*>(reward.get())) {
                CheckOffer(item->item);
                // Collects the ids handed out as rewards. The shop's items join them below, and
                // the set must be complete before the final loop asks it.
                obtainable.insert(item->item->id);
            }
        }
    }

    for (const auto& product : AllProducts()) {
        if (const auto* item = dynamic_cast<const ShopProductEntry_Item*>(product.get()))
            obtainable.insert(item->item->id);
    }
    for (const auto& [id, path] : Items::inventoryResourcesMap()->itemDefinitionPathLookup) {
        // An item must be a reward, be on sale or be owned from the start. The definition is
        // looked up only for ids that the set lacks.
        EXPECT_TRUE(obtainable.contains(id) || Items::LoadItemDefinition(id)->isObtainedInitially) << id;
    }
}

}  // namespace
}  // namespace kestrelfall
