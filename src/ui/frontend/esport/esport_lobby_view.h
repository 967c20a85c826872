#pragma once

#include <string>
#include <vector>

#include "framework/views/ui_view_controller.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace kestrelfall {

class ELobbyPlayersStandbyViewController;
class MessageBoxComponent;
class ServerResultInvoker;
struct VorqError;

/// Shows a view through the scene's view stack when there is one, else by itself.
void SwitchEsportView(UIViewController* view);

/// One esport lobby, for all three roles: the marshal runs it (passes, team names, scores, start), observers watch it,
/// players get ready. The lobby's start opens the match launcher for everyone in it.
class EsportLobbyViewController : public UIViewController {
public:
    static constexpr std::string_view BothTeamsPassFormat = "Team {0} ({1})\nVS\nTeam {2} ({3})";

    std::vector<engine::Ref<engine::Node>> gmContents;
    std::vector<engine::Ref<engine::Node>> observerContents;
    std::vector<engine::Ref<engine::Node>> playerContents;
    engine::Ref<ELobbyPlayersStandbyViewController> playersStandbyView;
    engine::Ref<engine::Text> observerNameText;
    engine::Ref<engine::Button> startButton;
    engine::Ref<engine::Button> setReadyButton;
    engine::Ref<engine::Button> cancelReadyButton;
    engine::Ref<engine::Button> characterSelectButton;
    engine::Ref<engine::Text> observerPassText;
    engine::Ref<engine::Text> aTeamPassText;
    engine::Ref<engine::Text> bTeamPassText;
    engine::Ref<engine::Node> copyClipboardSuccessIndicator;
    engine::Ref<UIViewController> gameLauncherView;
    engine::Ref<UIViewController> startGameSuccessView;
    engine::Ref<UIViewController> startGameFailedView;
    engine::Ref<engine::Text> startMatchErrorMessageText;
    /// The line of what the lobby has to say: to the marshal, who never came to a match or that passes are being
    /// guessed; to everybody, that the marshal ended the match.
    engine::Ref<engine::Text> marshalNoticeText;
    engine::Ref<MessageBoxComponent> messageExitWarning;
    engine::Ref<MessageBoxComponent> messageAddScore;
    engine::Ref<MessageBoxComponent> messageMinusScore;

    void OnClickLeave();
    void OnClickForceQuitLobby();
    /// Team 1 is A, 2 is B.
    void OnClickAddScore(int team);
    void OnClickMinusScore(int team);
    void OnClickSetReady();
    void OnClickCancelReady();
    void OnClickStartGame();
    /// Ends the lobby's match, waiting or running: everybody is back in the lobby.
    void OnClickEndMatch();
    void OnClickCopyObserverPass();
    void OnClickCopyATeamPass();
    void OnClickCopyBTeamPass();
    void OnClickCopyBothTeamPass();

    /// The local player's participant is ready.
    static bool IsCurrentPlayerReady();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void ViewStartShowing();
    void SetPasscodes(const std::string& code, const std::string& observerPass, const std::string& aPass,
                      const std::string& bPass);
    void SetReadyButtonsState(bool isReady);
    void QuitLobby();
    void OnReadySuccess();
    void OnCancelReadySuccess();
    void OnStartGameSuccess();
    void OnStartGameFailed(const VorqError& error);
    void ConfirmScore(const MessageBoxComponent* box, int scoreA, int scoreB);
    void OnLobbyStart(int roomId, const std::string& password, const std::string& token);
    void OnLobbyClose();
    void OnLobbyNotice(const std::string& message);
    void ShowNotice(const std::string& message);
    void HideNotice();
    bool ValidateCloseView();
    void Copy(const std::string& text);

    bool _isLeavingByBack = false;
};

/// The marshal's dialog for the two team names.
class EsportLobbyTeamNamesEditViewController : public UIViewController {
public:
    engine::Ref<engine::InputField> teamNameInput_A;
    engine::Ref<engine::InputField> teamNameInput_B;
    engine::Ref<ServerResultInvoker> editResultInvoker;
    std::string pendingSelectTeam;

    /// "A" or "B": the name to edit first.
    void Show(const std::string& focusTeam);
    using UIViewController::Show;
    void OnClickConfirm();
    /// Drops "|", which parts the two names where they are stored.
    void ValidateTeamName();

protected:
    void OnViewReady() override;
};

}  // namespace kestrelfall
