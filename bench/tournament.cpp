#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "backend/lobby/esport_lobby.h"
#include "backend/sdk/player_profile.h"
#include "command.h"
#include "controls/main_camera_controller.h"
#include "display/display.h"
#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/input/devices.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scenes.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "engine/widgets/input_field.h"
#include "framework/views/game_scene_manager.h"
#include "framework/views/view_navigation.h"
#include "hosting/backend/client_api/secrets.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/core/game_scenes.h"
#include "match/events/tutorial.h"
#include "netmatch/observer_controller.h"
#include "support/online_match.h"
#include "support/process.h"
#include "ui/frontend/esport/esport_entry.h"
#include "ui/frontend/esport/esport_lobby_view.h"
#include "ui/frontend/esport/esport_preloading.h"
#include "ui/frontend/notice_controller.h"
#include "ui/hud/result/game_result_scene.h"
#include "ui/menus/profile_editors.h"

// A tournament on a real host: `tournament` starts the host and nine clients, each a real client in an off-screen
// window of its own, started as a player or the broadcast client starts. The marshal signs in and opens a lobby, six
// players enter it with their team's pass and get ready, an observer enters with the observers' pass; two matches are
// played, and a second observer enters while the second runs and watches it. Then team B leaves, the marshal names
// the teams and starts a match that never fills. Each `tournament-client` reports one JSON line for each step:
//
//   watched    an observer or the marshal saw its match finish: match; camera_ok, with the marshal, each camera key
//              moved its view
//   back       back on the lobby screen after a match, not ready: match, at (steady clock, ns)
//   kept       what the backend and the marshal's client hold after the unfilled match: score, held_score, names,
//              held_names
//   failed     what
namespace bench {
namespace {

using namespace kestrelfall;
using engine::Json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kMarshal = "Referee";
constexpr const char* kMarshalPassword = "whistle-and-flag";
constexpr int kMatches = 2;
/// The unfilled match's number.
constexpr int kUnfilled = kMatches + 1;
/// The match that the late observer enters while it runs.
constexpr int kLateMatch = kMatches;
constexpr const char* kTeamNames = "Falcons|Wolves";

void Report(std::string_view name, Json::Object details = {}) {
    Json line = Json::Object{{"report", name}};
    for (auto& [key, value] : details) line.Set(key, std::move(value));
    fmt::print("{}\n", line.Dump());
    std::fflush(stdout);
}

std::int64_t Now() { return Clock::now().time_since_epoch().count(); }

/// A real client in a small off-screen window, at a real frame rate, that answers the start-up's questions as a
/// player would at once.
class Client {
public:
    Client(engine::Options options, glm::ivec2 size) : _game(std::move(options)) {
        engine::settings::SetInt(BeginnerTutorialSceneLoader::Key_TutorialLoaded, 1);  // Played once, long ago.
        _display.emplace(display::DisplayOptions{.size = size, .isOffScreen = true});
        _game.LoadFirstScene();
    }

    void Frame() {
        constexpr auto kFrame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / engine::Engine::kFramesPerSecond;
        std::this_thread::sleep_until(_due);
        const auto behind = 1 + (Clock::now() - _due) / kFrame;
        _due += behind * kFrame;
        _display->PollEvents();
        for (int frame = 0; frame < std::min<std::int64_t>(behind, 8); ++frame) {
            _game.Step();
            Answer();
        }
        _display->Draw();
        _display->Present();
    }

    /// Frames until the condition holds; false at the deadline.
    bool Until(const std::function<bool()>& condition, std::chrono::seconds patience) {
        const auto deadline = Clock::now() + patience;
        while (!condition()) {
            if (Clock::now() > deadline) return false;
            Frame();
        }
        return true;
    }

    static void Tap(engine::Key key) {
        engine::devices::PressKey(key);
        engine::devices::ReleaseKey(key);
    }

private:
    static bool IsReady(const ViewController* view) { return view && view->viewState() == ViewState::Ready; }

