/*
 * Plays through the esport screens as marshal, observer and player, from the start-up scene and
 * the entry panel to the lobby and back, against replies that the tests serve. EsportScreensTest
 * holds the default replies and the helpers that press, type and wait; EsportStartTest adds the
 * start-up scene with its store check and notice. Serving a path again changes its reply, so a
 * test sets up the backend's next state just before the step that asks for it. Sign-in, role and
 * lobby are static state of EsportAPI and EsportLobbyManager, which the screens read when a menu
 * scene loads, so they are set before OpenMenu(). Results are read from widgets by path and from
 * the recorded request bodies.
 */
#include <fmt/core.h>

#include "backend/lobby/esport_lobby.h"
#include "backend/sdk_fixture.h"
#include "engine/core/json.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/storage/settings.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dropdown.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "framework/services/application_info.h"
#include "framework/views/view_navigation.h"
#include "support/pointers.h"
#include "ui/frontend/esport/esport_entry.h"
#include "ui/frontend/esport/esport_lobby_view.h"
#include "ui/frontend/esport/esport_participants.h"
#include "ui/frontend/esport/esport_preloading.h"
#include "ui/frontend/esport/esport_resolution.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The lobby that most tests are answered with. Name and Score each pack both teams into one text:
// "Red|Blue" and "2,1" mean Red with 2 points for team A and Blue with 1 for team B. Of the
// players only Ana has a Ready value, and Bo is offline, so the rows show different states. The
// three passes differ so that a mix-up between observers, team A and team B is noticed.
constexpr std::string_view kLobby =
    R"({"Id":7,"Code":"4821","Name":"Red|Blue","Score":"2,1","ObserverPass":"1111","TeamAPass":"2222",)"
    R"("TeamBPass":"3333","GameMarshall":{"Id":2000000001,"DisplayName":"Referee"},)"
    R"("Observers":[{"Id":2100000001,"Type":"Observer","DisplayName":"Caster","IsOnline":true}],)"
    R"("TeamA":[{"Id":1000000011,"Type":"TeamA","DisplayName":"Ana","IsOnline":true,"Ready":1},)"
    R"({"Id":1000000012,"Type":"TeamA","DisplayName":"Bo","IsOnline":false}],)"
    R"("TeamB":[{"Id":1000000021,"Type":"TeamB","DisplayName":"Cy","IsOnline":true}]})";

// Typed and pasted entries follow different rules. Typing checks the length and refuses blanks but
// lets "abcd" through, while pasting takes nothing but four digits, a hyphen and four digits.
TEST(EsportEntryTest, CodesAndPassesAreCheckedAsTheyAreTypedAndPasted) {
    const struct {
        const char* code;
        const char* pass;
        bool isValid;
    } typed[] = {{"1234", "5678", true},   {"abcd", "5678", true},  {"123", "5678", false},
                 {"12345", "5678", false}, {"    ", "5678", false}, {"1234", "", false}};
    for (const auto& [code, pass, isValid] : typed)
        EXPECT_EQ(EsportEntryViewController::ValidateInput(code, pass), isValid) << code << " " << pass;

    using Entry = std::optional<std::pair<std::string, std::string>>;
    // Space around the entry is trimmed, but a space in place of the hyphen is refused. Both parts
    // stay text, so "0042" keeps its leading zeros.
    const struct {
        const char* clipboard;
        Entry entry;
    } pasted[] = {{"1234-5678", std::pair("1234", "5678")},
                  {"  0042-9001 \n", std::pair("0042", "9001")},
                  {"123456789", std::nullopt},
                  {"12a4-5678", std::nullopt},
                  {"1234-567", std::nullopt},
                  {"1234 5678", std::nullopt},
                  {"", std::nullopt}};
    for (const auto& [clipboard, entry] : pasted)
        EXPECT_EQ(EsportEntryViewController::ParsePastedEntry(clipboard), entry) << clipboard;
}

