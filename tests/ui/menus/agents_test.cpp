/*
 * Walks through the main menu's character screens with clicks and the Escape key: the list, the
 * tournament pick, the overview with its skins, gear and poses, and the views for rewards and
 * unlocks. A test first prepares the player's data, then calls Enter, which saves it and loads the
 * menu scene, and only then opens screens. Checks read the widgets, the model in the preview and
 * the player's data, because a highlight alone must change the first two but not the third. Some
 * tests also call a view's method directly, to show that it refuses by itself what its button does
 * not offer.
 */
#include "backend/lobby/esport_lobby.h"
#include "backend/transactions/equip_transactions.h"
#include "content/playerdata/game_data_extensions.h"
#include "content/playerdata/game_data_manager.h"
#include "content/resources/entity_definition.h"
#include "content/resources/equipment_definition.h"
#include "content/resources/game_entity_resources.h"
#include "content/resources/game_ui_resources.h"
#include "engine/animation/animator.h"
#include "engine/graphics/sprite.h"
#include "engine/input/keys.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "entities/presentation/entity_model.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "support/pointers.h"
#include "ui/menus/character_overview_panels.h"
#include "ui/menus/character_selection_panels.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/gear_customization_view_controller.h"
#include "ui/menus/kit/reward_list_view.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::Click;
using support::FindWidget;
using testing::ElementsAre;
using testing::HasSubstr;

/// The agents screens of the shipped main menu, played through the pointer as a player would.
class AgentsTest : public support::WorldTest {
protected:
    // Loads the data before handing it out, so a test starts with this one and uses Data() from
    // then on.
    static GameData& SavedData() {
        GameDataManager::Load();
        return *GameDataManager::gameData();
    }
    static GameData& Data() { return *GameDataManager::gameData(); }

    // Saves first, so that what the test has put into the data is there for the menu scene.
    // Anything the menu should find on loading must therefore be set before this call.
    void Enter() {
        GameDataManager::Save();
        world.LoadScene("GameClient_MainMenu");
        world.Run(0.6f);
    }
    // Clicks and then waits for the view to open. Where nothing has to open, the tests use Click
    // alone and look at once.
    void Open(std::string_view button) {
        Click(world, button);
        world.Run(0.5f);
    }

    static std::string TextAt(std::string_view path) { return FindWidget(path).Get<Text>()->text(); }
    static UIViewController* CurrentScreen() { return UIViewManager::instance()->GetCurrentView(); }
    static MainPanelController_Characters& Agents() { return *FindInScenes<MainPanelController_Characters>(); }
    static EntityPreviewPanelController& PreviewOf(std::string_view screen) {
        return *UIViewManager::instance()->FindView(screen)->node().Get<EntityPreviewPanelController>();
    }
    // The id of the skin on the preview's model, or an empty text when there is none, so that a
    // comparison fails plainly instead of crashing.
    static std::string Shown(std::string_view screen) {
        const auto* skin = PreviewOf(screen).skinDefinition();
        return skin ? skin->id : "";
    }
    // A state is known by the name of its node. A machine that has no state yet gives an empty
    // text.
    static std::string StateOf(std::string_view path) {
        const StateComponent* state = FindWidget(path).Get<StateMachineComponent>()->currentState();
        return state ? state->node().name : "";
    }
    /// Also what is hidden.
    static Node& At(std::string_view screen, std::string_view path) {
        return *UIViewManager::instance()->FindView(screen)->node().Find(path);
    }
    /// The list's entry at that place, counted from 0.
    static Node& Entry(std::string_view list, int index) { return FindWidget(list).children()[index]; }
    // The same for a machine inside one list entry, with a path that starts at that entry. Entries
    // share their inner names, so a path from the top could not tell them apart.
    static std::string StateOf(Node& entry, std::string_view machine) {
        const StateComponent* state = entry.Find(machine)->Get<StateMachineComponent>()->currentState();
        return state ? state->node().name : "";
    }
    // Keeps the order of the children, which is the order on the screen, and passes over a child
    // that has no name to show.
    static std::vector<std::string> Names(std::string_view list) {
        std::vector<std::string> names;
        for (Node& child : FindWidget(list).children()) {
            if (const Node* name = child.Find("Name")) names.push_back(name->Get<Text>()->text());
        }
        return names;
    }
};

