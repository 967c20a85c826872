/*
 * Takes the profile screens through whole round trips with a fake backend: renaming the player,
 * picking an icon and opening another player's profile. An action starts a transaction and the
 * state controller moves to Processing; the world is stepped until the answer is in, and then
 * labels, events and game data are compared. Answers set with Serve have to be in place before the
 * action that asks for them. The name rule is tested apart, without a world.
 */
#include "backend/transactions/transaction.h"
#include "engine/core/json.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "support/pointers.h"
#include "ui/menus/menu_fixture.h"
#include "ui/menus/network_player_profile_view_controller.h"
#include "ui/menus/player_info_panels.h"
#include "ui/menus/player_profile_ui_resources.h"
#include "ui/menus/profile_editors.h"

namespace kestrelfall {
namespace {

using namespace engine;
using support::FindWidget;

std::string TextAt(std::string_view path) { return FindWidget(path).Get<Text>()->text(); }

class ProfileScreensTest : public support::MenuTest {
protected:
    // The name goes into the save before Enter, and signing in follows, so that later edits reach
    // the backend. The half second lets the profile screen arrive before a test clicks on it.
    void OpenProfile() {
        SavedData().playerProfile().SetPlayerName("Wren");
        Enter();
        SignIn();
        UIViewManager::instance()->SwitchView("Profile");
        world.Run(0.5f);
    }

    // Counts the requests received on a path, whatever answer they were given.
    std::size_t Sent(const std::string& path) { return backend.ReceivedOn(path).size(); }
};

// The limit counts UTF-16 units, not bytes or visible characters. The twelve German letters take
// 24 bytes in UTF-8 and still pass. Each eagle is a surrogate pair of two units, so six make
// exactly 12 and one more letter makes 13. Spaces around a name are accepted as long as something
// else is there.
TEST(PlayerNameTest, ANameIsOneToTwelveUnitsOfUtf16AndNotOnlySpaces) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Wren", true},
        {"Twelve chars", true},
        {"Thirteen char", false},
        {"   ", false},
        {"", false},
        {"\u3000\u3000", false},  // Ideographic and no-break spaces are as blank as plain ones.
        {"\u00A0 \t", false},
        {"ÄÖÜäöüßÄÖÜäö", true},
        {"\U0001F985\U0001F985\U0001F985\U0001F985\U0001F985\U0001F985", true},
        {"\U0001F985\U0001F985\U0001F985\U0001F985\U0001F985\U0001F985a", false},
        {" Wren ", true},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(PlayerNameEditPanelController::ValidatePlayerNameInput(name), valid) << name;
    }
}

TEST_F(ProfileScreensTest, TheNameIsSentOnceAndShowsEverywhereWhenTheBackendHasIt) {
    OpenProfile();
    support::Click(world, "Card/EditName");
    world.Run(0.3f);
    auto& editor = *FindInScenes<PlayerNameEditPanelController>();
    EXPECT_EQ(editor.inputPlayerName->text(), "Wren");
    EXPECT_EQ(editor.inputPlayerName->characterLimit, 12);

    int invalid = 0, succeeded = 0;
    editor.inputNameInvalidEvent.Add([&] { ++invalid; });
    editor.updateNameSuccessfulEvent.Add([&] { ++succeeded; });
    // One character too many, handed to the editor directly and so past the field's own limit of
    // 12. The check behind Confirm has to stop it.
    editor.UpdateNameInput("Thirteen char");
    support::Click(world, "Actions/Confirm");
    EXPECT_EQ(StateOf(*editor.stateController), "Error_InvalidName");
    EXPECT_EQ(invalid, 1);

    // A valid name has to lead out of the error state. The first call reaches Processing at once,
    // with no step in between, which is what the second call then runs into.
    editor.UpdateNameInput("Wren Skye");
    editor.UpdatePlayerName();
    editor.UpdatePlayerName();
    EXPECT_EQ(StateOf(*editor.stateController), "Processing");
    StepUntil([&] { return succeeded == 1; });
    EXPECT_EQ(Sent("Client/Profile/UpdateDisplayName"), 1u) << "a second press while it works sends nothing";
    EXPECT_EQ(Json::Parse(backend.ReceivedOn("Client/Profile/UpdateDisplayName")[0].body)["DisplayName"].AsString(),
              "Wren Skye");
    // The editor closes by itself after a success, and this gives it the time to do so.
    world.Run(0.4f);
    EXPECT_EQ(editor.viewState(), ViewState::Closed);
    EXPECT_EQ(TextAt("Card/Name"), "Wren Skye");
}

TEST_F(ProfileScreensTest, ACancelledOrFailedNameChangesNothing) {
    OpenProfile();
    auto& editor = *FindInScenes<PlayerNameEditPanelController>();
    int failed = 0, succeeded = 0;
    editor.updateNameFailedEvent.Add([&] { ++failed; });
    editor.updateNameSuccessfulEvent.Add([&] { ++succeeded; });

    backend.Serve("Client/Profile/UpdateDisplayName", 500, "");
    editor.Show();
    world.Run(0.3f);
    editor.UpdateNameInput("Rook");
    editor.UpdatePlayerName();
    StepUntil([&] { return failed == 1; });
    EXPECT_EQ(StateOf(*editor.stateController), "Error_Network");
    EXPECT_EQ(editor.viewState(), ViewState::Ready) << "it stays open with what was typed";
    EXPECT_EQ(editor.inputPlayerName->text(), "Rook");

    // The backend would now accept the name, so it is the cancel that has to keep it out. The half
    // second leaves room for a late answer, which must neither raise the success event nor change
    // the stored name.
    backend.Serve("Client/Profile/UpdateDisplayName", 200, "{}");
    editor.UpdatePlayerName();
    editor.Cancel();
    EXPECT_EQ(editor.updateNameTransaction()->state(), Transaction::State::Cancelled);
    world.Run(0.5f);
    EXPECT_EQ(editor.viewState(), ViewState::Closed);
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(GameDataManager::gameData()->playerProfile().playerName(), "Wren");
    // Takes out whatever errors the 500 answer left in the log; their text is not part of this
    // test.
    world.log.TakeErrors();
}

