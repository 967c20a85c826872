#pragma once

#include <functional>
#include <string>

#include "backend/sdk/player_profile.h"
#include "engine/core/enum.h"
#include "engine/core/global.h"
#include "engine/core/routine.h"
#include "framework/views/singleton.h"
#include "framework/views/ui_view_controller.h"
#include "ui/menus/party_inviter.h"

namespace engine {
class Text;
}  // namespace engine

namespace kestrelfall {

class GameClientLauncher;
class LobbyInvitationPopupController;
class LobbyMatchRejoinViewController;
class MainPanelController_Multiplayer;
class MessageBoxComponent;
class StateMachineComponent;

/// Interrupts the menus for a match the player is still part of, and for an invitation to a party, but only when
/// nothing else that matters is on screen. It also sends the player's invitations to friends. It belongs to the main
/// menu's scene: each load of that scene checks for a match to rejoin, and every load after the first leaves the
/// party lobby.
class LobbyUIManager : public Singleton<LobbyUIManager>, public PartyInviter {
public:
    engine::Ref<LobbyInvitationPopupController> invitationPopupController;
    engine::Ref<LobbyMatchRejoinViewController> matchRejoinViewController;
    engine::Ref<GameClientLauncher> gameClientLauncher;
    engine::Ref<MessageBoxComponent> message_InvitationNotAllowed;

    /// Whether the main menu's scene has loaded before in this run.
    static bool& isSceneReloaded() { return *_isSceneReloaded; }

    bool CanShowPopup() const;
    void InviteMatch(int accountId) override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded();
    void OnMatchInfo(const MatchmakingResult& result) const;
    void OnInvitationReceived(int lobbyId, const std::string& lobbyTicket, int invitorId,
                              const std::string& invitorName) const;
    void ShowRejoinView() const;

    static inline engine::Global<bool> _isSceneReloaded;
};

/// Rejoin the match that the backend still has the player in, or abandon it.
class LobbyMatchRejoinViewController : public UIViewController {
public:
    enum class Decision { Rejoin, Abandon };
    ENGINE_NESTED_ENUM(Decision, Rejoin, Abandon)
    enum class ProcessingState { Default, Processing, Successful, Error_Network };
    ENGINE_NESTED_ENUM(ProcessingState, Default, Processing, Successful, Error_Network)

    using DecisionHandler = std::function<void(Decision)>;

    engine::Ref<MainPanelController_Multiplayer> multiplayerViewController;
    engine::Ref<StateMachineComponent> processingStateController;

    ProcessingState currentProcessingState() const { return _currentProcessingState; }

    void Show(DecisionHandler onDecisionConfirmed);
    using UIViewController::Show;
    void RejoinMatch();
    void AbandonMatch();

protected:
    /// Whatever was under way is forgotten once the view has gone.
    void DeactivateView() override;

private:
    void SetProcessingState(ProcessingState state);
    void Decide(Decision decision);

    DecisionHandler _decisionConfirmedHandler;
    ProcessingState _currentProcessingState = ProcessingState::Default;
};

/// An invitation to another player's party: accept, after leaving the current party if there is one, or decline.
class LobbyInvitationPopupController : public UIViewController {
public:
    enum class ContentState { Invite, LeaveTeam, QuitHost };
    ENGINE_NESTED_ENUM(ContentState, Invite, LeaveTeam, QuitHost)
    enum class ProcessingState { Processing, Successful, Error_Network };
    ENGINE_NESTED_ENUM(ProcessingState, Processing, Successful, Error_Network)

    engine::Ref<StateMachineComponent> stateController_Content;
    engine::Ref<StateMachineComponent> stateController_ProcessingState;
    engine::Ref<engine::Text> textInvitationMessage;
    std::string invitationMessageContentFormat = "{0}";  ///< {0} is the inviter's name.
    engine::Ref<MainPanelController_Multiplayer> multiplayerView;

    int lobbyId() const { return _lobbyId; }
    int invitorId() const { return _invitorId; }
    bool isProcessingInvitation() const { return _isProcessingInvitation; }

    void Show(int lobbyId, std::string lobbyTicket, int invitorId, std::string invitorName);
    using UIViewController::Show;
    void TryAcceptInvite();
    void AcceptInvite();
    void RejectInvite();

protected:
    void OnViewClosed() override;

private:
    void StartAcceptance();
    engine::Routine Accept();
    void OnAcceptanceError();
    void StopAcceptance();

    int _lobbyId = -1;
    std::string _lobbyTicket;
    int _invitorId = -1;
    std::string _invitorName;
    PlayerData _playerData;
    bool _isProcessingInvitation = false;
    engine::RoutineHandle _acceptance;
};

/// The look of an invitation on its way; it has no behaviour of its own.
class LobbyInviteRequestViewController : public UIViewController {};

}  // namespace kestrelfall