TEST_F(AgentsTest, TheListShowsWhoIsOwnedAndOnlyAnOwnedCharacterBecomesThePlayers) {
    SavedData().charactersData().SetPlayerCharacter("Jaro");
    // Ownership comes from an unlock item in the inventory, separate from the choice of character
    // made above. Tovo gets no such item here and still counts as unlocked further down.
    Data().playerResources().inventory().AddItem(std::make_shared<ItemEntry>("CharacterUnlockItem_Jaro"), 1);
    Enter();
    Open("Agents");
    ASSERT_EQ(CurrentScreen()->node().name, "Agents");
    EXPECT_THAT(Names("Agents/View/List"), ElementsAre("Tovo", "Serel", "Kovi", "Jaro", "Vessa", "Gorm"));
    // Indices follow the order of names just checked: 3 is Jaro and 4 is Vessa.
    EXPECT_FALSE(Entry("Agents/View/List", 3).Find("Lock")->activeSelf()) << "Jaro is owned";
    EXPECT_TRUE(Entry("Agents/View/List", 4).Find("Lock")->activeSelf());
    EXPECT_EQ(TextAt("Details/Name"), "Jaro") << "it opens on the player's character";
    EXPECT_EQ(Shown("Agents"), "Skin_Jaro_Default");
    EXPECT_EQ(TextAt("Agents/View/Main/Label"), "IN USE");
    EXPECT_FALSE(FindWidget("Agents/View/Main").Get<Button>()->interactable);

    Click(world, Entry("Agents/View/List", 5));
    EXPECT_EQ(StateOf("Agents/View/LockState"), "Locked");
    EXPECT_FALSE(At("Agents", "View/Main").activeInHierarchy()) << "a locked character has no SELECT";
    // A locked character can still be looked at: the preview shows its default skin.
    EXPECT_EQ(Shown("Agents"), "Skin_Gorm_Default");
    // Called directly, because the button is hidden for a locked character. The method has to
    // refuse by itself: the choice stays with Jaro and one warning is logged.
    Agents().SelectCharacter();
    EXPECT_EQ(Data().charactersData().selectedCharacterId(), "Jaro");
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(HasSubstr("\"Gorm\" is locked")));

    Click(world, Entry("Agents/View/List", 0));
    EXPECT_EQ(StateOf("Agents/View/LockState"), "Unlocked");
    EXPECT_EQ(TextAt("Agents/View/Main/Label"), "SELECT");
    // The click on the entry only moved the highlight; it takes this button to change the player's
    // character.
    Click(world, "Agents/View/Main");
    EXPECT_EQ(Data().charactersData().selectedCharacterId(), "Tovo");
    EXPECT_EQ(TextAt("Agents/View/Main/Label"), "IN USE");

    // Gorm bought meanwhile: the next showing unlocks him, and keeps the highlight on the character left there.
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    EXPECT_EQ(PreviewOf("Agents").entityModelObject(), nullptr) << "the model goes back to the pool on close";
    Data().playerResources().inventory().AddItem(std::make_shared<ItemEntry>("CharacterUnlockItem_Gorm"), 1);
    Open("Agents");
    EXPECT_FALSE(Entry("Agents/View/List", 5).Find("Lock")->activeSelf());
    EXPECT_EQ(TextAt("Details/Name"), "Tovo");
}

TEST_F(AgentsTest, TheTournamentsPickOffersEveryCharacterAndLeavesThePlayersOwnAlone) {
    SavedData().charactersData().SetPlayerCharacter("Jaro");
    Data().playerResources().inventory().AddItem(std::make_shared<ItemEntry>("CharacterUnlockItem_Jaro"), 1);
    Enter();
    // The pick is static and outlives a test, so it is cleared here and again at the end.
    EsportLobbyManager::esportCharacterId().clear();
    // Goes straight from the home screen, which is why Home is what the pick must return to.
    UIViewManager::instance()->SwitchView("EsportAgents");
    world.Run(0.5f);
    ASSERT_EQ(CurrentScreen()->node().name, "EsportAgents");
    EXPECT_THAT(Names("EsportAgents/View/List"), ElementsAre("Tovo", "Serel", "Kovi", "Jaro", "Vessa", "Gorm"));
    for (Node& entry : FindWidget("EsportAgents/View/List").children())
        EXPECT_FALSE(entry.Find("Lock")->activeSelf()) << entry.Find("Name")->Get<Text>()->text();

    Click(world, Entry("EsportAgents/View/List", 5));
    EXPECT_EQ(StateOf("EsportAgents/View/LockState"), "Unlocked") << "Gorm is not owned, and still offered";
    EXPECT_EQ(Shown("EsportAgents"), "Skin_Gorm_Default");
    EXPECT_EQ(TextAt("EsportAgents/View/Main/Label"), "PICK");
    // Gorm has no unlock item here. On the ordinary list he would be refused with a warning; this
    // screen accepts him without one and stores him as the tournament's character, while the
    // player's own stays Jaro.
    Click(world, "EsportAgents/View/Main");
    world.Run(0.5f);
    EXPECT_EQ(EsportLobbyManager::esportCharacterId(), "Gorm");
    EXPECT_EQ(Data().charactersData().selectedCharacterId(), "Jaro");
    EXPECT_EQ(CurrentScreen()->node().name, "Home") << "a pick goes back to where the player came from";
    EXPECT_THAT(world.log.TakeWarnings(), testing::IsEmpty());
    EsportLobbyManager::esportCharacterId().clear();
}