TEST_F(ProfileScreensTest, APickedIconIsSentAtOnceAndTheTickFollowsTheBackend) {
    OpenProfile();
    support::Click(world, "Portrait/EditIcon");
    world.Run(0.3f);
    auto& picker = *FindInScenes<ProfileIconSelectionViewController>();
    ProfileIconListView& icons = *picker.iconListView;
    ASSERT_EQ(icons.itemCount(), 7);
    EXPECT_EQ(icons.selectedItemIndex(), 0) << "the worn icon, Default, is highlighted";
    EXPECT_EQ(Sent("Client/Profile/UpdateAccountData"), 0u) << "and nothing is sent for it";

    // The tick is a node of its own on each item, apart from the list's selected index. The item
    // is looked up anew on each call, so the answer fits the list as it is at that moment.
    const auto worn = [&](int index) {
        return dynamic_cast<ProfileIconListItem&>(*icons.GetItemAt(index)).equipStateIndicator->activeSelf();
    };
    // The click alone sends the choice, with no confirm step. Item 3 is Kovi, and after the
    // success the tick must be on 3 and gone from 0.
    support::Click(world, icons.GetItemAt(3)->node());
    EXPECT_EQ(StateOf(*picker.transactionStateController), "Processing");
    StepUntil([&] { return StateOf(*picker.transactionStateController) == "Successful"; });
    EXPECT_NE(backend.ReceivedOn("Client/Profile/UpdateAccountData")[0].body.find(R"("AvatarId":"Kovi")"),
              std::string::npos);
    EXPECT_EQ(GameDataManager::gameData()->playerProfile().profileIconId(), "Kovi");
    EXPECT_TRUE(worn(3));
    EXPECT_FALSE(worn(0));
    EXPECT_EQ(FindWidget("Card/Portrait/Icon").Get<Image>()->sprite.get(),
              PlayerProfileUIResources::LoadProfielIcon("Kovi", true));
}

TEST_F(ProfileScreensTest, AnotherPlayersProfileShowsTheirRecordAndAnUnknownIconAsTheDefault) {
    Enter();
    SignIn();
    // Wins and losses are the counts that matter: 2 + 1 gives 3 matches and 2 of 3 gives 67%,
    // while adding the 9 would show 12. The AvatarId matches no icon, so the portrait must fall
    // back to Default.
    backend.Serve("Client/Profile/GetPlayerProfile", 200, R"({
        "player": {"AccountId": 1000012345, "DisplayName": "Ana", "Data": {"AvatarId": "../../Secrets/Key"}},
        "Level": 3, "Exp": 20,
        "Statistic": [{"ResourceId": "MatchCount_Win", "Quantity": 2}, {"ResourceId": "NoSuchCount", "Quantity": 9},
                      {"ResourceId": "MatchCount_Lose", "Quantity": 1}]})");
    auto* modal = NetworkPlayerProfileViewController::instance();
    ASSERT_TRUE(modal);
    // Show sends the request right away, so Processing can be checked before the world takes a
    // step.
    modal->Show(1000012345);
    EXPECT_EQ(StateOf(*modal->transactionStateController), "Processing");
    StepUntil([&] { return StateOf(*modal->transactionStateController) == "Successful"; });
    world.Step();
    EXPECT_EQ(Json::Parse(backend.ReceivedOn("Client/Profile/GetPlayerProfile")[0].body)["AccountId"].AsInt(),
              1000012345);
    EXPECT_EQ(TextAt("Successful/Card/Name"), "Ana");
    EXPECT_EQ(TextAt("Successful/Card/AccountId"), "000-012-345");
    EXPECT_EQ(TextAt("Portrait/Level/Text"), "LV 3");
    EXPECT_EQ(TextAt("Matches/Value"), "3") << "the unmapped count is left out";
    EXPECT_EQ(TextAt("WinRate/Value"), "67%");
    EXPECT_EQ(FindWidget("Successful/Card/Portrait/Icon").Get<Image>()->sprite.get(),
              PlayerProfileUIResources::LoadProfielIcon("Default", false));
    // This test saves no name, so the home card still shows its default one.
    EXPECT_EQ(TextAt("Home/View/Card/Name"), "New agent") << "the player's own card is not touched";

    // Its opening runs in real time; a close before it ends would be refused.
    StepUntil([&] { return modal->viewState() == ViewState::Ready; });
    modal->Close();
    StepUntil([&] { return modal->viewState() == ViewState::Closed; });
    // The second visit asks for another account and fails. The modal was closed first, and the
    // Successful state of the first visit must give way to Failed.
    backend.Serve("Client/Profile/GetPlayerProfile", 500, "");
    modal->Show(1000012346);
    StepUntil([&] { return StateOf(*modal->transactionStateController) == "Failed"; });
    world.log.TakeErrors();
    world.log.TakeWarnings();
}

}  // namespace
}  // namespace kestrelfall
