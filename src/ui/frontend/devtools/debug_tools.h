#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "content/playerdata/game_match_result_state.h"
#include "engine/core/bound_event.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/scene/component.h"
#include "match/results/game_match_statistics.h"
#include "match/session/game_session_player.h"

// Small tools that developers place in scenes. Whatever reveals a panel answers only to a client started with
// `--developer`.

namespace engine {
class Text;
}

namespace kestrelfall {

class ClientAPICall;
struct ClientLoginAPIResult;
class GameResultSceneController;
class GameResultSummaryViewController;

/// Ends the running match on demand, with one result for every player.
class InGameDebugPanelController : public engine::Component {
public:
    static void QuitGame();
    void FinishGame_Win() const { FinishGame(GameMatchResultState::Win); }
    void FinishGame_Lose() const { FinishGame(GameMatchResultState::Lose); }
    void FinishGame_Draw() const { FinishGame(GameMatchResultState::Draw); }
    void FinishGame(GameMatchResultState resultState) const;
};

/// Leaves the match for the start scene.
class QuitGameComponent : public engine::Component {
public:
    void QuitGame() const { InGameDebugPanelController::QuitGame(); }
};

/// A panel that a few quick taps on a hidden button reveal, for the rest of the run. It stays hidden in a client that
/// was not started with `--developer`.
class SecretPanelController : public engine::Component {
public:
    static constexpr int kTapsToUnlock = 5;

    engine::Ref<engine::Node> secretPanel;
    int clickCountToUnlock = kTapsToUnlock;  ///< Kept for the scenes; the fixed count above decides.
    float resetClickDelay = 2.0f;            ///< Seconds from the first tap in which the others must come.

    static bool isUnlocked();
    int currentClickCount() const { return _currentClickCount; }

    void OnClickSecretButton();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Reveal() const;

    int _currentClickCount = 0;
    float _currentResetCountdown = 0.0f;
};

/// Shows its target in a client started with `--developer`.
class SetActiveInDebugMode : public engine::Component {
public:
    engine::Ref<engine::Node> target;

    void OnCreate() override;
};

/// The log, on screen: a page of lines that starts afresh once it is full.
class UITextLogger : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    engine::BoundEvent<> textUpdatedEvent;
    int maxLine = 50;
    bool clearTextOnEnable = false;

    int currentLineCount() const { return _currentLineCount; }

    void ClearText();
    void OnTextUpdated() { textUpdatedEvent.Raise(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Append(std::string_view line);

    std::string _buffer;
    int _currentLineCount = 0;
    // Lines may come from any thread; the text changes on the main one.
    std::mutex _pendingMutex;
    std::vector<std::string> _pending;
    std::unique_ptr<engine::log::Listener> _listener;
};

/// Tells of the older client's failed sign-ins in the notification box.
class DebugNotification_ClientAPI : public engine::Component {
public:
    engine::Ref<ClientAPICall> clientAPI;

    void OnFirstFrame() override;

private:
    static void OnFailLogin(const std::optional<ClientLoginAPIResult>& result);
};

/// Makes the player's and the game's session without the network, for scenes tried on their own.
class GameSessionInitializer : public engine::Component {
public:
    bool createPlayerSession = false;
    std::string sessionPlayerId;
    bool createGameSession = false;
    std::string gameModeId;
    std::vector<GameSessionPlayer> sessionPlayers;
    std::vector<GameSessionObserver> sessionObservers;
    int botPlayerCount = 0;
    bool initializeOnAwake = true;

    void Initialize() const;

    void OnCreate() override;
};

/// Shows the result scene without a match: the sessions come from its initialiser, the local player's outcome from
/// `playerResultSummaryData` (JSON), the statistics from `matchStatistics`.
class TestGameResultScene : public engine::Component {
public:
    engine::Ref<GameSessionInitializer> gameSessionInitializer;
    engine::Ref<GameResultSceneController> gameResultSceneController;
    engine::Ref<GameResultSummaryViewController> gameResultSummaryViewController;
    std::string playerResultSummaryData;
    GameMatchStatistics matchStatistics;

    void OnCreate() override;
};

/// One key of the on-screen keyboard, lit while it is held.
class DemoKey : public engine::Component {
public:
    engine::Key keycode = engine::Key::None;
    engine::Ref<engine::Node> defaultDisplay;
    engine::Ref<engine::Node> pressedDisplay;
    engine::Ref<engine::Text> defaultText;
    engine::Ref<engine::Text> pressedText;

    /// The name as a key cap shows it.
    static std::string DisplayName(engine::Key key);

    void Init(const std::string& keyName) const;
    void OnPressed() const;
    void OnReleased() const;
};

class DemoKeyboard : public engine::Component {
public:
    const std::vector<engine::Ref<DemoKey>>& keys() const { return _keys; }

    void UpdateAllKeys();

    void OnFrame() override;

private:
    std::vector<engine::Ref<DemoKey>> _keys;
};

/// Asks the backend for the esport lobby, whose answer the lobby service logs.
class EsportTesting : public engine::Component {
public:
    static void GetLobbyInfo();
    void Test() {}
};

}  // namespace kestrelfall