TEST_F(AgentsTest, ACharacterThatTheContentLacksStartsTheListAtItsFirstWithOneLineInTheLog) {
    SavedData().charactersData().SetPlayerCharacter("Nobody");
    Enter();
    // Drops what loading the menu may have logged, so that the check below counts only the lines
    // that come from opening the list.
    world.log.TakeWarnings();
    Open("Agents");
    EXPECT_EQ(TextAt("Details/Name"), "Tovo");
    EXPECT_EQ(Shown("Agents"), "Skin_Tovo_Default");
    // One matcher stands for exactly one warning: a second line about the same missing character
    // would fail it.
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(HasSubstr("\"Nobody\"")));
}

TEST_F(AgentsTest, TheOverviewEquipsAnOwnedSkinOnceAndBackClosesTheSkinsFirst) {
    SavedData().playerResources().inventory().AddItem(std::make_shared<EquipmentEntry>("Skin_Tovo_Autumn"), 1);
    Enter();
    Open("Agents");
    Open("Agents/View/Edit");
    ASSERT_EQ(CurrentScreen()->node().name, "AgentOverview");
    EXPECT_EQ(TextAt("AgentOverview/View/Title"), "Tovo");
    const auto& stats = GameEntityResources::LoadEntityDefinition("Tovo")->summaryStats.statsEntries;
    const Node& bars = FindWidget("Stats/Panel/List");
    ASSERT_EQ(bars.children().size(), stats.size());
    EXPECT_EQ(bars.children()[4].Find("Name")->Get<Text>()->text(), "Difficulty");
    // Stats go up to 5 and the bar to 1, so a value of 3 would fill it to 0.6.
    EXPECT_FLOAT_EQ(bars.children()[4].Find("Bar")->Get<Slider>()->value(), stats[4].value() / 5.0f);
    std::vector<std::string> skills;
    for (const auto& item : FindInScenes<SkillListView>()->listItems())
        skills.push_back(item.As<SkillListItem>()->abilityDefinition()->id);
    EXPECT_THAT(skills, ElementsAre("Attack", "Skill", "Ultimate")) << "by kind: attack, skill, ultimate";
    EXPECT_EQ(TextAt("Skin/Panel/Card/Shade/Name"), "Classic Tovo");

    Open("Skin/Panel/Change");
    EXPECT_FALSE(At("AgentOverview", "View/Right/Skin/Panel").activeSelf()) << "the summaries make way";
    // Nothing was clicked yet, so the highlight is on the worn skin, and there is nothing to
    // equip.
    EXPECT_EQ(StateOf("SkinSelection/Panel/Equipable"), "False") << "the default skin is worn";
    EXPECT_EQ(StateOf(Entry("SkinSelection/Panel/List/Content", 0), "Equipped"), "True");
    // Trying a skin on changes only the model and the highlight; the data keeps the old skin until
    // it is equipped.
    Click(world, Entry("SkinSelection/Panel/List/Content", 1));
    EXPECT_EQ(Shown("AgentOverview"), "Skin_Tovo_Autumn") << "the highlighted skin is tried on";
    EXPECT_TRUE(Entry("SkinSelection/Panel/List/Content", 1).Find("Highlight")->activeSelf());
    EXPECT_FALSE(Entry("SkinSelection/Panel/List/Content", 0).Find("Highlight")->activeSelf());
    EXPECT_EQ(StateOf("SkinSelection/Panel/Equipable"), "True");

    Click(world, "SkinSelection/Panel/Equip");
    auto& view = *FindInScenes<CharacterEquipmentSelectionView_Skin>();
    // Kept for comparison: if the second call began a transaction of its own, the view would now
    // hold a different one.
    const auto transaction = view.equipTransaction();
    view.ProcessEquip();
    EXPECT_EQ(view.equipTransaction(), transaction) << "a second press while it runs does nothing";
    EXPECT_EQ(StateOf("SkinSelection/Panel/Transaction"), "Processing");
    // Offline, a transaction is still at work right after the click and must be through within
    // this time.
    world.Run(1.1f);
    EXPECT_EQ(StateOf("SkinSelection/Panel/Transaction"), "Successful");
    EXPECT_EQ(GameDataExtensions::GetEquippedCharacterSkinId("Tovo", true), "Skin_Tovo_Autumn");
    EXPECT_EQ(StateOf(Entry("SkinSelection/Panel/List/Content", 1), "Equipped"), "True");
    // With the new skin worn, the highlighted entry is once more the one in use, so the button
    // goes away again.
    EXPECT_EQ(StateOf("SkinSelection/Panel/Equipable"), "False");

    // The skins are a panel inside the overview, so the first Escape closes the panel alone and
    // the second one leaves the screen.
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    EXPECT_EQ(CurrentScreen()->node().name, "AgentOverview") << "back closes the skins first";
    EXPECT_TRUE(At("AgentOverview", "View/Right/Skin/Panel").activeSelf());
    EXPECT_EQ(TextAt("Skin/Panel/Card/Shade/Name"), "Autumn Warden");
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    EXPECT_EQ(CurrentScreen()->node().name, "Agents");
    EXPECT_EQ(Shown("Agents"), "Skin_Tovo_Autumn") << "the list's preview wears what was equipped";
}