/// The broadcast client's scenes as shipped, against a backend that the test answers.
class EsportScreensTest : public support::SdkTest {
protected:
    EsportScreensTest() {
        // The store reports the very version that is running, so the update check has nothing
        // newer to offer.
        backend.Serve("kestrelfall_public/app/android/store_info.json", 200,
                      fmt::format(R"({{"version":"{}"}})", ApplicationVersionInfo::Version));
        // No news: the start must go on past a 404 here.
        backend.Serve("kestrelfall_public/news/latest.json", 404, "");
        backend.Serve("Esports/GameMarshall/Lobby", 200, std::string(kLobby));
        backend.Serve("Esports/Observer/Lobby", 200, std::string(kLobby));
    }
    // The host setting is the url without its last character, the slash, while the news path is
    // appended to the url as it is. The url must therefore end in a slash.
    static engine::Options Options(const std::string& url) {
        engine::Options options = PointedAt(url);
        options.settings.push_back("ApplicationUpdateChecker.Host=" + url.substr(0, url.size() - 1));
        options.settings.push_back("NoticeController.latestNewsDataPath=" + url + "kestrelfall_public/news/");
        return options;
    }

    // Also used to load the menu a second time after a sign-in, so that its screens start with the
    // new role.
    void OpenMenu() {
        world.LoadScene("GameClient_MainMenu_EsportBroadcast");
        world.Run(0.6f);
    }
    // The pause after the click lets panels finish opening or closing, so that the next line can
    // look at them or press something in them.
    void Press(std::string_view path) {
        support::Click(world, path);
        world.Run(0.4f);
    }
    // Sets the text and then raises the change event itself, as typing would. Listeners get
    // field.text(), which is what the field kept and not necessarily what was passed in.
    void Type(std::string_view path, const std::string& text) {
        engine::InputField& field = *support::FindWidget(path).Get<engine::InputField>();
        field.setText(text);
        field.onValueChanged.Raise(field.text());
    }
    /// Lets frames and requests go on until the condition holds.
    void Await(const std::function<bool()>& condition) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on with its next line.
        ASSERT_TRUE(support::WaitFor(condition, [&] { world.Run(0.05f); }));
    }
    static std::string TextAt(std::string_view path) { return support::FindWidget(path).Get<engine::Text>()->text(); }
    // FindWidget throws for a path that does not exist. That counts as not shown, so the method
    // can be polled while a scene is still loading.
    static bool IsShown(std::string_view path) {
        try {
            return support::FindWidget(path).activeInHierarchy();
        } catch (const std::invalid_argument&) {
            return false;
        }
    }
    static UIViewController* CurrentScreen() { return UIViewManager::instance()->GetCurrentView(); }
    // Dereferences the search result at once, so a menu scene with a lobby view must be loaded.
    static EsportLobbyViewController& Lobby() { return *engine::FindInScenes<EsportLobbyViewController>(); }

    /// Signs in as the marshal without the start-up scene, and loads the marshal's lobby, if any, as it does.
    void SignInAsMarshal() {
        backend.Serve("Esports/GameMarshall/Login", 200,
                      R"({"Id":2000000001,"Type":"GameMarshall","DisplayName":"Referee","SessionTicket":"gm"})");
        bool isIn = false;
        EsportAPI::LoginAsGM("Referee", "whistle", [&](const EsportBroadcastMemberInfoResponse&) { isIn = true; });
        StepUntil([&] { return isIn; });
        bool isLoaded = false;
        // Added before Initialize(), so that the event cannot come before someone listens.
        EsportLobbyManager::LobbySetupCompletedEvent().Add([&] { isLoaded = true; });
        EsportLobbyManager::Initialize();
        StepUntil([&] { return isLoaded; });
        // The handler refers to the local isLoaded, so it must be gone before this method returns.
        EsportLobbyManager::LobbySetupCompletedEvent().Clear();
    }
};

class EsportStartTest : public EsportScreensTest {
protected:
    // Restarts the world with the store check and the news pointed at the fake backend. The base
    // constructor has already served their replies by then.
    EsportStartTest() { world.Restart(Options(backend.url())); }

    /// Through the store check and the notice, to the roles, once they take presses.
    void AwaitRoles() {
        world.LoadScene("GameClient_Preloading_EsportBroadcast");
        // The controller is null until the scene is up, and its panel takes presses only from
        // Ready on; a click before that would be lost.
        Await([] {
            const auto* roles = engine::FindInScenes<EsportBroadcastPreloadingSceneController>();
            return roles && roles->selectRolePanelController->viewState() == ViewState::Ready;
        });
    }
    void AwaitMenu() {
        Await([] { return engine::scenes::activeName() == "GameClient_MainMenu_EsportBroadcast"; });
    }
};