    /// The notice is read at once, a new player names themselves, and a match's result is left at once.
    void Answer() {
        const auto* notice = engine::FindInScenes<NoticeController>();
        if (notice && notice->isProcessing() && IsReady(notice->viewController.get())) Tap(engine::Key::Return);
        auto* name = engine::FindInScenes<PlayerNameEditPanelController>();
        if (name && IsReady(name) && !name->updateNameTransaction() && name->inputPlayerName) {
            name->inputPlayerName->setText(fmt::format("Player{}", Now() % 10'000));
            name->UpdatePlayerName();
        }
        auto* result = engine::FindInScenes<GameResultMainViewController>();
        if (result && !GameSceneManager::IsTransitioning() && ++_resultFrames % 60 == 0) result->Exit();
    }

    engine::Engine _game;
    std::optional<display::Display> _display;
    Clock::time_point _due = Clock::now();
    int _resultFrames = 0;
};

bool IsOn(std::string_view scene) {
    return engine::scenes::activeName() == scene && !GameSceneManager::IsTransitioning();
}

EsportLobbyViewController* LobbyView() { return engine::FindInScenes<EsportLobbyViewController>(); }

/// On the lobby's screen, with no match launching over it, and, for a player, not ready.
bool IsBackInLobby() {
    UIViewManager* views = UIViewManager::instance();
    const EsportLobbyViewController* lobby = LobbyView();
    if (!views || !lobby || views->GetCurrentView() != lobby) return false;
    if (lobby->gameLauncherView && lobby->gameLauncherView->viewState() != ViewState::Closed) return false;
    if (!EsportLobbyManager::IsInEsportLobby()) return false;
    const ELobbyPlayer* self = EsportLobbyManager::GetJoinedPlayer(PlayerProfile::AccountId());
    return !EsportLobbyManager::IsJoinedAsEsportPlayer() || (self && !self->IsReady());
}

/// The lobby has opened its match's launcher, ready or not: a started match has begun to open for this client.
bool IsLauncherOpen() {
    const EsportLobbyViewController* lobby = LobbyView();
    return lobby && lobby->gameLauncherView && lobby->gameLauncherView->viewState() != ViewState::Closed;
}

bool IsInMatch() { return IsOn(GameScenes::NetworkGameScene) && GameCore::IsGameInProgress(); }

/// The game has finished, or its result is already on the screen.
bool HasFinished() {
    const GameManager* manager = GameCore::GameManager();
    return (manager && manager->gameState() == GameState::Finished) ||
           engine::scenes::activeName() == GameScenes::GameClient_GameResult;
}

/// Presses each camera key in turn; true when each of them moved the view. A key moves it when it gives the camera
/// something else to follow, or, for F, when it shows the whole map: the camera glides for a while after each key, so
/// that how far it moved says nothing of the key that came next.
bool TryCameraKeys(Client& client) {
    if (!client.Until([] { return engine::FindInScenes<ObserverController>() && MainCameraController::instance(); },
                      std::chrono::seconds(20)))
        return false;
    // The view starts on a player picked at random, whose key would leave it where it is: the keys start from the
    // whole map instead.
    Client::Tap(engine::Key::F);
    if (!client.Until([] { return !IsInMatch() || !MainCameraController::instance()->target; },
                      std::chrono::seconds(2)))
        engine::log::Warning("The marshal's view did not show the whole map before the camera keys");
    const engine::Key keys[] = {engine::Key::Digit1, engine::Key::Digit2, engine::Key::Digit3, engine::Key::Digit4,
                                engine::Key::Digit5, engine::Key::Digit6, engine::Key::Digit7, engine::Key::Digit8,
                                engine::Key::Digit9, engine::Key::F};
    bool isEveryKeyMoving = true;
    for (const engine::Key key : keys) {
        const MainCameraController* camera = MainCameraController::instance();
        if (!IsInMatch() || !camera) return false;  // The match ended first.
        const engine::Node* target = camera->target.get();
        const bool isWholeMapWanted = key == engine::Key::F;
        Client::Tap(key);
        const auto isMoved = [&] {
            const MainCameraController* now = MainCameraController::instance();
            if (!now) return false;
            const engine::Node* following = now->target.get();
            return following != target && (following == nullptr) == isWholeMapWanted;
        };
        const bool hasMoved =
            client.Until([&] { return !IsInMatch() || isMoved(); }, std::chrono::seconds(1)) && IsInMatch();
        if (!hasMoved) engine::log::Warning("The camera key {} did not move the marshal's view", engine::EnumName(key));
        isEveryKeyMoving = isEveryKeyMoving && hasMoved;
    }
    return isEveryKeyMoving;
}

fs::path Running(const fs::path& meeting, int match) { return meeting / fmt::format("match-{}-running", match); }

/// Watches a match to its end, as the marshal or an observer, and then back to the lobby. The marshal tells the
/// meeting when the match runs.
bool Watch(Client& client, int match, bool isMarshal, const fs::path& meeting = {}) {
    if (!client.Until(IsInMatch, std::chrono::seconds(90))) return false;
    if (isMarshal) engine::storage::WriteFile(Running(meeting, match), std::to_string(Now()));
    const bool isCameraOk = isMarshal && TryCameraKeys(client);
    if (!client.Until(HasFinished, std::chrono::seconds(120))) return false;
    Json::Object watched{{"match", match}};
    if (isMarshal) watched.emplace_back("camera_ok", isCameraOk);
    Report("watched", std::move(watched));
    return true;
}

bool ComeBack(Client& client, int match) {
    if (!client.Until(IsBackInLobby, std::chrono::seconds(120))) return false;
    Report("back", {{"match", match}, {"at", Now()}});
    return true;
}

Json Fail(std::string what) {
    Report("failed", {{"what", what}});
    return Json::Object{{"ok", false}};
}

/// The lobby's participants of that type, ready or all.
int Count(std::string_view type, bool mustBeReady) {
    const auto* players = EsportLobbyManager::GetJoinedPlayers();
    if (!players) return 0;
    return int(std::ranges::count_if(*players, [&](const std::shared_ptr<ELobbyPlayer>& player) {
        const bool isOfType = type.empty() ? player->Type != "Observer" : player->Type == type;
        return isOfType && (!mustBeReady || player->IsReady());
    }));
}

Json MarshalClient(Client& client, const fs::path& meeting) {
    if (!client.Until([] { return engine::FindInScenes<EsportBroadcastPreloadingSceneController>(); },
                      std::chrono::seconds(60)))
        return Fail("the broadcast client's start");
    engine::FindInScenes<EsportBroadcastPreloadingSceneController>()->StartLoginAsGM(kMarshal, kMarshalPassword);
    if (!client.Until([] { return IsOn(EsportBroadcastPreloadingSceneController::MainMenuSceneName); },
                      std::chrono::seconds(60)))
        return Fail("the marshal's sign-in");
    auto* panel = engine::FindInScenes<EsportLobbyPanelController>();
    if (!panel) return Fail("the esport menu");
    panel->OnClickSelectEsportMode();
    if (!client.Until([] { return IsBackInLobby(); }, std::chrono::seconds(30))) return Fail("the lobby's opening");
    const EsportLobbyFullInfoResponse& lobby = *EsportLobbyManager::lobbyFullInfo();
    engine::storage::WriteFile(meeting / "lobby.json", Json(Json::Object{{"Code", lobby.Code},
                                                                         {"ObserverPass", lobby.ObserverPass},
                                                                         {"TeamAPass", lobby.TeamAPass},
                                                                         {"TeamBPass", lobby.TeamBPass}})
                                                           .Dump());

    const auto readyPlayers = [](std::string_view team) { return Count(team, true); };
    const auto hasObserver = [] { return Count("Observer", false) > 0; };
    for (int match = 1; match <= kMatches; ++match) {
        if (!client.Until([&] { return readyPlayers("") == 6 && hasObserver(); }, std::chrono::seconds(180)))
            return Fail(fmt::format("the players of match {} never were all ready", match));
        LobbyView()->OnClickStartGame();
        if (!Watch(client, match, true, meeting))
            return Fail(fmt::format("the marshal never saw match {} finish", match));
        if (!ComeBack(client, match)) return Fail(fmt::format("the marshal never came back from match {}", match));
        EsportLobbyManager::AddScore(match == 1 ? 1 : 0, match == 2 ? 1 : 0);
    }

    // Team B goes home; the marshal starts all the same, and the match never fills.
    const auto isTeamBGone = [] { return Count("TeamB", false) == 0; };
    if (!client.Until([&] { return isTeamBGone() && readyPlayers("TeamA") == 3; }, std::chrono::seconds(120)))
        return Fail("team A never was ready alone");
    // The teams are named on the marshal's dialog, as the marshal names them.
    auto* names = engine::FindInScenes<EsportLobbyTeamNamesEditViewController>();
    if (!names) return Fail("the team names' dialog");
    names->Show("A");
    if (!client.Until([&] { return names->viewState() == ViewState::Ready; }, std::chrono::seconds(10)))
        return Fail("the team names' dialog never opened");
    const ELobbyName named(kTeamNames);
    names->teamNameInput_A->setText(named.Name_TeamA);
    names->teamNameInput_B->setText(named.Name_TeamB);
    names->OnClickConfirm();
    if (!client.Until(
            [&] {
                return names->viewState() == ViewState::Closed &&
                       EsportLobbyManager::lobbyName().ToString() == kTeamNames;
            },
            std::chrono::seconds(20)))
        return Fail("the team names were never taken");
    std::string notice;
    EsportLobbyManager::OnLobbyNoticeEvent().Add([&](const std::string& message) { notice = message; });
    engine::storage::WriteFile(meeting / "unfilled-start", std::to_string(Now()));
    LobbyView()->OnClickStartGame();
    if (!client.Until(IsLauncherOpen, std::chrono::seconds(30))) return Fail("the unfilled match never opened");
    if (!ComeBack(client, kUnfilled)) return Fail("the marshal never came back from the unfilled match");
    if (!client.Until([&] { return !notice.empty(); }, std::chrono::seconds(10)))
        return Fail("the marshal was never told why the match ended");
    Report("notice", {{"text", notice}});
    // The score and the names are the lobby's still, as the backend keeps them.
    std::optional<EsportLobbyFullInfoResponse> kept;
    EsportAPI::GetLobbyInfo([&](const EsportLobbyFullInfoResponse& info) { kept = info; });
    if (!client.Until([&] { return kept.has_value(); }, std::chrono::seconds(10))) return Fail("the lobby's state");
    Report("kept", {{"score", kept->Score},
                    {"held_score", EsportLobbyManager::scores().ToString()},
                    {"names", kept->Name},
                    {"held_names", EsportLobbyManager::lobbyName().ToString()}});
    engine::storage::WriteFile(meeting / "done", "");
    return Json::Object{{"ok", true}};
}

/// As the broadcast client's observer: the role, then the code and the observers' pass once `ready` is in the
/// meeting. Empty when it went in, else what failed.
std::string EnterAsObserver(Client& client, const fs::path& meeting, const fs::path& ready) {
    if (!client.Until([] { return engine::FindInScenes<EsportBroadcastPreloadingSceneController>(); },
                      std::chrono::seconds(60)))
        return "the broadcast client's start";
    engine::FindInScenes<EsportBroadcastPreloadingSceneController>()->StartLoginAsObserver();
    if (!client.Until([] { return IsOn(EsportBroadcastPreloadingSceneController::MainMenuSceneName); },
                      std::chrono::seconds(60)))
        return "the observer's start";
    if (!client.Until([&] { return fs::exists(ready); }, std::chrono::seconds(480))) return "no lobby to enter";
    const Json lobby = Json::Parse(engine::storage::ReadFile(meeting / "lobby.json"));
    engine::FindInScenes<EsportLobbyPanelController>()->OnClickSelectEsportMode();
    auto* entry = engine::FindInScenes<EsportEntryViewController>();
    if (!client.Until([&] { return entry && entry->viewState() == ViewState::Ready; }, std::chrono::seconds(10)))
        return "the entry view";
    entry->inputLobbyCode->setText(lobby["Code"].AsString());
    entry->inputLobbyPass->setText(lobby["ObserverPass"].AsString());
    entry->OnClickProcessCode();
    return {};
}

Json ObserverClient(Client& client, const fs::path& meeting) {
    // It comes before the players, as casters do.
    if (const std::string failed = EnterAsObserver(client, meeting, meeting / "lobby.json"); !failed.empty())
        return Fail(failed);
    if (!client.Until(IsBackInLobby, std::chrono::seconds(30))) return Fail("the observer's entry");
    for (int match = 1; match <= kMatches; ++match) {
        if (!Watch(client, match, false)) return Fail(fmt::format("the observer never saw match {} finish", match));
        if (!ComeBack(client, match)) return Fail(fmt::format("the observer never came back from match {}", match));
    }
    if (!client.Until([&] { return fs::exists(meeting / "unfilled-start"); }, std::chrono::seconds(180)))
        return Fail("no unfilled match");
    if (!client.Until(IsLauncherOpen, std::chrono::seconds(30)))
        return Fail("the unfilled match never opened for the observer");
    if (!ComeBack(client, kUnfilled)) return Fail("the observer never came back from the unfilled match");
    client.Until([&] { return fs::exists(meeting / "done"); }, std::chrono::seconds(60));
    return Json::Object{{"ok", true}};
}

/// An observer who enters while a match runs is taken into it and watches it.
Json LateObserverClient(Client& client, const fs::path& meeting) {
    if (const std::string failed = EnterAsObserver(client, meeting, Running(meeting, kLateMatch)); !failed.empty())
        return Fail(failed);
    if (!client.Until(IsLauncherOpen, std::chrono::seconds(30)))
        return Fail(fmt::format("match {} never opened for the observer who came while it ran", kLateMatch));
    if (!Watch(client, kLateMatch, false))
        return Fail(fmt::format("the observer who came while match {} ran never saw it finish", kLateMatch));
    if (!ComeBack(client, kLateMatch))
        return Fail(fmt::format("the observer who came while match {} ran never came back from it", kLateMatch));
    LobbyView()->OnClickForceQuitLobby();
    client.Until([] { return !EsportLobbyManager::IsInEsportLobby(); }, std::chrono::seconds(10));
    return Json::Object{{"ok", true}};
}

Json PlayerClient(Client& client, const fs::path& meeting, int index) {
    const bool isTeamA = index < 3;
    if (!client.Until([] { return IsOn(GameScenes::GameClient_MainMenu); }, std::chrono::seconds(90)))
        return Fail("the menu");
    if (!client.Until([&] { return fs::exists(meeting / "lobby.json"); }, std::chrono::seconds(120)))
        return Fail("no lobby");
    const Json lobby = Json::Parse(engine::storage::ReadFile(meeting / "lobby.json"));
    // As the phone's TOURNAMENT does: the code and the team's pass, then the lobby's Ready.
    auto* panel = engine::FindInScenes<EsportLobbyPanelController>();
    if (!panel) return Fail("the tournament screen");
    panel->OnClickSelectEsportMode();
    auto* entry = engine::FindInScenes<EsportEntryViewController>();
    if (!client.Until([&] { return entry && entry->viewState() == ViewState::Ready; }, std::chrono::seconds(10)))
        return Fail("the entry view");
    entry->inputLobbyCode->setText(lobby["Code"].AsString());
    entry->inputLobbyPass->setText(lobby[isTeamA ? "TeamAPass" : "TeamBPass"].AsString());
    entry->OnClickProcessCode();
    const auto ready = [&] {
        if (!client.Until(IsBackInLobby, std::chrono::seconds(30))) return false;
        LobbyView()->OnClickSetReady();
        // Ready, or already on the way to the match, whose start clears the flag.
        return client.Until([] { return !IsBackInLobby(); }, std::chrono::seconds(30));
    };
    for (int match = 1; match <= kMatches; ++match) {
        if (!ready()) return Fail(fmt::format("never ready for match {}", match));
        if (!client.Until(IsInMatch, std::chrono::seconds(120))) return Fail(fmt::format("no match {}", match));
        if (!client.Until(HasFinished, std::chrono::seconds(120)))
            return Fail(fmt::format("match {} never finished", match));
        if (!ComeBack(client, match)) return Fail(fmt::format("never back from match {}", match));
    }
    if (!isTeamA) {
        LobbyView()->OnClickForceQuitLobby();
        client.Until([] { return !EsportLobbyManager::IsInEsportLobby(); }, std::chrono::seconds(10));
        return Json::Object{{"ok", true}};
    }
    if (!ready()) return Fail("never ready for the unfilled match");
    if (!client.Until(IsLauncherOpen, std::chrono::seconds(30)))
        return Fail("the unfilled match never opened for a player");
    if (!ComeBack(client, kUnfilled)) return Fail("never back from the unfilled match");
    client.Until([&] { return fs::exists(meeting / "done"); }, std::chrono::seconds(60));
    return Json::Object{{"ok", true}};
}

Json TournamentClient(const Arguments& arguments) {
    const std::string role = arguments.Text("--role");
    engine::Options options = arguments.engineOptions;
    options.directory = arguments.Text("--directory");
    const std::string storage = arguments.Text("--storage");
    options.settings.insert(
        options.settings.end(),
        {"VorqConfig.DevelopmentUrl=" + arguments.Text("--backend"), "ApplicationUpdateChecker.Host=" + storage,
         "NoticeController.latestNewsDataPath=" + storage + "/kestrelfall_public/news/"});
    if (role != "player") options.scene = "GameClient_Preloading_EsportBroadcast";
    Client client(std::move(options), {320, 180});
    const fs::path meeting = arguments.Text("--meeting");
    if (role == "marshal") return MarshalClient(client, meeting);
    if (role == "observer") return ObserverClient(client, meeting);
    if (role == "late-observer") return LateObserverClient(client, meeting);
    return PlayerClient(client, meeting, arguments.Integer("--index"));
}

struct Host {
    std::unique_ptr<support::Process> process;
    std::string directory, backend, storage;
};

Host StartHost(const fs::path& folder, int seconds) {
    fs::create_directories(folder);
    engine::storage::WriteFile(
        folder / "settings.json",
        Json(Json::Object{{"RequestsPerSecondPerAddress", 100000},
                          {"RequestBurstPerAddress", 100000},
                          {"ConnectionsPerAddress", 400},
                          {"MaxMatches", 4},
                          {"EsportMatchWaitSeconds", 30},
                          {"Marshals", Json::Array{Json::Object{
                                           {"Name", kMarshal},
                                           {"PasswordHash", backend::secrets::HashPassword(kMarshalPassword)}}}}})
            .Dump());
    support::RoomPlan plan{.seconds = seconds};
    plan.settings.insert(plan.settings.begin(), "GameModeDefinition_TeamMatch.winScore=0");  // Each lasts its time.
    Host host{.process = std::make_unique<support::Process>(support::BackendHostCommand(folder, plan))};
    const auto address = [&](const char* line, const char* pattern) {
        std::smatch found;
        const std::string said = host.process->WaitForLine(line).value_or("");
        if (!std::regex_search(said, found, std::regex(pattern)))
            throw engine::DataError("The host did not start: " + host.process->output());
        return found[1].str();
    };
    host.directory = address("Session directory at", R"(directory at (\S+))");
    host.backend = address("Backend at", R"(Backend at (\S+))");
    host.storage = address("Public storage at", R"(storage at (\S+))");
    return host;
}

Json Tournament(const Arguments& arguments) {
    const fs::path folder =
        arguments.Has("--keep") ? fs::path(arguments.Text("--keep")) : arguments.engineOptions.dataFolder;
    const fs::path meeting = folder / "meeting";
    fs::create_directories(meeting);
    Host host = StartHost(folder / "host", arguments.Integer("--seconds", 1));

    std::vector<std::pair<std::string, std::unique_ptr<support::Process>>> clients;
    const auto start = [&](const std::string& role, int index) {
        const std::string name = role == "player" ? fmt::format("player-{}", index) : role;
        clients.emplace_back(
            name, std::make_unique<support::Process>(support::Words{
                      support::ProgramPath("kestrelfall-bench").string(), "tournament-client", "--role=" + role,
                      fmt::format("--index={}", index), "--meeting=" + meeting.string(), "--backend=" + host.backend,
                      "--storage=" + host.storage, "--directory=" + host.directory,
                      "--data-dir=" + (folder / name).string(), fmt::format("--seed={}", index + 2)}));
    };
    start("marshal", 0);
    start("observer", 0);
    start("late-observer", 0);
    for (int index = 0; index < 6; ++index) start("player", index);
    const auto deadline = Clock::now() + std::chrono::minutes(12);
    const auto isRunning = [&] {
        return std::ranges::any_of(clients, [](auto& client) { return client.second->isRunning(); });
    };
    while (isRunning() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(250));

    Json::Array errors;
    int finished = 0;
    std::map<std::string, std::set<int>> watched;  // The matches that each observer saw finish.
    bool isCameraOk = true;
    std::map<int, int> back;  // By match.
    std::int64_t lastBackFromUnfilled = 0;
    Json kept = Json::Object{};
    for (auto& [name, client] : clients) {
        if (client->isRunning()) {
            errors.emplace_back(name + " never ended");
            client->Signal();
            client->Wait();
        }
        engine::storage::WriteFile(folder / (name + ".log"), client->output());
        for (const std::string_view line : engine::text::Split(client->output(), '\n')) {
            if (!line.starts_with(R"({"report":)")) continue;
            const Json report = Json::Parse(line);
            const std::string& kind = report["report"].AsString();
            if (kind == "watched") {
                if (name == "marshal") {
                    ++finished;
                    isCameraOk = isCameraOk && report["camera_ok"].AsBool();
                } else {
                    watched[name].insert(int(report["match"].AsInt()));
                }
            } else if (kind == "back") {
                const int match = int(report["match"].AsInt());
                ++back[match];
                if (match == kUnfilled) lastBackFromUnfilled = std::max(lastBackFromUnfilled, report["at"].AsInt());
            } else if (kind == "kept") {
                kept = report;
            } else if (kind == "failed") {
                errors.emplace_back(fmt::format("{}: {}", name, report["what"].AsString()));
            }
        }
    }
    for (const std::string& complaint : support::Complaints(host.process->output())) {
        // The unfilled match's server gives up on purpose.
        if (complaint.find("Match start timeout.") == std::string::npos) errors.emplace_back(complaint);
    }
    engine::storage::WriteFile(folder / "host.log", host.process->output());
    host.process->Signal();
    host.process->Wait();

    // Everybody after each played match: the marshal, the observer and six players, and the late observer after
    // the one it came to; after the unfilled one, the marshal, the observer and team A.
    std::set<int> everyMatch;
    bool isEveryoneBack = back[kUnfilled] == 5;
    for (int match = 1; match <= kMatches; ++match) {
        everyMatch.insert(match);
        isEveryoneBack = isEveryoneBack && back[match] == (match == kLateMatch ? 9 : 8);
    }
    const bool haveObserversWatched =
        watched["observer"] == everyMatch && watched["late-observer"] == std::set<int>{kLateMatch};
    // The score of the two matches and the names that the marshal gave, on the backend and in the marshal's client.
    const auto keptText = [&](std::string_view key) {
        const Json* found = kept.Find(key);
        return found && found->isString() ? found->AsString() : std::string();
    };
    const std::string score = keptText("score"), names = keptText("names");
    const bool isKept =
        score == "1,1" && keptText("held_score") == score && names == kTeamNames && keptText("held_names") == names;
    double unfilledSeconds = -1.0;
    if (fs::exists(meeting / "unfilled-start") && back[kUnfilled] == 5) {
        const auto started = engine::text::ParseInt64(engine::storage::ReadFile(meeting / "unfilled-start"));
        unfilledSeconds = std::round(double(lastBackFromUnfilled - started.value_or(0)) / 1e6) / 1000.0;
    }
    return Json::Object{{"matches_finished", finished},
                        {"observers_watched", haveObserversWatched},
                        {"marshal_camera_ok", finished == kMatches && isCameraOk},
                        {"back_in_lobby", isEveryoneBack},
                        {"unfilled_match_ended_s", unfilledSeconds},
                        {"score_kept", isKept},
                        {"errors", std::move(errors)}};
}

const Command kTournament(
    "tournament",
    "Runs a tournament on a real host: a marshal, six players (three a team) and an observer, each a real client "
    "started as a player or the broadcast client is. Two matches in one lobby, with a second observer who enters "
    "while the second runs; then team B leaves, the marshal names the teams and starts a match that never fills, "
    "with the host's wait at 30 s.",
    {{"--seconds", "S", "the length of each match", "30"},
     {"--keep", "FOLDER", "where to keep the host's data and each client's log", ""}},
    Tournament);

const Command kTournamentClient("tournament-client", "One client of `tournament`, which starts it.",
                                {{"--role", "ROLE", "marshal, observer, late-observer or player", "player"},
                                 {"--index", "I", "a player's place: 0 to 2 are team A, 3 to 5 team B", "0"},
                                 {"--meeting", "FOLDER", "where the clients find the lobby", ""},
                                 {"--backend", "URL", "the host's backend", ""},
                                 {"--storage", "URL", "the host's public storage", ""},
                                 {"--directory", "HOST:PORT", "the session directory", ""}},
                                TournamentClient);

}  // namespace
}  // namespace bench
