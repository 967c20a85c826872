/*
 * Drives the party lobby service by hand from a developer's panel. The public methods send
 * requests through `LobbyManager`, and the subscriptions made in `OnCreate` bring the results back
 * as status texts and player rows. `_playersManagement` ties an account id to its row: a join adds
 * one, and a leave, a kick or the lobby's closing destroys it. A received invitation waits in
 * three fields until the message box is answered. `playerData` goes out when a lobby is created,
 * an invitation is answered or the config is changed.
 */
#include "ui/frontend/devtools/lobby_simulator.h"

#include <fmt/core.h>

#include <algorithm>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk/authentication.h"
#include "backend/sdk/login_response.h"
#include "backend/sdk/player_profile.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/text.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/text.h"
#include "ui/menus/kit/message_boxes.h"

namespace kestrelfall {
namespace {

/// Whatever signs in or admits to a room stays out of the log.
constexpr std::string_view kSecretMembers[] = {"SessionTicket", "Token", "RoomPassword", "RoomToken"};

// Turns the response into JSON and keeps each top-level member whose key is not in
// `kSecretMembers`. The match is on the exact key, so a new member that must stay out of the log
// has to be added to that list.
std::string WithoutSecrets(const LoginResponse& response) {
    LoginResponse copy = response;
    const engine::Json whole = engine::WriteJson(engine::Reflect(copy));
    engine::Json::Object kept;
    for (const auto& member : whole.members()) {
        if (std::ranges::find(kSecretMembers, member.key) == std::end(kSecretMembers)) kept.push_back(member);
    }
    return engine::Json(std::move(kept)).Dump();
}

// A missing field gives the same empty result as text that is no number, so the callers need a
// single check.
std::optional<int> AccountIdIn(const engine::Ref<engine::InputField>& field) {
    return field ? engine::text::ParseInt(field->text()) : std::nullopt;
}

}  // namespace

ENGINE_TYPE(LobbyPlayerInfoTest, engine::Component) {
    ENGINE_FIELDS(PlayerIdText, HostText, ReadyText, AssetText, ConfigText);
}

// Fills the whole row when a player joins. Ready state and data go through methods of their own
// because later events change them; the id and the host mark stay as set here.
void LobbyPlayerInfoTest::SetInfo(int playerId, bool isHost, bool isReady, const LobbyPlayerData& playerData) {
    if (PlayerIdText) PlayerIdText->setText(std::to_string(playerId));
    if (HostText) HostText->setText(isHost ? "Host" : "Not Host");
    SetPlayerReady(isReady);
    SetPlayerData(playerData);
}

void LobbyPlayerInfoTest::SetPlayerReady(bool isReady) const {
    if (ReadyText) ReadyText->setText(isReady ? "Ready" : "Not Ready");
}

// Keeps its own copy and shows how many entries it has: two assets and no config read "Asset: 2"
// and "Config: 0". The log line appears only if there is an asset under the key "Hero1".
void LobbyPlayerInfoTest::SetPlayerData(const LobbyPlayerData& playerData) {
    _playerData = playerData;
    if (AssetText) AssetText->setText(fmt::format("Asset: {}", _playerData.Asset.size()));
    if (ConfigText) ConfigText->setText(fmt::format("Config: {}", _playerData.Config.size()));
    if (const LobbyAssetData* hero = _playerData.Asset.Find("Hero1")) {
        engine::log::Info("Asset Data: {}", hero->ResourceId);
    }
}

ENGINE_TYPE(LobbySimulator, engine::Component) {
    using Self = LobbySimulator;
    ENGINE_FIELDS(PlayerInfoPrefab, PlayerGroup, PlayerIdText, ReadyButtonText, LobbyStatusText, InviteStatusText,
                  InvitePlayerField, KickPlayerField);
    type.Method("LoginAsGuest", &Self::LoginAsGuest);
    type.Method("CreateLobby", &Self::CreateLobby);
    type.Method("QuitLobby", &Self::QuitLobby);
    type.Method("StartLobby", &Self::StartLobby);
    type.Method("ReadyPlayer", &Self::ReadyPlayer);
    type.Method("UpdateConfig", &Self::UpdateConfig);
    type.Method("InvitePlayer", &Self::InvitePlayer);
    type.Method("KickPlayer", &Self::KickPlayer);
    type.Method("AbandonMatch", &Self::AbandonMatch);
    type.Method("GetPlayerProfileInfo", &Self::GetPlayerProfileInfo);
    type.Method("Ping", &Self::Ping);
    type.Method("UpdatePlayersData", &Self::UpdatePlayersData);
}

void LobbySimulator::OnCreate() {
    LobbyManager::OnLobbyOpenEvent().Add(this, [this] { SetText(LobbyStatusText, "Lobby Opened"); });
    LobbyManager::OnLobbyCloseEvent().Add(this, &LobbySimulator::OnLobbyClosed);
    LobbyManager::OnLobbyStartEvent().Add(
        this, [this](int lobbyId) { SetText(LobbyStatusText, fmt::format("Lobby Start {}", lobbyId)); });
    LobbyManager::OnLobbyJoinEvent().Add(this, &LobbySimulator::OnPlayerJoined);
    LobbyManager::OnLobbyLeaveEvent().Add(this, &LobbySimulator::OnPlayerGone);
    // A kicked player's row goes the same way as that of one who left.
    LobbyManager::OnPlayerKickEvent().Add(this, &LobbySimulator::OnPlayerGone);
    LobbyManager::OnLobbyReceivedInviteEvent().Add(this, &LobbySimulator::OnInvitationReceived);
    // A refusal puts the text back to "Invite", in place of the "Waiting" that `InvitePlayer` has
    // set.
    LobbyManager::OnLobbyAcceptInviteEvent().Add(
        this, [this](int, bool accepted) { SetText(InviteStatusText, accepted ? "Joined" : "Invite"); });
    // An update without a player, or for an account that has no row, is ignored.
    LobbyManager::OnPlayerDataUpdateEvent().Add(this, [this](const std::shared_ptr<LobbyPlayer>& player) {
        if (LobbyPlayerInfoTest* row = player ? RowOf(player->AccountId) : nullptr)
            row->SetPlayerData(player->PlayerData);
    });
    LobbyManager::OnPlayerReadyEvent().Add(this, [this](int playerId, bool isReady) {
        if (const LobbyPlayerInfoTest* row = RowOf(playerId)) row->SetPlayerReady(isReady);
    });
    LobbyManager::OnMatchmakingSuccessEvent().Add(this, [](int roomId, const std::string&, const std::string&) {
        engine::log::Info("Received match making: {}", roomId);  // The room's password and token stay out.
    });
}

void LobbySimulator::OnLobbyClosed() {
    SetText(LobbyStatusText, "Lobby Closed");
    // The map holds the references to the rows, so they are destroyed before it is cleared; the
    // other way round they would stay on the screen with nothing left to find them by.
    for (const auto& [id, row] : _playersManagement) {
        if (row) row->node().Destroy();
    }
    _playersManagement.clear();
}

void LobbySimulator::OnPlayerJoined(const std::shared_ptr<LobbyPlayer>& player) {
    // An account has one row at most: a repeated join changes nothing. Without a prefab no row is
    // made, and later events for that player find none.
    if (!player || _playersManagement.Contains(player->AccountId) || !PlayerInfoPrefab) return;
    auto& row = engine::Instantiate(*PlayerInfoPrefab, PlayerGroup.get());
    row.SetInfo(player->AccountId, player->IsHost, player->IsReady, player->PlayerData);
    _playersManagement[player->AccountId] = &row;
}

void LobbySimulator::OnPlayerGone(int playerId) {
    // The row is looked up before its entry is removed, since `RowOf` finds it through that entry.
    if (LobbyPlayerInfoTest* row = RowOf(playerId)) row->node().Destroy();
    _playersManagement.Remove(playerId);
}

void LobbySimulator::OnInvitationReceived(int lobbyId, const std::string& ticket, int invitorId,
                                          const std::string& invitorName) {
    // The answer comes later, from the message box, so the invitation is kept here for
    // `AnswerInvitation`. There is room for one: the next invitation overwrites these fields. They
    // are set even if there is no message box to show.
    _inviteLobbyId = lobbyId;
    _inviteLobbyTicket = ticket;
    _invitorId = invitorId;
    MessageBox_Standard* box = MessageBox_Standard::instance();
    if (!box) return;
    // The callback holds a reference instead of a bare `this`, because the box may be answered
    // after this panel is gone; the answer is then dropped. A result other than Yes or No sends
    // nothing.
    box->Show("Battle", fmt::format("{} would like to invite you for team battle", invitorName),
              MessageBoxButtons::YesNo, [simulator = engine::Ref<LobbySimulator>(this)](MessageBoxResult result) {
                  if (!simulator) return;
                  if (result == MessageBoxResult::Yes) simulator->AnswerInvitation(true);
                  if (result == MessageBoxResult::No) simulator->AnswerInvitation(false);
              });
}

// Acceptance and refusal take the same call, and this client's own player data goes along with
// both.
void LobbySimulator::AnswerInvitation(bool accepted) const {
    LobbyManager::AcceptInvite(_invitorId, accepted, _inviteLobbyId, _inviteLobbyTicket, playerData);
}

void LobbySimulator::LoginAsGuest() {
    // The reply may come after the panel is gone, hence the checked reference. Only the account id
    // is taken from the response.
    Authentication::Login([simulator = engine::Ref<LobbySimulator>(this)](const LoginResponse& response) {
        if (simulator) simulator->SetText(simulator->PlayerIdText, std::to_string(response.AccountId));
    });
}

void LobbySimulator::CreateLobby() {
    LobbyManager::CreateLobby(&playerData, LobbyGameMode::Captured, LobbyRegion::Singapore);
}

void LobbySimulator::QuitLobby() { LobbyManager::QuitLobby(); }

void LobbySimulator::StartLobby() { LobbyManager::StartLobby(); }

// The button shows the new choice at once, without waiting for the service. The player's row
// changes separately, when the ready event arrives.
void LobbySimulator::ReadyPlayer() {
    _isReady = !_isReady;
    SetText(ReadyButtonText, _isReady ? "Ready" : "Not Ready");
    LobbyManager::SetPlayerReady(_isReady);
}

void LobbySimulator::UpdateConfig() {
    // Counted before the insertion, as `operator[]` adds the entry. An empty config gets "Custom1"
    // with the value "Custom 1", the next call adds "Custom2", and entries made elsewhere count
    // too.
    const std::size_t n = playerData.Config.size() + 1;
    playerData.Config[fmt::format("Custom{}", n)] = fmt::format("Custom {}", n);
    LobbyManager::UpdatePlayerData(playerData);
}

void LobbySimulator::InvitePlayer() {
    const std::optional<int> playerId = AccountIdIn(InvitePlayerField);
    if (!playerId) return;
    // Set before the request, so that an answer arriving during the call is not overwritten by
    // "Waiting". Without a valid id neither the text nor the lobby is touched.
    SetText(InviteStatusText, "Waiting");
    LobbyManager::InvitePlayer(*playerId);
}

void LobbySimulator::KickPlayer() {
    if (const std::optional<int> playerId = AccountIdIn(KickPlayerField)) LobbyManager::KickPlayer(*playerId);
}

void LobbySimulator::AbandonMatch() {
    LobbyManager::AbandonMatch([](const VorqResponse&) { engine::log::Info("Match Abandoned"); });
}

// The profile comes as a `LoginResponse`, the type that signing in also returns, so it is filtered
// before it is logged.
void LobbySimulator::GetPlayerProfileInfo() {
    PlayerProfile::GetInfo(
        [](const LoginResponse& response) { engine::log::Info("PlayerProfileInfo: \n{}", WithoutSecrets(response)); });
}

// Takes a snapshot of the list: later joins and leaves do not show in `Players` until the next
// call. When there is no list, `Players` becomes empty instead of keeping the former one.
void LobbySimulator::UpdatePlayersData() {
    const auto* joined = LobbyManager::GetJoinedPlayers();
    Players = joined ? *joined : std::vector<std::shared_ptr<LobbyPlayer>>();
}

// Gives null both for an unknown id and for an entry whose reference is empty, so callers test
// only the pointer.
LobbyPlayerInfoTest* LobbySimulator::RowOf(int playerId) const {
    const engine::Ref<LobbyPlayerInfoTest>* row = _playersManagement.Find(playerId);
    return row ? row->get() : nullptr;
}

void LobbySimulator::SetText(const engine::Ref<engine::Text>& text, std::string_view value) const {
    if (text) text->setText(value);
}

}  // namespace kestrelfall
