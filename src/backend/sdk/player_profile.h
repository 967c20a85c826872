#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/login_response.h"
#include "backend/sdk/player_resources.h"
#include "netmatch/matchmaking_backend.h"

namespace kestrelfall {

/// Another player's public record.
struct PlayerAccountResponse : VorqResponse {
    int AccountId = 0;
    std::string DisplayName;
    std::string LastLogin;
    std::string Created;
    std::optional<TextMap> Data;  ///< That player's account data; the client reads only "AvatarId".

    std::optional<DateTime> CreatedDate() const { return ParseUniversalTime(Created); }
    std::optional<std::string> AvatarId() const;
};

struct PlayerProfileResponse : VorqResponse {
    PlayerAccountResponse player;
    int Exp = 0;
    int Level = 0;
    std::vector<ResourceEntry> Heros;
    std::vector<ResourceEntry> Statistic;
};

struct UpdateAccountDataRequest : VorqRequest {
    /// Null only when there is no session to take it from.
    std::optional<PlayerAccountData> AccountData = PlayerAccountData();
};

struct UpdateDisplayNameRequest : VorqRequest {
    std::string DisplayName;
};

struct GetPlayerProfileRequest : VorqRequest {
    int AccountId = -1;
};

struct UpdateConfigRequest : VorqRequest {
    PlayerData PlayerData;
};

/// The signed-in player as the SDK knows them, their account data, and the look-up of other players.
struct PlayerProfile {
    static constexpr std::string_view DefaultName = "Player";
    static constexpr int FallbackAccountId = 1000000000;

    /// The last sign-in or `GetInfo` reply; absent before the first sign-in, and kept after a sign-out.
    static LoginResponse* playerSession();

    static std::string DisplayName();
    static std::string UserName();
    static std::string Email();
    static int AccountId();
    static std::string DisplayAccountId() { return ConvertToDisplayAccountId(AccountId()); }
    static std::optional<std::string> RoomId();
    static std::optional<std::string> RoomPassword();
    static std::optional<std::string> RoomToken();
    static PlayerAccountData* accountData();

    static void Initialize(const LoginResponse& response) { UpdateSession(response); }
    static void UpdateSession(const LoginResponse& response);

    static void GetInfo(VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void RefreshInfo() { GetInfo(); }
    static void GetPlayerProfile(int accountId, VorqResponseCallback<PlayerProfileResponse> response = {},
                                 VorqErrorCallback error = {});
    static void UpdateDisplayName(std::string displayName, VorqResponseCallback<VorqResponse> response = {},
                                  VorqErrorCallback error = {});

    // Account data edits: each changes the local copy and posts the whole data. Without a session nothing is sent,
    // and the error callback hears of it.
    static void UpdateAvatar(std::string avatarId, VorqResponseCallback<LoginResponse> response = {},
                             VorqErrorCallback error = {});
    static void UpdateSelectedCharacter(std::string selectedCharacterId,
                                        VorqResponseCallback<LoginResponse> response = {},
                                        VorqErrorCallback error = {});
    static void EquipCharacterGear(std::string characterId, int slotIndex, std::string gearId,
                                   VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void UnequipCharacterGear(std::string characterId, int slotIndex,
                                     VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void EquipCharacterSkin(std::string characterId, std::string skinId,
                                   VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void EquipCharacterPose(std::string characterId, EntityPoseType poseType, std::string poseId,
                                   VorqResponseCallback<LoginResponse> response = {}, VorqErrorCallback error = {});
    static void ClearAccountData();

    /// Mails a code to the address, to bind the guest account to it. An address with a control character is refused
    /// before anything is sent.
    static void LinkEmail(std::string email, VorqResponseCallback<VorqResponse> response = {},
                          VorqErrorCallback error = {});
    /// Its reply's "Token" signs the bound account in.
    static void VerifyEmail(std::string email, std::string otp, VorqResponseCallback<LoginResponse> response = {},
                            VorqErrorCallback error = {});

    static MatchmakingResult GetActiveMatchInfo();
    static void ClearActiveMatchInfo();

    /// 1000012345 reads 000-012-345.
    static std::string ConvertToDisplayAccountId(int accountId);
    /// And back; none for a text that is no display id.
    static std::optional<int> ConvertToAccountId(std::string_view text);
};

}  // namespace kestrelfall
