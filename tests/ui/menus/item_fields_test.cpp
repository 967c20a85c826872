/*
 * Checks the fields that show a price, a piece of gear or an item requirement. Each test spawns a
 * small node tree from JSON, initializes the component on it and reads the result back from the
 * texts, sprites and states of its child nodes. Prices are weighed against the player's wallet and
 * requirements against the bag, both reached through GameDataManager, so these are filled before
 * the component is initialized. The results are read straight afterwards, without stepping the
 * world.
 */
#include "content/playerdata/game_data_manager.h"
#include "content/resources/display_info.h"
#include "content/resources/game_resources.h"
#include "content/resources/game_ui_resources.h"
#include "content/resources/inventory_resources.h"
#include "engine/graphics/sprite.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/views/state_machine_component.h"
#include "support/test_world.h"
#include "ui/menus/kit/currency_field.h"
#include "ui/menus/kit/item_icons.h"

namespace kestrelfall {
namespace {

using namespace engine;

/// The player's wallet and bag, and the fields that show prices and items against them.
class ItemFieldsTest : public support::WorldTest {
protected:
    // The style sheet deliberately has two frame sprites but three hues, so a level can run past
    // the end of one list and still lie within the other. The player data has to be loaded here,
    // before a test calls resources().
    ItemFieldsTest() {
        GameDataManager::Load();
        world.AddFile("resources/Test/Frame1.svg", R"(<svg width="4" height="4"><rect width="4" height="4"/></svg>)");
        world.AddFile("resources/Test/Frame2.svg", R"(<svg width="4" height="4"><circle r="2"/></svg>)");
        world.AddFile("resources/Test/Styles.json", R"({"$type": "GearUIElementsStyleSheet",
            "iconCatergoryStyleLookup": {"Square": {"levelFrameSprites": ["@Test/Frame1", "@Test/Frame2"],
                                                    "iconPositionOffset": [0, 6]}},
            "frameLevelStyles": [{"hue": 0.1}, {"hue": 0.2}, {"hue": 0.3}]})");
    }

    static PlayerResourcesData& resources() { return GameDataManager::gameData()->playerResources(); }
};

TEST_F(ItemFieldsTest, APriceLooksAffordableUpToTheWalletAndAFieldFollowsOnlyItsLatestEntry) {
    Node& panel =
        world.Spawn(R"({"CurrencyCostPanelController": {"currencyField": "Price", "stateController": "States"},
        "children": {"Price": {"CurrencyField": {"textValue": "Amount"}, "children": {"Amount": {"Text": {}}}},
                     "States": {"StateMachineComponent": {}, "children": {"Default": {"StateComponent": {}},
                                "InsufficientCurrency": {"StateComponent": {}}}}}})");
    auto& cost = *panel.Get<CurrencyCostPanelController>();
    resources().currencies().AddCurrency(CurrencyType::StandardCurrency, 500);
    using enum CurrencyCostPanelController::State;
    // A price is affordable up to and including the balance: 500 against 500 is Default, 501 is
    // not. No premium currency was added, so a price of 1 is out of reach, while a price of 0 is
    // still affordable with an empty wallet.
    const struct {
        CurrencyType currency;
        int amount;
        CurrencyCostPanelController::State state;
    } cases[] = {{CurrencyType::StandardCurrency, 500, Default},
                 {CurrencyType::StandardCurrency, 501, InsufficientCurrency},
                 {CurrencyType::PremiumCurrency, 1, InsufficientCurrency},
                 {CurrencyType::PremiumCurrency, 0, Default}};
    for (const auto& [currency, amount, state] : cases) {
        SCOPED_TRACE(amount);
        cost.Initialize(currency, amount);
        EXPECT_EQ(cost.state(), state);
        EXPECT_EQ(panel.Find("**/Amount")->Get<Text>()->text(), std::to_string(amount));
        // The nodes under States bear the names of the enumerators, so renaming an enumerator
        // means renaming its node in the JSON too.
        EXPECT_EQ(panel.Find("States")->Get<StateMachineComponent>()->currentState()->node().name, EnumName(state));
    }

    CurrencyField& field = *panel.Find("Price")->Get<CurrencyField>();
    const auto first = std::make_shared<CurrencyEntry>(CurrencyType::StandardCurrency, 3);
    field.Initialize(first);
    field.Initialize(std::make_shared<CurrencyEntry>(CurrencyType::StandardCurrency, 7));
    // The test still holds the first entry, so it is alive and can report its change. The field
    // must have stopped listening to it when the second entry came in, or it would show 99 instead
    // of 7.
    first->setValue(99);
    EXPECT_EQ(field.displayValue(), 7) << "an entry that the field has left no longer writes into it";
    // The field hands out the very entry it shows, so a change made through it appears without
    // another Initialize.
    field.currencyEntry()->setValue(8);
    EXPECT_EQ(field.displayValue(), 8);
}