TEST_F(AgentsTest, ASkinTriedOnButNotEquippedGoesOffAndALockedOneCannotBeEquipped) {
    // Only loads the data: this player owns no skin beyond the default.
    SavedData();
    Enter();
    Open("Agents");
    Open("Agents/View/Edit");
    Open("Skin/Panel/Change");
    Click(world, Entry("SkinSelection/Panel/List/Content", 1));
    EXPECT_EQ(StateOf(Entry("SkinSelection/Panel/List/Content", 1), "Locked"), "True");
    EXPECT_EQ(StateOf("SkinSelection/Panel/Equipable"), "False");
    auto& view = *FindInScenes<CharacterEquipmentSelectionView_Skin>();
    // Goes past the button that the screen withholds. No transaction may begin, so the pointer is
    // still null.
    view.ProcessEquip();
    EXPECT_EQ(view.equipTransaction(), nullptr);

    support::Click(world, "AgentOverview/View/Back");
    world.Run(0.5f);
    EXPECT_EQ(Shown("AgentOverview"), "Skin_Tovo_Default");

    // The offline twin refuses what the screen hides, and a skin of another character.
    for (const char* skin : {"Skin_Tovo_Autumn", "Skin_Kovi_Default"}) {
        SCOPED_TRACE(skin);
        // Runs the transaction without the view, to show that it checks by itself both that the
        // skin is owned and that it belongs to the character.
        auto equip = std::make_shared<FakeTransaction_EquipSkin>("Tovo", skin);
        bool failed = false;
        // The view manager serves as the live object to run it on. The callback writes to a local
        // of this loop, so the transaction has to end within the pass, which the wait below sees
        // to.
        FindInScenes<UIViewManager>()->Start(TransactionHelper::ProcessTransaction(equip, {}, [&] { failed = true; }));
        world.Run(1.1f);
        EXPECT_TRUE(failed);
        EXPECT_EQ(GameDataExtensions::GetEquippedCharacterSkinId("Tovo", true), "Skin_Tovo_Default");
    }
    // One warning for each refused skin. The log was not emptied before, so this also says that
    // the menu and the refused ProcessEquip above logged none.
    EXPECT_EQ(world.log.TakeWarnings().size(), 2u);
}

TEST_F(AgentsTest, AGearSlotOfTheOverviewOpensTheGearOfThatCharacterAndBackReturns) {
    SavedData();
    Enter();
    Open("Agents");
    // Takes Serel and not the player's own character, so that a gear screen which opened on the
    // latter would be caught.
    Click(world, Entry("Agents/View/List", 1));
    Open("Agents/View/Edit");
    ASSERT_EQ(FindWidget("Right/Gear/Panel/Slots").children().size(), 4u);
    // Open wants a path, so the slot's own is used: it is the third of the four.
    Open(std::string_view(FindWidget("Right/Gear/Panel/Slots").children()[2].path()));
    ASSERT_EQ(CurrentScreen()->node().name, "Gear");
    EXPECT_EQ(CurrentScreen()->node().Get<GearCustomizationViewController>()->selectedCharacterId(), "Serel");
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    EXPECT_EQ(CurrentScreen()->node().name, "AgentOverview");
    // Coming back keeps the character that was being looked at.
    EXPECT_EQ(TextAt("AgentOverview/View/Title"), "Serel");
}

