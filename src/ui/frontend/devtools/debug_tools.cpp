/*
 * Implements small developer components that scenes place on their own: ending a match, revealing
 * hidden panels, showing the log on screen, building offline sessions and lighting an on-screen
 * keyboard. Most stand alone and are driven by engine callbacks or by methods bound by name in the
 * ENGINE_TYPE blocks. QuitGameComponent forwards to the in-game panel, TestGameResultScene runs a
 * GameSessionInitializer before it fills in the result, and DemoKeyboard drives its DemoKey
 * components. The unlocked state of the secret panel is global, and the log lines pass through a
 * queue guarded by a mutex.
 */
#include "ui/frontend/devtools/debug_tools.h"

#include <memory>

#include "backend/lobby/esport_lobby.h"
#include "backend/older/client_api_call.h"
#include "backend/older/older_api_records.h"
#include "engine/core/clock.h"
#include "engine/core/global.h"
#include "engine/core/json_data.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/text.h"
#include "framework/services/application_info.h"
#include "match/core/game_core.h"
#include "match/core/game_manager.h"
#include "match/modes/game_mode_controller.h"
#include "match/results/game_match_result.h"
#include "match/roster/game_players_manager.h"
#include "match/session/game_session.h"
#include "match/session/game_session_manager.h"
#include "ui/hud/result/game_result_scene.h"
#include "ui/hud/result/game_result_summary.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

// Kept outside the component so that the unlock outlives it: a panel created later finds the flag
// already set.
engine::Global<bool> isSecretPanelUnlocked;

}  // namespace

ENGINE_TYPE(InGameDebugPanelController, engine::Component) {
    using Self = InGameDebugPanelController;
    // QuitGame is static, so the lambda takes the component only to fit the binding and ignores
    // it.
    type.Method("QuitGame", [](Self&) { Self::QuitGame(); });
    type.Method("FinishGame_Win", &Self::FinishGame_Win);
    type.Method("FinishGame_Lose", &Self::FinishGame_Lose);
    type.Method("FinishGame_Draw", &Self::FinishGame_Draw);
    type.Method("FinishGame", &Self::FinishGame);
}

void InGameDebugPanelController::QuitGame() {
    if (GameManager* game = GameCore::GameManager()) game->Exit("");
}

// Needs a roster and a game mode, and does nothing when either is absent. Only the owner of the
// mode gets as far as building a result.
void InGameDebugPanelController::FinishGame(GameMatchResultState resultState) const {
    const GamePlayersManager* roster = GameCore::PlayersManager();
    GameManager* game = GameCore::GameManager();
    GameModeController* mode = game ? game->gameModeController() : nullptr;
    if (!roster || !mode) return;
    if (!mode->isOwner) {
        // The server decides how its match ends; a client that finished it alone would wait for nothing.
        if (MessageBox_Notification* box = MessageBox_Notification::instance()) {
            box->Show("Developer", "Only the server of this match can end it.");
        }
        return;
    }
    auto result = std::make_shared<GameMatchResult>();
    for (const engine::Ref<GameEntity>& character : roster->GetAllCharacters()) {
        // Characters without player info are left out. With three characters of which one has
        // none, a draw yields two player results, both marked Draw.
        if (const PlayerInfo* player = roster->GetPlayerInfo(character.get())) {
            result->AddPlayerResult({.playerId = player->playerId, .resultState = resultState});
        }
    }
    mode->FinishGame(std::move(result));
}

ENGINE_TYPE(QuitGameComponent, engine::Component) { type.Method("QuitGame", &QuitGameComponent::QuitGame); }

ENGINE_TYPE(SecretPanelController, engine::Component) {
    ENGINE_FIELDS(secretPanel, clickCountToUnlock, resetClickDelay);
    type.Method("OnClickSecretButton", &SecretPanelController::OnClickSecretButton);
}

bool SecretPanelController::isUnlocked() { return *isSecretPanelUnlocked; }

// Covers a panel that appears after the unlock has already happened, for example in a later scene.
void SecretPanelController::OnFirstFrame() {
    if (isUnlocked()) Reveal();
}

// The first tap opens the time window and later taps do not extend it. With a delay of 2 seconds,
// taps at 0, 0.4, 0.8, 1.2 and 1.6 seconds all count together; one at 2.5 would start a new window
// with a count of 1.
void SecretPanelController::OnClickSecretButton() {
    if (!ApplicationInfo::IsDebug()) return;
    if (_currentResetCountdown <= 0.0f) _currentResetCountdown = resetClickDelay;
    ++_currentClickCount;
}