TEST_F(ItemFieldsTest, GearIsFramedAndTintedByItsLevelWithinTheStylesThatThereAre) {
    Node& icon = world.Spawn(R"({"Canvas": {}, "GearIcon": {"uiStyleSheet": "@Test/Styles", "imageIcon": "Icon",
        "imageFrame": "Frame", "textLevel": "Level", "frameLevelStyleHSVModifiers": ["Frame"]},
        "children": {"Icon": {"Widget": {"size": 40}, "Image": {}}, "Frame": {"Image": {}, "HsvModifier": {}},
                     "Level": {"Text": {}, "UIFormattedText": {"format": "Lv.{0}"}}}})");
    auto& gear = *icon.Get<GearIcon>();
    const ItemInfo& info = *InventoryResources::LoadItemInfo("Gear_FalconTalon");
    // Levels count from 1, and each list is held to its own ends. Level 0 takes the first frame
    // and hue like level 1; level 5 takes the second of two frames but the third of three hues.
    // The label still shows the level as given, so 5 reads "Lv.5".
    const struct {
        int level;
        const char* frame;
        float hue;
    } cases[] = {
        {0, "Test/Frame1", 0.1f}, {1, "Test/Frame1", 0.1f}, {2, "Test/Frame2", 0.2f}, {5, "Test/Frame2", 0.3f}};
    for (const auto& [level, frame, hue] : cases) {
        SCOPED_TRACE(level);
        gear.Initialize(level, info);
        // Compares addresses, so it relies on Load returning the same sprite object that the icon
        // was given.
        EXPECT_EQ(icon.Find("Frame")->Get<Image>()->sprite.get(), GameResources::Load<Sprite>(frame));
        EXPECT_FLOAT_EQ(icon.Find("Frame")->Get<HsvModifier>()->hue, hue);
        EXPECT_EQ(icon.Find("Level")->Get<Text>()->text(), fmt::format("Lv.{}", level));
    }
    EXPECT_EQ(icon.Find("Icon")->Get<Image>()->sprite.get(), GameUIResources::LoadItemIcon("Gear_FalconTalon"));
    EXPECT_EQ(icon.Find("Icon")->Get<Widget>()->offset(), Vec2(0, 6));
    // With false as the first argument the level label is hidden altogether.
    gear.Initialize(false, 3, info);
    EXPECT_FALSE(icon.Find("Level")->activeSelf());
}

TEST_F(ItemFieldsTest, ARequirementCountsWhatThePlayerHoldsAndAnEmptyIdLeavesAFieldAlone) {
    Node& row = world.Spawn(R"({"ItemRequirementPanelController": {"textItemName": "Name", "textQuantityInfo": "Count"},
        "ItemInfoField": {"textItemName": "Name"},
        "children": {"Name": {"Text": {"text": "As designed"}}, "Count": {"Text": {}, "UIFormattedText": {"format": "{1}/{0}"}}}})");
    auto& requirement = *row.Get<ItemRequirementPanelController>();
    const auto name = [&] { return row.Find("Name")->Get<Text>()->text(); };
    // Both components write into the same Name text. The empty id must leave the designed text
    // there; the requirement replaces it with the item's name further down.
    row.Get<ItemInfoField>()->Initialize("", 3);
    EXPECT_EQ(name(), "As designed");

    using enum ItemRequirementPanelController::State;
    // The format "{1}/{0}" swaps its arguments, so the needed count is passed first and the held
    // count second, and 3 held of 2 needed reads "3/2". Needing none is met by holding none.
    const struct {
        int held, needed;
        const char* count;
        ItemRequirementPanelController::State state;
    } cases[] = {{0, 2, "0/2", InsufficientQuantity}, {0, 0, "0/0", Default}, {3, 2, "3/2", Default}};
    for (const auto& [held, needed, count, state] : cases) {
        SCOPED_TRACE(count);
        // AddItem adds to the bag, which carries over from case to case. The held counts are right
        // only because a single case adds anything; a later case would start from 3.
        if (held > 0) resources().inventory().AddItem(std::make_shared<ItemEntry>("GearComponent"), held);
        requirement.LoadContent({"GearComponent", needed});
        EXPECT_EQ(row.Find("Count")->Get<Text>()->text(), count);
        EXPECT_EQ(requirement.state(), state);
    }
    EXPECT_EQ(name(), "Gear Components");
}

}  // namespace
}  // namespace kestrelfall