TEST_F(EsportStartTest, AWrongMarshalPasswordCanBeRetriedAndOnlyTheRightOneGoesOn) {
    AwaitRoles();
    // The field must be of the password kind, so that the password is not readable on the screen.
    EXPECT_EQ(support::FindWidget("Marshal/View/Password").Get<engine::InputField>()->content,
              engine::InputField::Content::Password);

    backend.Serve("Esports/GameMarshall/Login", 400,
                  R"({"errorCode":40003,"errorMessage":"That name and password do not sign a marshal in"})");
    Type("Marshal/View/Name", "Referee");
    Type("Marshal/View/Password", "wrong");
    Press("Marshal/View/Actions/SignIn");
    Await([] { return IsShown("Actions/Result/Failed"); });
    EXPECT_EQ(TextAt("Actions/Result/Failed"), "That name and password do not sign a marshal in");
    EXPECT_THAT(world.log.TakeErrors(), testing::Contains(HasSubstr("40003")));
    EXPECT_FALSE(EsportAPI::isLoggedInAsGM());
    EXPECT_EQ(engine::scenes::activeName(), "GameClient_Preloading_EsportBroadcast");

    backend.Serve("Esports/GameMarshall/Login", 200,
                  R"({"Id":2000000001,"Type":"GameMarshall","DisplayName":"Referee","SessionTicket":"gm"})");
    // Only the password is typed again; the name is still in its field from the first try.
    Type("Marshal/View/Password", "whistle");
    Press("Marshal/View/Actions/SignIn");
    AwaitMenu();
    EXPECT_TRUE(EsportAPI::isLoggedInAsGM());
    // Both tries are recorded, so the first shows as index 0 and the retry as index 1.
    const auto signIns = backend.ReceivedOn("Esports/GameMarshall/Login");
    ASSERT_EQ(signIns.size(), 2u);
    EXPECT_THAT(signIns[1].body, HasSubstr(R"("Password":"whistle")"));
    // The password that worked must not be in the log either, whatever the sign-in wrote there.
    for (const std::string& line : world.log.lines()) EXPECT_THAT(line, testing::Not(HasSubstr("whistle")));
}

TEST_F(EsportStartTest, AnObserverChoosesTheRoleWithoutAskingTheBackend) {
    AwaitRoles();
    Press("Cards/Observer/Watch");
    AwaitMenu();
    EXPECT_TRUE(EsportAPI::isSelectedRoleAsObserver());
    EXPECT_THAT(backend.ReceivedOn("Esports/GameMarshall/Login"), IsEmpty());
}

