/*
 * Checks two profile panels that are spawned from JSON on top of the loaded menu: an avatar picker
 * and a player card. Each test enters the menu first, then spawns a view whose controller finds
 * its widgets by path, shows it and reads the result. The picker test also signs in, since its
 * choices are read back from the requests that the fake backend received.
 */
#include "backend/sdk/player_profile.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/menu_fixture.h"
#include "ui/menus/older_profile_panels.h"
#include "ui/menus/player_info_panels.h"
#include "ui/menus/player_profile_ui_resources.h"

namespace kestrelfall {
namespace {

using namespace engine;

class OlderProfileTest : public support::MenuTest {
protected:
    // The prefab has to be registered before a picker refers to it as @Test/Avatar. Its image path
    // is the node itself, so the colour checks read the item's own Image.
    OlderProfileTest() {
        world.AddFile("resources/Test/Avatar.json",
                      R"({"Widget": {"size": 64}, "Image": {}, "PlayerAvatarItemController": {"image": "."}})");
    }

    // Joins its arguments into the JSON as plain text: component becomes a sibling of
    // UIViewController, and children go after Grid inside View. So children has to be empty or
    // begin with a comma, and component must not end with one. Both transitions are off, so Show
    // and Close have no slide to wait for.
    UIViewController& Spawn(const std::string& component, const std::string& children = "") {
        Node& node = world.Spawn(R"({"Canvas": {}, "UIViewController": {"view": "View", "hasTransitionIn": false,
            "hasTransitionOut": false}, )" +
                                 component + R"(, "children": {"View": {"active": false, "Widget": {},
            "children": {"Grid": {"Widget": {}, "Grid": {}})" +
                                 children + "}}}}");
        return *node.Get<UIViewController>();
    }

    std::vector<std::string> SentAvatars() {
        std::vector<std::string> avatars;
        for (const auto& request : backend.ReceivedOn("Client/Profile/UpdateAccountData")) {
            // The searched text is 12 characters long, so the value begins at + 12. With at = 0
            // and the value Jaro, the closing quote is at 16, and 16 - 0 - 12 gives its 4 letters.
            // A request without an avatar adds an empty entry, which keeps the list as long as the
            // requests.
            const auto at = request.body.find(R"("AvatarId":")");
            avatars.push_back(
                at == std::string::npos ? "" : request.body.substr(at + 12, request.body.find('"', at + 12) - at - 12));
        }
        return avatars;
    }
};

TEST_F(OlderProfileTest, ThePickerLaysOutEveryIconAndStoresTheChoiceOnEveryClose) {
    Enter();
    SignIn();
    PlayerProfile::accountData()->SetAvatarId("Serel");
    UIViewController& view = Spawn(R"("PlayerChangeAvatarController": {"viewController": ".",
        "avatarItemPrefab": "@Test/Avatar", "avatarParent": "View/Grid", "selectedColor": "#ffc23d"})");
    auto& picker = *view.node().Get<PlayerChangeAvatarController>();

    view.Show();
    world.Step();
    ASSERT_EQ(picker.avatarImage().size(), 7u);
    EXPECT_EQ(picker.selectedAvatarIndex(), 2);
    EXPECT_EQ(picker.avatarImage()[2]->color, *Color::FromHex("#ffc23d"));
    EXPECT_EQ(picker.avatarImage()[1]->color, Color{});
    view.Close();
    StepUntil([&] { return SentAvatars().size() == 1; });
    EXPECT_EQ(SentAvatars(), (std::vector<std::string>{"Serel"})) << "an untouched picker sends what was worn";
    // The items get one more step after closing to leave the grid.
    world.Step();
    EXPECT_EQ(view.node().Find("View/Grid")->children().size(), 0u);

    view.Show();
    world.Step();
    picker.avatarImage()[4]->node().Get<PlayerAvatarItemController>()->Select();
    view.Close();
    StepUntil([&] { return SentAvatars().size() == 2; });
    EXPECT_EQ(SentAvatars()[1], "Jaro");

    // An id outside the list selects nothing. There is no request to wait for this time, so the
    // test runs half a second and checks that the count is still 2.
    PlayerProfile::accountData()->SetAvatarId("Nobody");
    view.Show();
    world.Step();
    EXPECT_EQ(picker.selectedAvatarIndex(), PlayerChangeAvatarController::kNoSelection);
    view.Close();
    world.Run(0.5f);
    EXPECT_EQ(SentAvatars().size(), 2u) << "an avatar that is not in the list is not sent";
}

TEST_F(OlderProfileTest, AnotherPlayersProfileHidesTheEditMarksAndShowsWhatItWasGiven) {
    Enter();
    UIViewController& view =
        Spawn(R"("PlayerProfilePanelController": {"viewController": ".",
        "editIcon": ["View/Edit"], "playerAgentIdText": "View/Id", "playerNameText": "View/Name",
        "playerAvatarImage": "View/Avatar", "levelProgressPanel": "."},
        "LevelProgressPanelController": {"textLevel": "View/Level"})",
              R"(, "Edit": {"Widget": {}}, "Id": {"Text": {}}, "Name": {"Text": {}}, "Avatar": {"Image": {}},
           "Level": {"Text": {}, "UIFormattedText": {"format": "LV {0}"}})");
    auto& panel = *view.node().Get<PlayerProfilePanelController>();
    const int exp = PlayerProgressionResources::levelCurve().GetExpToLevel(4) + 5;
    // Content is set before Show, so opening the view must not replace it with the local player's
    // own data.
    panel.SetContent(1000012345, "Ana", "Vessa", 4, exp, "Vessa");
    view.Show();
    world.Step();
    EXPECT_FALSE(view.node().Find("View/Edit")->activeSelf());
    // The ten-digit id loses its leading 1, and the other nine digits are shown in groups of
    // three.
    EXPECT_EQ(view.node().Find("View/Id")->Get<Text>()->text(), "000-012-345");
    EXPECT_EQ(view.node().Find("View/Name")->Get<Text>()->text(), "Ana");
    EXPECT_EQ(view.node().Find("View/Level")->Get<Text>()->text(), "LV 4");
    EXPECT_EQ(view.node().Find("View/Avatar")->Get<Image>()->sprite.get(),
              PlayerProfileUIResources::LoadProfielIcon("Vessa", false));
}

}  // namespace
}  // namespace kestrelfall
