#pragma once

#include <vector>

#include "backend/sdk/player_profile.h"
#include "backend/sdk/vorq_notifications.h"
#include "engine/core/event.h"

namespace kestrelfall {

struct FriendAccountRequest : VorqRequest {
    int AccountId = -1;
};

struct FriendPlayerRequest : VorqRequest {
    int PlayerId = -1;
};

struct FriendListResponse : VorqResponse {
    std::vector<PlayerAccountResponse> FriendList;
};

struct FriendRequestResponse : VorqResponse {
    std::vector<PlayerAccountResponse> RequestList;
};

/// Friends and their requests, and the recent teammates from which the social screen suggests friends.
struct Friend {
    static constexpr int MaxRecentPlayerCount = 20;

    /// The account id and the display name of whoever asked.
    using FriendRequestEvent = engine::Event<int, const std::string&>;

    static FriendRequestEvent& OnFriendRequestNotfication();
    /// Newest first.
    static const std::vector<int>& recentPlayerIds();

    static void FindPlayer(int playerId, VorqResponseCallback<PlayerAccountResponse> response = {},
                           VorqErrorCallback error = {});
    /// The four answers come in `response` when the backend took the change, else in `error`.
    static void SendFriendRequest(int playerId, VorqErrorCallback error = {},
                                  VorqResponseCallback<VorqResponse> response = {});
    static void AcceptFriendRequest(int playerId, VorqErrorCallback error = {},
                                    VorqResponseCallback<VorqResponse> response = {});
    static void RejectFriendRequest(int playerId, VorqErrorCallback error = {},
                                    VorqResponseCallback<VorqResponse> response = {});
    static void DeleteFriend(int playerId, VorqErrorCallback error = {},
                             VorqResponseCallback<VorqResponse> response = {});
    static void GetFriendList(VorqResponseCallback<FriendListResponse> response = {}, VorqErrorCallback error = {});
    static void GetFriendRequestList(VorqResponseCallback<FriendRequestResponse> response = {},
                                     VorqErrorCallback error = {});

    static void Initialize();
    static void Dispose();
    static void AddRecentPlayerId(int id);
    static void RemoveRecentPlayerId(int id);
    static void OnFriendRequestNotifier(const FriendRequestNotification& notification);
};

}  // namespace kestrelfall
