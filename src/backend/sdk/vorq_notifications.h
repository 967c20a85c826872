#pragma once

#include <optional>
#include <string>

#include "backend/sdk/login_response.h"
#include "backend/sdk/player_account_data.h"
#include "backend/sdk/player_resources.h"
#include "backend/sdk/vorq_web_request.h"
#include "engine/core/event.h"

// The payloads of the polled notifications, by type. The lobbies and the esport lobby act on theirs.
namespace kestrelfall {

enum class VorqNotificationType {
    FriendRequest,
    ResourceUpdate,
    NewMail,
    LobbyPlayerData,
    LobbyLeave,
    LobbyEnter,
    LobbyHost,
    LobbyKick,
    LobbyReady,
    LobbyNotReady,
    LobbyStart,
    LobbyInvite,
    RejectInvite,
    MatchmakingSuccess,
    ELobbyUpdate,
    ELobbyLeave,
    ELobbyEnter,
    ELobbyClose,
    ELobbyKick,
    ELobbyReady,
    ELobbyNotReady,
    ELobbyStart,
    ELobbyAccountData,
    EMatchmakingSuccess,  ///< Not supported: skipped with a warning.
    ELobbyNotice,         ///< A line for the marshal's screen.
};
ENGINE_ENUM(VorqNotificationType, FriendRequest, ResourceUpdate, NewMail, LobbyPlayerData, LobbyLeave, LobbyEnter,
            LobbyHost, LobbyKick, LobbyReady, LobbyNotReady, LobbyStart, LobbyInvite, RejectInvite, MatchmakingSuccess,
            ELobbyUpdate, ELobbyLeave, ELobbyEnter, ELobbyClose, ELobbyKick, ELobbyReady, ELobbyNotReady, ELobbyStart,
            ELobbyAccountData, EMatchmakingSuccess, ELobbyNotice)

struct FriendRequestNotification : VorqNotification {
    int AccountId = 0;
    std::string DisplayName;
};

struct NewMailNotification : VorqNotification {};

struct LobbyAssetData {
    std::string ResourceId;
    int Quantity = 0;
};

/// A player as a lobby reports it; the game keeps the character under "characterId" and the skin under "skinId".
struct LobbyPlayerData {
    engine::OrderedMap<std::string, LobbyAssetData> Asset;
    TextMap Config;
};

struct LobbyPlayerDataNotification : VorqNotification {
    int LobbyId = 0;
    int PlayerId = 0;
    std::string PlayerName;
    LobbyPlayerData PlayerData;
};

/// The shape of the notifications that name one player of the party lobby.
struct LobbyPlayerNotification : VorqNotification {
    int PlayerId = 0;
};
struct LobbyLeaveNotification : LobbyPlayerNotification {};
struct LobbyKickNotification : LobbyPlayerNotification {};
struct LobbyReadyNotification : LobbyPlayerNotification {};
struct LobbyNotReadyNotification : LobbyPlayerNotification {};

struct LobbyEnterNotification : VorqNotification {
    int LobbyId = 0;
    int PlayerId = 0;
};
struct LobbyHostNotification : LobbyEnterNotification {};

struct LobbyStartNotification : VorqNotification {
    int LobbyId = 0;
};

/// Its ticket admits to the party: never logged.
struct LobbyInviteNotification : VorqNotification {
    int LobbyId = 0;
    std::string LobbyTicket;
    int Invitor = 0;
    std::string InvitorName;
};

struct LobbyRejectInviteNotification : VorqNotification {
    int PlayerId = 0;
    std::string Reason;
};

struct MatchmakingSuccessNotification : VorqNotification {
    int RoomId = 0;
    std::string Password;
    std::string Token;
};

struct ELobbyUpdateNotification : VorqNotification {
    int AccountId = -1;
    std::string Name;
    std::string Score;
    LobbyPlayerData PlayerData;
};

/// The shape of the notifications that name one participant of the esport lobby.
struct ELobbyAccountNotification : VorqNotification {
    int AccountId = -1;
};
struct ELobbyLeaveNotification : ELobbyAccountNotification {};
struct ELobbyEnterNotification : ELobbyAccountNotification {};
struct ELobbyKickNotification : ELobbyAccountNotification {};
struct ELobbyReadyNotification : ELobbyAccountNotification {};
struct ELobbyNotReadyNotification : ELobbyAccountNotification {};

struct ELobbyCloseNotification : VorqNotification {
    std::optional<int> LobbyId = -1;
};

struct ELobbyStartNotification : VorqNotification {
    int LobbyId = -1;
    int RoomId = -1;
    std::string Password;
    std::string Token;
};

/// What the marshal of an esport lobby should know: who never came to a match, or that its passes are being guessed.
struct ELobbyNoticeNotification : VorqNotification {
    int LobbyId = -1;
    std::string Message;
};

/// One participant of an esport lobby, as the backend reports it.
struct ELobbyPlayer {
    engine::Event<> OnPlayerInfoUpdated;  ///< The participant's ready flag or name changed.
    int Id = -1;
    std::string Type;  ///< "TeamA", "TeamB" or the observers' type.
    std::string DisplayName;
    int Ready = 0;
    LobbyPlayerData PlayerData;
    bool IsOnline = false;
    std::string LastPing;  ///< A date-time taken as UTC.

    bool IsReady() const { return Ready == 1; }
    void SetReady(bool isReady) {
        Ready = isReady ? 1 : 0;
        OnPlayerInfoUpdated.Raise();
    }
    void UpdatePlayerDisplayName(std::string name) {
        DisplayName = std::move(name);
        OnPlayerInfoUpdated.Raise();
    }
    /// Writes the participant to the log, a field a line.
    void Log() const;
    /// An unreadable text gives the zero date-time.
    DateTime lastPingTime() const { return ParseUniversalTime(LastPing).value_or(DateTime()); }
};

struct ELobbyAccountDataNotification : VorqNotification {
    int AccountId = -1;
    std::optional<ELobbyPlayer> AccountData;  ///< Absent when the backend sent none.
};

}  // namespace kestrelfall
