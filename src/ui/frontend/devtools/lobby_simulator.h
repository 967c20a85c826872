#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/sdk/player_account_data.h"
#include "backend/sdk/vorq_notifications.h"
#include "engine/core/ordered_map.h"
#include "engine/scene/component.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace kestrelfall {

class LobbyPlayer;

/// One player of the simulated party: id, host mark, ready state and how much player data it sent.
class LobbyPlayerInfoTest : public engine::Component {
public:
    engine::Ref<engine::Text> PlayerIdText;
    engine::Ref<engine::Text> HostText;
    engine::Ref<engine::Text> ReadyText;
    engine::Ref<engine::Text> AssetText;
    engine::Ref<engine::Text> ConfigText;

    const LobbyPlayerData& playerData() const { return _playerData; }

    void SetInfo(int playerId, bool isHost, bool isReady, const LobbyPlayerData& playerData);
    void SetPlayerReady(bool isReady) const;
    void SetPlayerData(const LobbyPlayerData& playerData);

private:
    LobbyPlayerData _playerData;
};

/// A developer's hand on the party lobby service: sign in, create, answer invitations, ready, change the player
/// data, invite, kick, start, quit and abandon, with a row for each player that the lobby reports.
class LobbySimulator : public engine::Component {
public:
    engine::Ref<LobbyPlayerInfoTest> PlayerInfoPrefab;
    engine::Ref<engine::Node> PlayerGroup;
    engine::Ref<engine::Text> PlayerIdText;
    engine::Ref<engine::Text> ReadyButtonText;
    engine::Ref<engine::Text> LobbyStatusText;
    engine::Ref<engine::Text> InviteStatusText;
    engine::Ref<engine::InputField> InvitePlayerField;
    engine::Ref<engine::InputField> KickPlayerField;

    std::vector<std::shared_ptr<LobbyPlayer>> Players;  ///< The joined players as of the last `UpdatePlayersData`.
    PlayerData playerData;                              ///< What this client sends as its own.

    bool isReady() const { return _isReady; }
    /// The row of each player, by account id.
    const engine::OrderedMap<int, engine::Ref<LobbyPlayerInfoTest>>& playersManagement() const {
        return _playersManagement;
    }

    void LoginAsGuest();
    void CreateLobby();
    void QuitLobby();
    void StartLobby();
    void ReadyPlayer();
    void UpdateConfig();
    void InvitePlayer();
    void KickPlayer();
    void AbandonMatch();
    void GetPlayerProfileInfo();
    void Ping() {}
    void UpdatePlayersData();

    void OnCreate() override;

private:
    void OnLobbyClosed();
    void OnPlayerJoined(const std::shared_ptr<LobbyPlayer>& player);
    void OnPlayerGone(int playerId);
    void OnInvitationReceived(int lobbyId, const std::string& ticket, int invitorId, const std::string& invitorName);
    void AnswerInvitation(bool accepted) const;
    LobbyPlayerInfoTest* RowOf(int playerId) const;
    void SetText(const engine::Ref<engine::Text>& text, std::string_view value) const;

    bool _isReady = false;
    int _inviteLobbyId = -1;
    std::string _inviteLobbyTicket;
    int _invitorId = -1;
    engine::OrderedMap<int, engine::Ref<LobbyPlayerInfoTest>> _playersManagement;
};

}  // namespace kestrelfall