TEST_F(EsportScreensTest, AnObserverEntersByCodeAndPassUnderTheStoredName) {
    // Sets the role directly, as choosing the observer's card does in the start-up scene.
    EsportAPI::isSelectedRoleAsObserver() = true;
    OpenMenu();
    EXPECT_EQ(TextAt("Member/Content/Observer/Name"), "Observer");
    Press("Lobby/Go");
    ASSERT_TRUE(IsShown("Entry/View/Panel/Fields/Code"));

    // Refused here, before any call.
    Type("Fields/Code", "123");
    // Two checks with two messages follow. "123" fails the length check; "12a4" has the right
    // length and is refused for its letter.
    Type("Fields/Pass", "5678");
    Press("Entry/View/Panel/Actions/Enter");
    EXPECT_EQ(TextAt("Entry/View/Panel/Result/Failed"), "The entry code is invalid.");
    engine::InputField& code = *support::FindWidget("Fields/Code").Get<engine::InputField>();
    code.content = engine::InputField::Content::Any;  // As a code pasted from elsewhere could be.
    Type("Fields/Code", "12a4");
    Press("Entry/View/Panel/Actions/Enter");
    EXPECT_EQ(TextAt("Entry/View/Panel/Result/Failed"), "A lobby code is four digits.");
    EXPECT_THAT(backend.ReceivedOn("Esports/Observer/Lobby/Join"), IsEmpty());

    // 4821 is the code of kLobby and 1111 its observers' pass. The paste trims the spaces and
    // fills both fields, replacing the "12a4" and "5678" left from before.
    engine::input::setClipboard(" 4821-1111 ");
    Press("Fields/Paste");
    EXPECT_EQ(code.text(), "4821");
    EXPECT_EQ(support::FindWidget("Fields/Pass").Get<engine::InputField>()->text(), "1111");
    // The reply to the join only says who the observer is. The teams come from the observer's
    // lobby reply, which the constructor served.
    backend.Serve("Esports/Observer/Lobby/Join", 200,
                  R"({"Id":2100000001,"Type":"Observer","DisplayName":"Observer","SessionTicket":"ob","LobbyId":7})");
    Press("Entry/View/Panel/Actions/Enter");
    StepUntil([] { return CurrentScreen() == &Lobby(); });
    const auto joins = backend.ReceivedOn("Esports/Observer/Lobby/Join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_THAT(joins[0].body, HasSubstr(R"("Code":"4821","Pass":"1111","DisplayName":"Observer")"));
    world.Run(0.5f);
    EXPECT_EQ(TextAt("Observer/Name"), "Observer");
    // The marshal's controls are part of the same lobby screen and must stay hidden from an
    // observer.
    EXPECT_FALSE(IsShown("Lobby/View/Marshal"));
}

TEST_F(EsportScreensTest, AnObserverNameIsKeptOnlyWhenTheLobbyWouldTakeIt) {
    EsportAPI::isSelectedRoleAsObserver() = true;
    OpenMenu();
    // The second name is 16 letters and nine accented ones: 25 characters, but 34 bytes in UTF-8,
    // where each accented letter takes two.
    const struct {
        std::string name;
        const char* refusal;
    } refused[] = {
        {"   ", "Name cannot be empty."},
        {std::string(16, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "Name is too long."}};
    for (const auto& [name, refusal] : refused) {
        Press("Member/Content/Observer/Rename");
        Type("NameEdit/View/Panel/Name", name);
        Press("NameEdit/View/Panel/Actions/Save");
        EXPECT_EQ(TextAt("NameEdit/View/Panel/Result/Failed"), refusal) << name;
        EXPECT_TRUE(IsShown("NameEdit/View/Panel/Name"));
        // The stored name is checked as well as the message: a refusal leaves it as it was and
        // keeps the panel open until Cancel.
        EXPECT_EQ(ObserverDisplayName(), "Observer");
        Press("NameEdit/View/Panel/Actions/Cancel");
    }
    Press("Member/Content/Observer/Rename");
    Type("NameEdit/View/Panel/Name", "Caster");
    Press("NameEdit/View/Panel/Actions/Save");
    EXPECT_EQ(ObserverDisplayName(), "Caster");
    EXPECT_EQ(TextAt("Member/Content/Observer/Name"), "Caster");
    EXPECT_FALSE(IsShown("NameEdit/View/Panel/Name"));
}

TEST_F(EsportScreensTest, TheMemberPanelShowsTheRoleAndIsAwayUntilOneIsChosen) {
    OpenMenu();
    EXPECT_FALSE(IsShown("Member"));
    EXPECT_TRUE(IsShown("Lobby/Go"));

    // Without a lobby the marshal stays on the home screen, where the member panel is. With the
    // default reply the menu would go on to the lobby.
    backend.Serve("Esports/GameMarshall/Lobby", 400,
                  R"({"errorCode":40030,"errorMessage":"You are in no esport lobby"})");
    SignInAsMarshal();
    world.log.TakeErrors();  // It has no lobby yet.
    OpenMenu();
    EXPECT_TRUE(IsShown("Member/Content/Marshal"));
    EXPECT_FALSE(IsShown("Member/Content/Observer"));
}

TEST_F(EsportScreensTest, TheMarshalsLobbyShowsTeamsPassesAndScoresAndLeavesWithOneStepBack) {
    // The marshal starts without a lobby, so that the button on the home screen has to create one.
    backend.Serve("Esports/GameMarshall/Lobby", 400,
                  R"({"errorCode":40010,"errorMessage":"You are in no esport lobby"})");
    SignInAsMarshal();
    EXPECT_FALSE(EsportLobbyManager::IsInEsportLobby());
    EXPECT_THAT(world.log.TakeErrors(), testing::Contains(HasSubstr("40010")));
    backend.Serve("Esports/GameMarshall/Lobby", 200, std::string(kLobby));
    // Creating returns just the id and the code. Names, passes and players are read from the lobby
    // reply that is served above.
    backend.Serve("Esports/GameMarshall/Lobby/Create", 200, R"({"Id":7,"Code":"4821"})");
    OpenMenu();
    Press("Lobby/Go");
    StepUntil([] { return CurrentScreen() == &Lobby(); });
    world.Run(0.5f);
    // The code and the pass are joined by a hyphen, the form that ParsePastedEntry() takes, so a
    // copied text can be pasted straight into the entry panel.
    EXPECT_EQ(TextAt("Passes/Observers/Pass"), "4821-1111");
    EXPECT_EQ(TextAt("Passes/TeamA/Pass"), "4821-2222");
    // The first half of "Red|Blue" with "Team " in front; the score below is the second half of
    // "2,1".
    EXPECT_EQ(TextAt("TeamA/Heading/Name"), "Team Red");
    EXPECT_EQ(TextAt("TeamB/Heading/Score"), "1");

    // Each column holds its own team, numbered, with the offline mark and the marshal's kick.
    const auto rows = [](std::string_view team) {
        // The search returns the rows of all columns, and the node's path tells which team a row
        // stands under. Numbers start again at 1 in each team, so a player in the wrong column
        // would change both lists.
        std::vector<std::string> names;
        for (ParticipantRowController* row : engine::FindAllInScenes<ParticipantRowController>()) {
            if (row->node().path().find(team) == std::string::npos) continue;
            names.push_back(fmt::format("{} {} {} {}", row->indexText->text(), row->playerName->text(),
                                        row->playerStatus->text(), row->offlineIndicator->activeSelf() ? "off" : "on"));
            EXPECT_TRUE(row->kickButton->node().activeSelf());
        }
        return names;
    };
    EXPECT_THAT(rows("TeamA"), ElementsAre("1 Ana Ready on", "2 Bo Not Ready off"));
    EXPECT_THAT(rows("TeamB"), ElementsAre("1 Cy Not Ready on"));

    Press("Marshal/CopyBoth");
    // The clipboard holds both teams' names and passes, but not the observers' pass.
    EXPECT_EQ(engine::input::clipboard(), "Team Red (4821-2222)\nVS\nTeam Blue (4821-3333)");
    EXPECT_TRUE(IsShown("Copied/View"));

    // A point for team B, confirmed, goes out as the new score.
    Press("ScoresB/Plus");
    // The plus only opens a question; the update goes out after Yes. It carries both scores, so
    // "2,1" becomes "2,2" although only team B gained a point.
    support::Click(world, *MessageBox_Standard::instance()->buttonYes);
    StepUntil([&] { return !backend.ReceivedOn("Esports/GameMarshall/Lobby/Update").empty(); });
    EXPECT_THAT(backend.ReceivedOn("Esports/GameMarshall/Lobby/Update")[0].body, HasSubstr(R"("Score":"2,2")"));
    world.Run(0.5f);

    // Back asks first; yes leaves the lobby and goes back once.
    Press("Lobby/View/Back");
    // Pressing Back must not leave by itself: the lobby is still the current screen while the box
    // waits for an answer.
    EXPECT_EQ(CurrentScreen(), &Lobby());
    support::Click(world, *MessageBox_Standard::instance()->buttonYes);
    world.Run(0.6f);
    // Home, directly under the lobby, shows that one step was taken back and not two.
    EXPECT_EQ(CurrentScreen()->node().name, "Home");
    EXPECT_FALSE(EsportLobbyManager::IsInEsportLobby());
    StepUntil([&] { return !backend.ReceivedOn("Esports/GameMarshall/Lobby/Quit").empty(); });
    // The wait above ends with the first request; the count then shows that leaving did not send a
    // second one.
    EXPECT_EQ(backend.ReceivedOn("Esports/GameMarshall/Lobby/Quit").size(), 1u);
}

// After a match the menu scene loads again: whoever is in a lobby is back on its screen, not ready.
TEST_F(EsportScreensTest, AfterAMatchTheMarshalIsBackInTheLobby) {
    // The default reply has a lobby, so the marshal is already in one when the menu loads. The
    // test then waits for the lobby screen without pressing anything.
    SignInAsMarshal();
    OpenMenu();
    Await([] { return CurrentScreen() == &Lobby(); });
    EXPECT_EQ(TextAt("Passes/TeamA/Pass"), "4821-2222");
    // A notice of the backend's reaches the marshal's screen; the end of a match is the marshal's to ask.
    backend.Serve("Esports/GameMarshall/Lobby/EndMatch", 200, "{}");
    Press("Marshal/EndMatch");
    StepUntil([&] { return !backend.ReceivedOn("Esports/GameMarshall/Lobby/EndMatch").empty(); });
    Await([] { return IsShown("Lobby/View/Notice"); });
    EXPECT_THAT(TextAt("Lobby/View/Notice"), HasSubstr("back in the lobby"));
    // The next match's start clears it.
    EsportLobbyManager::OnLobbyStartEvent().Raise(8, "pass", "token");
    world.Run(0.1f);
    EXPECT_FALSE(IsShown("Lobby/View/Notice"));
}

TEST_F(EsportScreensTest, AfterAMatchAPlayerIsBackInTheLobbyNotReadyAndReadsWhatTheLobbySaidMeanwhile) {
    backend.Serve("Esports/Player/Lobby", 200, std::string(kLobby));
    LoginResponse login;
    // kLobby lists this account with "Ready":1. The screen must nevertheless offer the ready
    // button below, since a player comes back from a match not ready.
    login.AccountId = 1000000011;  // Ana, of team A.
    login.SessionTicket = "ticket";
    manager->CreateSession(login);
    StepUntil([] { return EsportLobbyManager::IsInEsportLobby(); });
    // The marshal ends the match while the player is away from the lobby's screen.
    backend.Serve("Client/Ping", [](const support::FakeBackend::Received& poll) {
        // A poll that still has id 0 gets the notice, numbered 1. Polls with another id get an
        // empty list, so the notice is not delivered over and over.
        if (engine::Json::Parse(poll.body)["NotificationId"].AsInt() != 0)
            return support::FakeBackend::Reply{200, R"({"Notifications":[]})"};
        return support::FakeBackend::Reply{200, R"({"Notifications":[{"NotificationId":1,"Type":"ELobbyNotice",
            "Data":{"LobbyId":7,"Message":"The marshal ended the match: everybody is back in the lobby."}}]})"};
    });
    // The notice arrives while no lobby screen is loaded. The manager has to keep it, and the
    // screen has to read it when it opens, because the event itself has passed by then.
    StepUntil([] { return !EsportLobbyManager::notice().empty(); });
    world.LoadScene("GameClient_MainMenu");
    Await([] { return CurrentScreen() == &Lobby(); });
    world.Run(0.5f);
    // Exactly one of the two buttons is active; together they tell which state the player is in.
    EXPECT_TRUE(Lobby().setReadyButton->node().activeSelf());
    EXPECT_FALSE(Lobby().cancelReadyButton->node().activeSelf());
    EXPECT_TRUE(IsShown("Lobby/View/Notice"));
    EXPECT_EQ(TextAt("Lobby/View/Notice"), "The marshal ended the match: everybody is back in the lobby.");
}

