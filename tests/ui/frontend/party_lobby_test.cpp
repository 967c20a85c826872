/*
 * Checks the party screen, the invitation popup, the friends page and the offer to rejoin a match,
 * in the main menu with a signed-in player. A party comes about in one of two ways: notices handed
 * straight to the lobby manager when the player hosts, or a served reply to a join request when
 * someone else does. The tests then press buttons or call the controllers, run the world, and look
 * at both the widgets and the requests that reached the backend. The lobby is static state of its
 * manager, so a test that needs a second party quits the first one before it.
 */
#include <gmock/gmock.h>

#include <fmt/core.h>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_notifications.h"
#include "content/resources/entity_definition.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "match/session/game_session_manager.h"
#include "netmatch/game_client_launcher.h"
#include "support/pointers.h"
#include "ui/frontend/game_client_launcher_view.h"
#include "ui/frontend/lobby_popups.h"
#include "ui/frontend/party_lobby_panels.h"
#include "ui/menus/entity_preview_panel_controller.h"
#include "ui/menus/kit/message_boxes.h"
#include "ui/menus/menu_fixture.h"
#include "ui/menus/social_panels.h"

namespace kestrelfall {
namespace {

using Mode = MainPanelController_Multiplayer::Mode;

// The local player's account id. A lobby hosted by it takes the host's route in Lobby(), and
// another host's takes the member's.
constexpr int kOwn = 1000000001;

/// The main menu's party screen and lobby popups, signed in, with the party as the backend's notices make it.
class PartyLobbyTest : public support::MenuTest {
protected:
    PartyLobbyTest() {
        Enter();
        SignIn();
        PlayerSessionManager::CreatePlayerSession(std::to_string(kOwn));
        // Looked up after Enter(), once the menu that holds the panel and the popups has been
        // entered.
        panel = engine::FindInScenes<MainPanelController_Multiplayer>();
        manager = engine::FindInScenes<LobbyUIManager>();
    }

    // The half second lets the change of view finish before a test looks at the panel or presses
    // something in it.
    void OpenParty() {
        UIViewManager::instance()->SwitchView("Multiplayer");
        world.Run(0.5f);
    }

    /// A lobby hosted by `host` that the players join in order: as the backend's notices tell a host, or as the
    /// reply to joining tells a member.
    void Lobby(int host, std::initializer_list<std::pair<int, const char*>> members) {
        if (host != kOwn) {
            std::string players;
            for (const auto& [id, character] : members) {
                // Doubled braces are fmt's escape for a single one. The four arguments are the
                // comma, which is empty before the first member, the account id, the host flag and
                // the character.
                players += fmt::format(
                    R"({}{{"LobbyId":7,"AccountId":{},"IsHost":{},"Ready":0,"PlayerData":{{"Asset":{{"characterId":{{"ResourceId":"{}","Quantity":1}}}}}}}})",
                    players.empty() ? "" : ",", id, id == host ? 1 : 0, character);
            }
            // Served before the join is sent, so that the reply is there when the request arrives.
            backend.Serve("Client/Lobby/Join", 200, R"({"LobbyPlayers":[)" + players + "]}");
            LobbyManager::JoinLobby(7, "ticket-7", {});
            // The reply to joining takes time to come, so the caller gets control back once the
            // lobby is open.
            StepUntil(LobbyManager::IsLobbyOpen);
            return;
        }
        LobbyHostNotification opened;
        opened.LobbyId = 7;
        opened.PlayerId = host;
        // Handed to the manager directly, with no request to wait for. Callers still step the
        // world before they read the widgets.
        LobbyManager::OnLobbyHost(opened);
        for (const auto& [id, character] : members) {
            LobbyPlayerDataNotification joined;
            joined.LobbyId = 7;
            joined.PlayerId = id;
            joined.PlayerData.Asset["characterId"] = {.ResourceId = character, .Quantity = 1};
            LobbyManager::OnLobbyPlayerData(joined);
        }
    }
    // Marks one member as ready, the local player included when its own id is given.
    static void Ready(int id) {
        LobbyReadyNotification ready;
        ready.PlayerId = id;
        LobbyManager::OnLobbyReady(ready);
    }
    static void Invite(const char* from) {
        LobbyInviteNotification invite;
        // Another lobby than the 7 that Lobby() opens, so accepting would mean leaving that one.
        invite.LobbyId = 9;
        invite.LobbyTicket = "ticket-9";
        invite.Invitor = 1000000009;
        invite.InvitorName = from;
        LobbyManager::OnLobbyInvite(invite);
    }