void SecretPanelController::OnFrame() {
    // Tested before the countdown moves, so a fifth tap still counts in the very frame in which
    // the window runs out. The check on the flag keeps this from revealing again every frame.
    if (_currentClickCount >= kTapsToUnlock && !isUnlocked()) {
        *isSecretPanelUnlocked = true;
        Reveal();
    }
    // No window is open, so there is nothing to count down. A reset delay of zero or less never
    // opens one, and the taps then add up without a time limit.
    if (_currentResetCountdown <= 0.0f) return;
    _currentResetCountdown -= engine::Clock::deltaTime();
    if (_currentResetCountdown <= 0.0f) _currentClickCount = 0;
}

void SecretPanelController::Reveal() const {
    if (secretPanel && ApplicationInfo::IsDebug()) secretPanel->SetActive(true);
}

ENGINE_TYPE(SetActiveInDebugMode, engine::Component) { ENGINE_FIELDS(target); }

// Only ever switches the target on, so a target meant to stay hidden from other players must be
// inactive in the scene to begin with.
void SetActiveInDebugMode::OnCreate() {
    if (target && ApplicationInfo::IsDebug()) target->SetActive(true);
}

ENGINE_TYPE(UITextLogger, engine::Component) {
    ENGINE_FIELDS(text, textUpdatedEvent, maxLine, clearTextOnEnable);
    type.Method("ClearText", &UITextLogger::ClearText);
    type.Method("OnTextUpdated", &UITextLogger::OnTextUpdated);
}

// The callback may run on any thread, so it only queues the line and leaves the text widget alone.
// It stores a string of its own because the view need not stay valid after the call.
void UITextLogger::OnCreate() {
    _listener = std::make_unique<engine::log::Listener>([this](engine::log::Level, std::string_view line) {
        const std::scoped_lock lock(_pendingMutex);
        _pending.emplace_back(line);
    });
}

// The callback captured this component, so it has to go before the component's queue and mutex do.
void UITextLogger::OnDestroy() { _listener.reset(); }

void UITextLogger::OnEnable() {
    if (clearTextOnEnable) ClearText();
}

void UITextLogger::ClearText() {
    if (text) text->setText("");
    textUpdatedEvent.Raise();
}

void UITextLogger::OnFrame() {
    std::vector<std::string> lines;
    {
        // The lock is held just for the swap. Appending sets text and raises an event, and a line
        // logged from there must be able to take the mutex again; it is queued and shown in the
        // next frame.
        const std::scoped_lock lock(_pendingMutex);
        lines.swap(_pending);
    }
    for (const std::string& line : lines) Append(line);
}

void UITextLogger::Append(std::string_view line) {
    if (_currentLineCount > maxLine) {
        _buffer.clear();
        // One and not zero, because the line being added is already the first of the new page.
        _currentLineCount = 1;
    } else {
        ++_currentLineCount;
    }
    _buffer.append(line);
    _buffer.push_back('\n');
    if (text) text->setText(_buffer);
    textUpdatedEvent.Raise();
}

ENGINE_TYPE(DebugNotification_ClientAPI, engine::Component) { ENGINE_FIELDS(clientAPI); }

void DebugNotification_ClientAPI::OnFirstFrame() {
    if (clientAPI) clientAPI->OnFailLoginResult.Add(this, &DebugNotification_ClientAPI::OnFailLogin);
}

void DebugNotification_ClientAPI::OnFailLogin(const std::optional<ClientLoginAPIResult>& result) {
    // An empty result has no message to show.
    if (!result) return;
    if (MessageBox_Notification* box = MessageBox_Notification::instance()) box->Show("Login Failed", result->message);
}

ENGINE_TYPE(GameSessionInitializer, engine::Component) {
    ENGINE_FIELDS(createPlayerSession, sessionPlayerId, createGameSession, gameModeId, sessionPlayers, sessionObservers,
                  botPlayerCount, initializeOnAwake);
    type.Method("Initialize", &GameSessionInitializer::Initialize);
}

// Turn initializeOnAwake off where another component calls Initialize itself, as
// TestGameResultScene does; otherwise every step runs twice.
void GameSessionInitializer::OnCreate() {
    if (initializeOnAwake) Initialize();
}