TEST_F(EsportScreensTest, TeamNamesLoseTheirSeparatorAndTravelAsOneText) {
    SignInAsMarshal();
    OpenMenu();  // A marshal who has a lobby is taken to it.
    Await([] { return CurrentScreen() == &Lobby(); });
    world.Run(0.5f);
    Press("Marshal/Names");
    // The bar separates the two names in the lobby's Name. Left in, "Fal|cons" and "Wolves" would
    // travel as "Fal|cons|Wolves" and split in the wrong place.
    Type("A/Field", "Fal|cons");
    Type("B/Field", "Wolves");
    // The bar is already gone from the field before saving, so the marshal sees the name that will
    // be sent.
    EXPECT_EQ(support::FindWidget("A/Field").Get<engine::InputField>()->text(), "Falcons");
    backend.Serve("Esports/GameMarshall/Lobby/Update", 200, R"({"Id":7})");
    Press("TeamNames/View/Panel/Actions/Save");
    StepUntil([&] { return !backend.ReceivedOn("Esports/GameMarshall/Lobby/Update").empty(); });
    // Both names share one text, team A's first, even if only one of them was changed.
    EXPECT_THAT(backend.ReceivedOn("Esports/GameMarshall/Lobby/Update")[0].body,
                HasSubstr(R"("Name":"Falcons|Wolves","Score":"")"));
}