TEST_F(AgentsTest, ThePoseViewStrikesTheHighlightedPoseAgainOnATapAndLetsGoOfItOnClose) {
    SavedData();
    Enter();
    Open("Agents");
    Open("Agents/View/Edit");
    Open("Pose/Panel/Change");
    const Animator& animator = *PreviewOf("AgentOverview").entityModel()->animator;
    // Opening the view is enough to strike the pose, with no tap.
    EXPECT_TRUE(animator.CurrentState().IsName("Victory"));
    world.Run(1.0f);
    // A second into the pose this time has moved on. A restart sets it back, so a smaller value
    // after the tap proves that the pose began anew, while a tap without effect would leave it
    // equal.
    const float struck = animator.CurrentState().normalizedTime;
    Click(world, Entry("PoseSelection/Panel/List/Content", 0));
    EXPECT_LT(animator.CurrentState().normalizedTime, struck)
        << "a tap on the highlighted pose plays it from the start";
    support::TapKey(world, Key::Escape);
    world.Run(0.5f);
    // Closing must give the model back its idle stance, or it would stand posed in the overview.
    EXPECT_TRUE(animator.CurrentState().IsName("Idle"));
}

TEST_F(AgentsTest, TheRewardsViewShowsEachRewardInTheTemplateOfItsKindAndOnlyTheLatestList) {
    SavedData();
    Enter();
    auto& view = *RewardsObtainViewController::instance();
    // Six entries of which four are shown: the item with an unknown id and the null pointer are
    // passed over without a gap in the order.
    const RewardList rewards = {
        std::make_shared<RewardEntry_Currency>(CurrencyType::PremiumCurrency, 30),
        std::make_shared<RewardEntry>(RewardType::PlayerExp, 120),
        std::make_shared<RewardEntry_Item>(std::make_shared<EquipmentEntry>("Gear_SunDial", 3), 1),
        std::make_shared<RewardEntry_Item>(std::make_shared<ItemEntry>("Nothing_Known"), 1),
        std::make_shared<RewardEntry_Item>(std::make_shared<ItemEntry>("MemoryCore"), 4),
        nullptr,
    };
    // Replaced at once by the next list, before any frame has run. Its 5 of the standard currency
    // must not turn up among the entries.
    view.Show({std::make_shared<RewardEntry_Currency>(CurrencyType::StandardCurrency, 5)});
    view.Show(rewards);
    world.Run(0.5f);
    world.log.TakeWarnings();
    std::vector<std::string> shown;
    for (const auto& item : view.rewardListView->listItems()) {
        // The node's name tells which template was used and the text how the amount is written
        // there: 120 experience reads "+120 XP", and 4 cores read "×4".
        shown.push_back(item->node().name + " " + item->node().Find("Quantity")->Get<Text>()->text());
    }
    EXPECT_THAT(shown, ElementsAre("RewardCurrency ×30", "RewardExp +120 XP", "RewardEquipment ×1", "RewardItem ×4"));
    // The gear's level stands on its icon and is kept apart from its quantity: level 3, but ×1.
    EXPECT_EQ(TextAt("RewardEquipment/Icon/Level"), "LV 3");
    EXPECT_EQ(TextAt("RewardItem/Name"), "Memory Core");
    Click(world, "RewardsObtained/View/Panel/Ok");
    world.Run(0.3f);
    EXPECT_EQ(view.viewState(), ViewState::Closed);
}

TEST_F(AgentsTest, TheUnlockViewWearsTheCharactersStyleOnEveryPictureAndNeedsOne) {
    SavedData();
    Enter();
    auto& view = *CharacterUnlockViewController::instance();
    view.Show(std::string_view("Nobody"));
    // Without a style there is nothing to show, so the view does not open at all and logs one line
    // that names the id.
    EXPECT_EQ(view.viewState(), ViewState::Closed);
    EXPECT_THAT(world.log.TakeWarnings(), ElementsAre(HasSubstr("\"Nobody\"")));

    view.Show(std::string_view("Serel"));
    world.Run(0.5f);
    const CharacterUnlockViewStyle& style = *GameUIResources::LoadCharacterUnlockViewStyle("Serel");
    // The view repeats these pictures in several images. Each one must change, since one passed
    // over would still show another character's.
    for (const auto& image : view.characterPotraitImages) EXPECT_EQ(image->sprite, style.characterPotraitSprite);
    for (const auto& image : view.characterGlowImages) EXPECT_EQ(image->sprite, style.characterGlowSprite);
    EXPECT_EQ(view.imageCharacterName->sprite, style.characterNameSprite);
    EXPECT_EQ(view.viewState(), ViewState::Ready);
}

}  // namespace
}  // namespace kestrelfall
