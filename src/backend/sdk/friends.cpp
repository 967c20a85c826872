#include "backend/sdk/friends.h"

#include <fmt/core.h>
#include <algorithm>

#include "backend/sdk/vorq_debug.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"

namespace kestrelfall {

ENGINE_TYPE(FriendAccountRequest, VorqRequest) { type.Field("AccountId", &FriendAccountRequest::AccountId); }
ENGINE_TYPE(FriendPlayerRequest, VorqRequest) { type.Field("PlayerId", &FriendPlayerRequest::PlayerId); }
ENGINE_TYPE(FriendListResponse, VorqResponse) { type.Field("FriendList", &FriendListResponse::FriendList); }
ENGINE_TYPE(FriendRequestResponse, VorqResponse) { type.Field("RequestList", &FriendRequestResponse::RequestList); }

namespace {

struct Friends {
    std::vector<int> recentPlayerIds;
    Friend::FriendRequestEvent friendRequest;
};
engine::Global<Friends> friends;

/// A request that answers only when it fails.
void PostAboutPlayer(const api::Endpoint& endpoint, std::string_view log, int playerId, VorqErrorCallback error,
                     VorqResponseCallback<VorqResponse> response) {
    VorqDebug::Log(fmt::format("{}{}", log, playerId));
    auto request = std::make_shared<FriendPlayerRequest>();
    request->PlayerId = playerId;
    VorqManager::MakeAPICall<VorqResponse>(endpoint, VorqHeader(HttpMethod::POST, request), std::move(response),
                                           VorqError::StandardErrorCallback(std::move(error)));
}

}  // namespace

Friend::FriendRequestEvent& Friend::OnFriendRequestNotfication() { return friends->friendRequest; }
const std::vector<int>& Friend::recentPlayerIds() { return friends->recentPlayerIds; }

void Friend::FindPlayer(int playerId, VorqResponseCallback<PlayerAccountResponse> response, VorqErrorCallback error) {
    VorqDebug::Log(fmt::format("Find Player: {}", playerId));
    auto request = std::make_shared<FriendAccountRequest>();
    request->AccountId = playerId;
    VorqHeader header(HttpMethod::POST, request, std::nullopt, {}, -1, HttpMethod::GET);
    VorqManager::MakeAPICall<PlayerAccountResponse>(api::kFindFriend, std::move(header), std::move(response),
                                                    VorqError::StandardErrorCallback(std::move(error)));
}

void Friend::SendFriendRequest(int playerId, VorqErrorCallback error, VorqResponseCallback<VorqResponse> response) {
    PostAboutPlayer(api::kSendFriendRequest, "Send Friend Request: ", playerId, std::move(error), std::move(response));
    RemoveRecentPlayerId(playerId);  // Suggested no more, whatever the answer.
}

void Friend::AcceptFriendRequest(int playerId, VorqErrorCallback error, VorqResponseCallback<VorqResponse> response) {
    PostAboutPlayer(api::kAcceptFriendRequest, "Accept Friend Request: ", playerId, std::move(error),
                    std::move(response));
}

void Friend::RejectFriendRequest(int playerId, VorqErrorCallback error, VorqResponseCallback<VorqResponse> response) {
    PostAboutPlayer(api::kRejectFriendRequest, "Reject Friend Request: ", playerId, std::move(error),
                    std::move(response));
}

void Friend::DeleteFriend(int playerId, VorqErrorCallback error, VorqResponseCallback<VorqResponse> response) {
    PostAboutPlayer(api::kDeleteFriend, "Delete Friend: ", playerId, std::move(error), std::move(response));
}

void Friend::GetFriendList(VorqResponseCallback<FriendListResponse> response, VorqErrorCallback error) {
    VorqDebug::Log("Get Friend List");
    VorqManager::MakeAPICall<FriendListResponse>(
        api::kFriendList, VorqHeader(HttpMethod::GET, std::make_shared<VorqRequest>()), std::move(response),
        VorqError::StandardErrorCallback(std::move(error)));
}

void Friend::GetFriendRequestList(VorqResponseCallback<FriendRequestResponse> response, VorqErrorCallback error) {
    VorqDebug::Log("Get Friend Request List");
    VorqManager::MakeAPICall<FriendRequestResponse>(
        api::kFriendRequestList, VorqHeader(HttpMethod::GET, std::make_shared<VorqRequest>()), std::move(response),
        VorqError::StandardErrorCallback(std::move(error)));
}

void Friend::Initialize() {
    auto& notifier = VorqServerNotification::OnFriendRequestNotifier();
    notifier.Remove(&OnFriendRequestNotifier);
    notifier.Add(&OnFriendRequestNotifier);
    friends->recentPlayerIds.clear();
}

void Friend::Dispose() {
    VorqServerNotification::OnFriendRequestNotifier().Remove(&OnFriendRequestNotifier);
    friends->recentPlayerIds.clear();
}

void Friend::AddRecentPlayerId(int id) {
    std::vector<int>& ids = friends->recentPlayerIds;
    if (ids.size() >= MaxRecentPlayerCount) ids.resize(MaxRecentPlayerCount - 1);
    if (std::ranges::find(ids, id) == ids.end()) ids.insert(ids.begin(), id);
}

void Friend::RemoveRecentPlayerId(int id) {
    std::vector<int>& ids = friends->recentPlayerIds;
    if (const auto found = std::ranges::find(ids, id); found != ids.end()) ids.erase(found);
}

void Friend::OnFriendRequestNotifier(const FriendRequestNotification& notification) {
    VorqDebug::Log("OnFriendRequestNotifier", false, "Friend");
    friends->friendRequest.Raise(notification.AccountId, notification.DisplayName);
}

}  // namespace kestrelfall