// The order matters: the game session is created first so that the players and observers have one
// to join. When createGameSession is off, they join whatever session is current, and are skipped
// if there is none.
void GameSessionInitializer::Initialize() const {
    if (createPlayerSession) PlayerSessionManager::CreatePlayerSession(sessionPlayerId);
    if (createGameSession) GameSessionManager::CreateGameSession(gameModeId, "", "", true, false);
    if (GameSession* session = GameSessionManager::currentSession()) {
        for (const GameSessionPlayer& player : sessionPlayers) session->AddPlayer(player);
        for (const GameSessionObserver& observer : sessionObservers) session->AddObserver(observer);
    }
    if (botPlayerCount > 0) GameSessionManager::AddBotPlayertoCurrentSession(botPlayerCount);
}

ENGINE_TYPE(TestGameResultScene, engine::Component) {
    ENGINE_FIELDS(gameSessionInitializer, gameResultSceneController, gameResultSummaryViewController,
                  playerResultSummaryData, matchStatistics);
}

// The initialiser runs first because the summary and the statistics are stored on the current
// session. Without a session nothing is shown or stored.
void TestGameResultScene::OnCreate() {
    if (gameSessionInitializer) gameSessionInitializer->Initialize();
    GameSession* session = GameSessionManager::currentSession();
    if (!session) return;
    // Keeps its default values when no JSON was given, as an empty text is not parsed.
    GameSessionPlayerResultSummary summary;
    if (!playerResultSummaryData.empty())
        engine::ReadJson(engine::Json::Parse(playerResultSummaryData), engine::Reflect(summary));
    session->SetPlayerResultSummary(std::move(summary));
    // The session receives a copy, so later changes to this component's statistics do not reach
    // it.
    session->SetGameMatchStatistics(std::make_shared<GameMatchStatistics>(matchStatistics));
}

ENGINE_TYPE(DemoKey, engine::Component) {
    ENGINE_FIELDS(keycode, defaultDisplay, pressedDisplay, defaultText, pressedText);
    type.Method("Init", &DemoKey::Init);
    type.Method("OnPressed", &DemoKey::OnPressed);
    type.Method("OnReleased", &DemoKey::OnReleased);
}

// Equals and Minus become their symbols, and a digit key keeps only the last character: "Digit7"
// has six characters, so substr(5) leaves "7". Any other key shows its enum name unchanged.
std::string DemoKey::DisplayName(engine::Key key) {
    if (key == engine::Key::Equals) return "=";
    if (key == engine::Key::Minus) return "-";
    std::string name(engine::EnumName(key));
    // The digit row shows its digit.
    if (name.starts_with("Digit")) return name.substr(name.size() - 1);
    return name;
}

// Both labels get the name, so the cap reads the same whether the key is held or not.
void DemoKey::Init(const std::string& keyName) const {
    for (const engine::Ref<engine::Text>& label : {defaultText, pressedText}) {
        if (label) label->setText(keyName);
    }
}

// Mirrors OnReleased: between them exactly one of the two displays is active, and either may be
// left unset.
void DemoKey::OnPressed() const {
    if (defaultDisplay) defaultDisplay->SetActive(false);
    if (pressedDisplay) pressedDisplay->SetActive(true);
}

void DemoKey::OnReleased() const {
    if (defaultDisplay) defaultDisplay->SetActive(true);
    if (pressedDisplay) pressedDisplay->SetActive(false);
}

ENGINE_TYPE(DemoKeyboard, engine::Component) { type.Method("UpdateAllKeys", &DemoKeyboard::UpdateAllKeys); }

// Collects the keys afresh, and clearing the list first keeps a repeated call from listing a key
// twice. Until this has run the list is empty and OnFrame lights nothing; keys added to a scene
// later need another call.
void DemoKeyboard::UpdateAllKeys() {
    _keys.clear();
    for (DemoKey* key : engine::FindAllInScenes<DemoKey>()) {
        key->Init(DemoKey::DisplayName(key->keycode));
        _keys.emplace_back(key);
    }
}

ENGINE_TYPE(EsportTesting, engine::Component) {
    type.Method("GetLobbyInfo", [](EsportTesting&) { EsportTesting::GetLobbyInfo(); });
    type.Method("Test", &EsportTesting::Test);
}

void EsportTesting::GetLobbyInfo() { EsportAPI::GetLobbyInfo(); }

void DemoKeyboard::OnFrame() {
    for (const engine::Ref<DemoKey>& key : _keys) {
        // The list is not rebuilt by itself, so a reference may be empty by now.
        if (!key) continue;
        if (engine::input::WasPressed(key->keycode)) key->OnPressed();
        // Checked after the press, so a key pressed and released within one frame ends up showing
        // its released display.
        if (engine::input::WasReleased(key->keycode)) key->OnReleased();
    }
}

}  // namespace kestrelfall