TEST_F(EsportScreensTest, APlayerEntersFromThePhonesMenuWithTheirCharacter) {
    // The phone's menu is another scene than the broadcast client's, but it has the same entry
    // panel and lobby view, so the same helpers work.
    world.LoadScene("GameClient_MainMenu");
    world.Run(0.6f);
    Press("Ways/Tournament");
    Press("Tournament/View/Main");
    ASSERT_TRUE(IsShown("Entry/View/Panel/Fields/Code"));
    Type("Fields/Code", "4821");
    Type("Fields/Pass", "2222");
    // 2222 is team A's pass in kLobby, and the reply places the player there. The lobby itself is
    // then read from the player's own path.
    backend.Serve("Esports/Player/Lobby/Join", 200, R"({"Id":1000000011,"Type":"TeamA"})");
    backend.Serve("Esports/Player/Lobby", 200, std::string(kLobby));
    Press("Entry/View/Panel/Actions/Enter");
    StepUntil([] { return CurrentScreen() == &Lobby(); });
    const auto joins = backend.ReceivedOn("Esports/Player/Lobby/Join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_THAT(joins[0].body, HasSubstr(R"("Code":"4821","Pass":"2222")"));
    EXPECT_THAT(joins[0].body, HasSubstr(R"("characterId":"Tovo")"));
    world.Run(0.5f);
    EXPECT_FALSE(IsShown("Lobby/View/Marshal"));  // Its passes are the marshal's alone.
    EXPECT_EQ(TextAt("Tournament/Lobby/View/TeamA/Heading/Name"), "Team Red");
}

TEST_F(EsportScreensTest, TheWindowSizeFollowsTheWindowAndIsKeptForTheNextStart) {
    // 1000x700 matches none of the presets, so the list starts at "Custom".
    engine::screen::Resize(1000, 700);
    // The display is smaller than the last preset. That one is still listed, and is refused only
    // when it is chosen.
    engine::screen::setLargestWindow(engine::Vec2(1920, 1080));
    OpenMenu();
    auto& panel = *engine::FindInScenes<EsportBroadcastResolutionController>();
    EXPECT_EQ(panel.titleText->text(), "Resolution   [1000x700]");
    EXPECT_EQ(panel.resolutionDropdown->selectedText(), "Custom");
    EXPECT_THAT(panel.resolutionDropdown->options(),
                ElementsAre("Custom", "1280x720", "1600x900", "1920x1080", "2560x1440"));

    // Resized by hand to a preset: that preset is shown.
    engine::screen::Resize(1600, 900);
    // The panel compares the window's size as frames go by, so it needs some steps to notice the
    // change.
    world.Step(2);
    EXPECT_EQ(panel.resolutionDropdown->selectedText(), "1600x900");

    // More than the display has is refused, and nothing is asked of the window.
    (void)engine::screen::TakeRequest();
    // Index 4 is 2560x1440, wider and higher than the 1920x1080 display. The list must also go
    // back to the size in use, or it would show one that was never applied.
    panel.OnResolutionDropdownValueChanged(4);
    EXPECT_FALSE(engine::screen::TakeRequest());
    EXPECT_EQ(panel.messageText->text(), "2560x1440 does not fit on this display (1920x1080).");
    EXPECT_EQ(panel.resolutionDropdown->selectedText(), "1600x900");

    // Index 0 is "Custom", which names no size to ask for.
    panel.OnResolutionDropdownValueChanged(0);
    EXPECT_FALSE(engine::screen::TakeRequest());
    // Full screen is switched on before the preset is chosen, and the request must carry both:
    // 1280 wide and full screen.
    panel.OnToggleFullscreen(true);
    panel.OnResolutionDropdownValueChanged(1);
    const auto request = engine::screen::TakeRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 1280);
    EXPECT_TRUE(request->isFullScreen);

    // A new start asks the window for the same again.
    engine::settings::Save();
    world.Restart(Options(backend.url()));
    // The window starts at another size than the stored one, so 1280x720 below can only come from
    // the settings. The call is static and needs no panel or scene.
    engine::screen::Resize(1000, 700);
    EsportBroadcastResolutionController::ApplyStoredChoice();
    const auto again = engine::screen::TakeRequest();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, 1280);
    EXPECT_EQ(again->height, 720);
    EXPECT_TRUE(again->isFullScreen);
}

}  // namespace
}  // namespace kestrelfall