    // One entry for each slot from left to right: "-" for an empty one, the account id where a
    // lobby player is set, and "me" for a slot that is taken but has no lobby player, which is how
    // the local player's own slot reads.
    std::vector<std::string> Slots() const {
        std::vector<std::string> shown;
        for (const auto& slot : panel->lobbyPlayersStandbyViewController->lobbyPlayerPanels) {
            const auto& player = slot->lobbyPlayer();
            shown.push_back(StateOf(*slot->stateController) == "Empty" ? "-"
                            : player                                   ? std::to_string(player->AccountId)
                                                                       : "me");
        }
        return shown;
    }
    // Null counts as not up, which covers a message box that is not registered. A view that is
    // opening or closing counts as up.
    bool IsUp(const ViewController* view) const { return view && view->viewState() != ViewState::Closed; }

    MainPanelController_Multiplayer* panel = nullptr;
    LobbyUIManager* manager = nullptr;
};

TEST_F(PartyLobbyTest, TheHostStartsAloneOrWithEveryoneReadyAndStandsInTheMiddle) {
    OpenParty();
    EXPECT_EQ(panel->currentMode(), Mode::Host);
    EXPECT_TRUE(panel->buttonStartMatch->interactable) << "a host alone may start";
    EXPECT_FALSE(panel->buttonQuitLobby->node().activeSelf());
    EXPECT_THAT(Slots(), testing::ElementsAre("-", "me", "-"));

    // The lobby lists the host first and has one member more than there are slots.
    Lobby(kOwn, {{kOwn, "Tovo"}, {1000000002, "Serel"}, {1000000003, "Kovi"}, {1000000004, "Gorm"}});
    world.Step();
    // The host keeps the middle slot although the lobby lists it first. The next two members go
    // left and right in the order of the list, and 1000000004 gets no slot.
    EXPECT_THAT(Slots(), testing::ElementsAre("1000000002", "me", "1000000003"));
    EXPECT_THAT(panel->lobbyPlayersStandbyViewController->lobbyPlayerPanels[0]
                    ->characterPreviewPanelController->entityDefinition()
                    ->path(),
                testing::HasSubstr("Serel"));
    // The same button was enabled for a host alone; now it waits for the members.
    EXPECT_FALSE(panel->buttonStartMatch->interactable);
    EXPECT_TRUE(panel->buttonQuitLobby->node().activeSelf());
    auto* strip = engine::FindInScenes<LobbyStatusPanelController>();
    EXPECT_EQ(strip->currentState(), LobbyStatusPanelController::State::Host_HasPlayers);

    for (const int member : {1000000002, 1000000003}) Ready(member);
    world.Step();
    // The 3 are the members besides the host, so the one without a slot is counted as well.
    EXPECT_EQ(strip->textPlayersReadyStatus->text(), "2 OF 3 READY");
    // The member that no slot shows is the last one missing: its readiness enables the start.
    Ready(1000000004);
    world.Step();
    EXPECT_TRUE(panel->buttonStartMatch->interactable);
    EXPECT_EQ(strip->currentState(), LobbyStatusPanelController::State::Host_AllPlayersReady);
}

TEST_F(PartyLobbyTest, AReadyMemberIsWarnedBeforeLeavingByBackAndAnUnreadyOneLeavesTheScreenOnly) {
    // Joined before the screen opens, so the screen has to find the party by itself and come up in
    // the member's mode.
    Lobby(1000000005, {{1000000005, "Jaro"}, {kOwn, "Tovo"}});
    OpenParty();
    EXPECT_EQ(panel->currentMode(), Mode::Invitation);
    EXPECT_TRUE(panel->buttonSetReady->node().activeSelf());

    Ready(kOwn);
    world.Step();
    EXPECT_TRUE(panel->buttonSetNotReady->node().activeSelf());
    panel->viewController->OnRequestNavigateBack();
    world.Run(0.5f);
    ASSERT_TRUE(IsUp(SingletonSlot<MessageBox_Standard>::registered()));
    EXPECT_EQ(MessageBoxComponent::messageBox().title(), "Leave the party?");
    // While the box asks, the party screen stays the current view; going back waits for the
    // answer.
    EXPECT_EQ(UIViewManager::instance()->GetCurrentView(), panel->viewController.get());
    const auto quits = [&] { return backend.ReceivedOn("Client/Lobby/Quit").size(); };
    // The answer is raised as an event and not by a press on the button, so the box is closed by
    // hand after it.
    MessageBoxComponent::messageBox().RaiseMessageBoxButtonSelectedEvent(MessageBoxResult::Yes);
    MessageBoxComponent::messageBox().CloseImmediately();
    StepUntil([&] { return quits() > 0; });
    // The extra half second gives a second quit request time to show up before the count is
    // checked.
    world.Run(0.5f);
    EXPECT_EQ(quits(), 1u);
    EXPECT_NE(UIViewManager::instance()->GetCurrentView(), panel->viewController.get());

    // The second half needs a fresh lobby in which the player has not reported ready, for
    // readiness is what brings up the warning.
    LobbyManager::ForceQuitLobby();
    Lobby(1000000005, {{1000000005, "Jaro"}, {kOwn, "Tovo"}});
    OpenParty();
    panel->viewController->OnRequestNavigateBack();
    world.Run(0.5f);
    EXPECT_FALSE(IsUp(SingletonSlot<MessageBox_Standard>::registered())) << MessageBoxComponent::messageBox().title();
    EXPECT_NE(UIViewManager::instance()->GetCurrentView(), panel->viewController.get());
    EXPECT_TRUE(LobbyManager::IsLobbyOpen()) << "the player stays in the party";
}

TEST_F(PartyLobbyTest, AnInvitationAsksToLeaveTheCurrentPartyFirstAndIsLostBehindABox) {
    auto& popup = *manager->invitationPopupController;
    const auto joins = [&] { return backend.ReceivedOn("Client/Lobby/Join").size(); };
    // Counts the joins that come from accepting an invitation. Lobby() sends a join of its own for
    // the case with another host, so `before` is read after it and leaves that one out.
    std::size_t ownJoins = 0;
    const struct {
        // 0 means that the player is in no party.
        int host;
        // The popup's content state after accepting: unchanged with no party, otherwise the
        // question that fits a host or a member.
        const char* content;
    } cases[] = {{0, "Invite"}, {kOwn, "QuitHost"}, {1000000005, "LeaveTeam"}};
    for (const auto& [host, content] : cases) {
        SCOPED_TRACE(content);
        if (host) Lobby(host, {{host, "Jaro"}, {kOwn, "Tovo"}});
        const std::size_t before = joins();
        Invite("Nia");
        world.Run(0.5f);
        ASSERT_TRUE(IsUp(&popup));
        EXPECT_EQ(popup.textInvitationMessage->text(), "Nia asks you to join their party.");
        // With a party this sends nothing yet; it turns the popup into the question whether to
        // leave.
        popup.TryAcceptInvite();
        EXPECT_EQ(StateOf(*popup.stateController_Content), host ? content : "Invite");
        if (!host) {
            EXPECT_TRUE(popup.isProcessingInvitation()) << "with no party, it joins at once";
            StepUntil([&] { return joins() > before; });  // The backend hears it on the real clock.
        }
        // Declines the question in the two cases with a party, so no join may follow. In the first
        // case the join has already gone out, and this takes the popup down.
        popup.RejectInvite();
        world.Run(0.5f);
        EXPECT_FALSE(IsUp(&popup));
        ownJoins += joins() - before;
        // The next case must not begin inside this one's party, or it would get the wrong
        // question.
        LobbyManager::ForceQuitLobby();
        world.Run(0.5f);
    }
    EXPECT_EQ(ownJoins, 1u) << "only the invitation with no party to leave was answered";

    MessageBoxComponent::messageBox().Show("Busy", "A box is up.", MessageBoxButtons::Ok);
    // The box has to be up before the invitation comes, since the test is about an invitation that
    // finds one there.
    world.Run(0.5f);
    Invite("Nia");
    world.Run(0.5f);
    EXPECT_FALSE(IsUp(&popup));
}

TEST_F(PartyLobbyTest, AMemberMayNotInviteAndAHostsInviteGoesToTheBackend) {
    Lobby(1000000005, {{1000000005, "Jaro"}, {kOwn, "Tovo"}});
    manager->InviteMatch(1000000006);
    world.Run(0.5f);
    ASSERT_TRUE(IsUp(SingletonSlot<MessageBox_Standard>::registered()));
    EXPECT_EQ(MessageBoxComponent::messageBox().title(), "Only the host invites");
    // The refusal is made on the client: no request leaves it.
    EXPECT_TRUE(backend.ReceivedOn("Client/Lobby/Invite").empty());
    MessageBoxComponent::messageBox().CloseImmediately();

    LobbyManager::ForceQuitLobby();
    // The host's case again, now with the player alone in the lobby; an invitation needs no other
    // member.
    Lobby(kOwn, {{kOwn, "Tovo"}});
    // Goes through PartyInviter::current() and not through `manager`, so this route is shown to
    // reach the backend too.
    PartyInviter::current()->InviteMatch(1000000006);
    StepUntil([&] { return !backend.ReceivedOn("Client/Lobby/Invite").empty(); });
    EXPECT_THAT(backend.ReceivedOn("Client/Lobby/Invite")[0].body, testing::HasSubstr("1000000006"));
}

TEST_F(PartyLobbyTest, AnEmptySeatOpensTheFriendsOverThePartyAndAFriendsRowInvitesThem) {
    // Served before the click, because the friends page asks for the list once it opens.
    backend.Serve("Client/Friend/GetFriendList", 200,
                  R"({"FriendList": [{"AccountId": 1000000006, "DisplayName": "Moss", "LastLogin": "now"}]})");
    Lobby(kOwn, {{kOwn, "Tovo"}});
    OpenParty();
    support::Click(world, "Slots/Left/States/Empty/Invite");
    StepUntil([] { return support::FindWidget("FriendsQuickPage/View").activeInHierarchy(); });
    // The page becomes active before its rows exist, since they are made from the backend's
    // answer; hence a wait for each.
    StepUntil([] { return engine::FindInScenes<FriendRowController>() != nullptr; });
    world.Run(0.5f);  // The page and its rows come in.
    EXPECT_EQ(UIViewManager::instance()->GetCurrentView(), panel->viewController.get()) << "the party stays";
    const FriendRowController& row = *engine::FindInScenes<FriendRowController>();
    EXPECT_EQ(row.playerName->text(), "Moss");

    ASSERT_TRUE(row.inviteButton->interactable);
    support::Click(world, row.inviteButton->node());
    // The request is sent in the background, so the world is stepped until the backend has it.
    StepUntil([&] { return !backend.ReceivedOn("Client/Lobby/Invite").empty(); });
    ASSERT_FALSE(backend.ReceivedOn("Client/Lobby/Invite").empty());
    EXPECT_THAT(backend.ReceivedOn("Client/Lobby/Invite")[0].body, testing::HasSubstr("1000000006"));
}

TEST_F(PartyLobbyTest, EveryLoadOfTheMenuAfterTheFirstLeavesTheParty) {
    Lobby(kOwn, {{kOwn, "Tovo"}});
    const auto quits = [&] { return backend.ReceivedOn("Client/Lobby/Quit").size(); };
    EXPECT_EQ(quits(), 0u) << "the first load keeps it";
    // The second load; the first was the fixture's own Enter(), before there was a party.
    Enter();
    StepUntil([&] { return quits() == 1; });
}

TEST_F(PartyLobbyTest, AMatchStillOnOffersToRejoinOnTheNextLoadOrToAbandonIt) {
    // The room in the profile is what marks a match as still on. It is served after the fixture's
    // first load, so the Enter() below is the load that finds it.
    backend.Serve("Client/Profile/Info", 200,
                  R"({"AccountId":1000000001,"RoomId":"5","RoomPassword":"secret-room","RoomToken":"secret-token"})");
    Enter();
    auto* rejoin = engine::FindInScenes<LobbyMatchRejoinViewController>();
    // Waits until the view is fully open, since its buttons are called next.
    StepUntil([&] { return rejoin->viewState() == ViewState::Ready; });

    // Abandoning asks the backend; its answer closes the view. A second press while it is asked does nothing.
    const auto abandons = [&] { return backend.ReceivedOn("Client/Lobby/Abandon").size(); };
    rejoin->AbandonMatch();
    rejoin->AbandonMatch();
    EXPECT_EQ(rejoin->currentProcessingState(), LobbyMatchRejoinViewController::ProcessingState::Processing);
    StepUntil([&] { return rejoin->viewState() == ViewState::Closed; });
    // One request for two presses: the second found the view still processing.
    EXPECT_EQ(abandons(), 1u);
    EXPECT_EQ(rejoin->currentProcessingState(), LobbyMatchRejoinViewController::ProcessingState::Default);

    // Rejoining hands the player to the launcher, which goes back into the match.
    rejoin->Show(nullptr);
    world.Run(0.5f);
    std::optional<LobbyMatchRejoinViewController::Decision> decided;
    // The view is already up from the call above; this one hands it the callback that has to
    // receive the decision.
    rejoin->Show([&](LobbyMatchRejoinViewController::Decision decision) { decided = decision; });
    rejoin->RejoinMatch();
    // No step in between: the decision arrives, and the launcher is in its rejoin mode, before
    // RejoinMatch returns.
    EXPECT_EQ(decided, LobbyMatchRejoinViewController::Decision::Rejoin);
    EXPECT_EQ(GameClientLauncher::instance()->mode(), GameClientLauncher::Mode::Rejoin);
    const auto* launcherView = engine::FindInScenes<GameClientLauncherView>();
    EXPECT_NE(launcherView->viewController->viewState(), ViewState::Closed);
    // The launcher goes back in as the same account that is signed in.
    EXPECT_EQ(GameClientLauncher::instance()->playerConnectionToken().playerId, std::to_string(kOwn));
}

}  // namespace
}  // namespace kestrelfall
