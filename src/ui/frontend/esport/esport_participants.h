#pragma once

#include <map>
#include <string>
#include <string_view>

#include "framework/views/ui_view_controller.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kestrelfall {

struct ELobbyName;
struct ELobbyPlayer;
struct ELobbyScores;
struct EsportLobbyFullInfoResponse;

/// One participant of an esport lobby: number, name, readiness, offline mark, and the marshal's kick.
class ParticipantRowController : public engine::Component {
public:
    engine::Ref<engine::Text> indexText;
    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> playerStatus;
    engine::Ref<engine::Button> kickButton;
    engine::Ref<engine::Image> profileImage;
    engine::Ref<engine::Node> offlineIndicator;

    int index() const { return _index; }
    int playerId() const { return _playerId; }
    bool canKick() const { return _canKick; }

    void SetRow(int index, int playerId, const std::string& displayName, bool canKick, const std::string& avatarId,
                bool isReady, bool updateIndex, bool isOnline);
    /// Negative hides the number.
    void SetIndex(int index);
    void OnKick();

    void OnFrame() override;
    void OnDestroy() override;

private:
    void OnPlayerReady(int playerId, bool isReady);
    void OnPlayerGone(int playerId);
    void OnConnectionStatusChanged(const ELobbyPlayer& player);
    void SetStatus(bool isReady);

    int _index = 0;
    int _playerId = -1;
    bool _canKick = false;
    bool _updateIndex = false;
};

/// One team's column, kept in step by the lobby's notices.
class EsportLobbyTeamViewController : public UIViewController {
public:
    static constexpr std::string_view TeamAKey = "TeamA";
    static constexpr std::string_view TeamBKey = "TeamB";

    engine::Ref<engine::Text> teamNameText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Node> memberRowPrefab;
    engine::Ref<engine::Node> memberListParent;
    std::string team;

    void InitDisplay();

    void OnEnable() override;
    void OnDestroy() override;

protected:
    void Initialize() override;

private:
    engine::Routine InitDisplayRoutine();
    void ResetView();
    void AddPlayer(const ELobbyPlayer& player);
    void OnLobbyPlayerLeave(int playerId);
    void OnLobbyUpdated(const ELobbyName& name, const ELobbyScores& scores);
    void OnLobbyUpdatedText(const std::string& name, const std::string& scores);

    std::map<int, engine::Ref<ParticipantRowController>> rowLookups;
};

/// Everyone in the lobby, asked of the backend afresh each time it opens.
class ParticipantsPanelController : public UIViewController {
public:
    engine::Ref<engine::Node> gmRowPrefab;
    engine::Ref<engine::Node> observerRowPrefab;
    engine::Ref<engine::Node> playerRowPrefab;
    engine::Ref<engine::Node> teamTextRowPrefab;
    engine::Ref<engine::Node> rowListParent;

    void OnClickRefresh();
    /// From the lobby as this client holds it, without a request.
    void SetupView();

    void OnCreate() override;

private:
    engine::Routine DisplayPage(EsportLobbyFullInfoResponse info);
};

/// Asks for the lobby at an interval, so that rows show who has lost their connection.
class EsportLobbyPlayerConnectionStatusMonitor : public engine::Component {
public:
    float pingInterval = 60.0f;
    bool startPingOnEnable = true;

    float nextPingTime() const { return _nextPingTime; }

    void StartPingConnectionStatus();
    void StopPingConnectionStatus();

    void OnEnable() override;

private:
    engine::Routine PingConnectionStatus();
    void OnLoadLobbyStateSuccess(const EsportLobbyFullInfoResponse& info);

    engine::RoutineHandle _routine;
    float _nextPingTime = 0.0f;
};

}  // namespace kestrelfall
