/*
 * Supplies the SDK calls behind the server transactions and, for some, the local change that must
 * be seen before they finish. The base class drives them: InvokeServerFunction hands its callbacks
 * to the SDK, a reply settles the state, and ReadyToFinalize is then asked once a frame until it
 * is true. The claim, the purchase and the upgrade compare with a value taken in their
 * constructors, so they must be built before the change can arrive. The two composite loads run
 * their children in sequence through RunChildren.
 */
#include "backend/transactions/server_transactions.h"

#include "backend/sdk/friends.h"
#include "backend/sdk/vorq_manager.h"
#include "backend/sdk/vorq_server_notification.h"
#include "content/playerdata/game_data.h"
#include "content/playerdata/game_data_manager.h"
#include "match/results/game_match_reward_notification_listener.h"

namespace kestrelfall {
namespace {

/// The live player data; the transactions that change it do nothing without it.
GameData* Data() { return GameDataManager::gameData(); }

// Reads the backend client's cache, not GameData. ShopPurchase takes both its earlier and its
// later reading here, so the two can be compared.
int CachedQuantity(std::string_view resourceId) {
    const VorqManager* manager = VorqManager::registered();
    return manager ? manager->GetPlayerResourceQuantity(resourceId) : 0;
}

/// Runs one child after the other; the first that fails fails the whole, with its text.
template <class Composite, class Child, class Next, class Keep>
engine::Routine RunChildren(std::shared_ptr<Composite> self, std::shared_ptr<Transaction>& current, Next next,
                            Keep keep) {
    for (std::size_t index = 0;; ++index) {
        // The composite may have been cancelled while the last child was awaited; no further child
        // may start then.
        if (self->state() != Transaction::State::Processing) co_return;
        std::shared_ptr<Child> child = next(index);
        if (!child) break;
        // Stored in the composite's own member, so that its Cancel can reach the running child.
        // The reference stays valid because `self` keeps the composite alive in this routine's
        // frame.
        current = child;
        co_await child->StartExecute();
        current.reset();
        // A server transaction returns from StartExecute only when its retries are used up, so a
        // failure seen here is final.
        if (child->state() == Transaction::State::Failed) {
            // A composite that was cancelled meanwhile stays Cancelled.
            if (self->state() == Transaction::State::Processing) self->Fail(child->error());
            co_return;
        }
        // A cancelled child is neither Failed nor Successful: it adds nothing, and the loop goes
        // on to the state check.
        if (child->state() == Transaction::State::Successful) keep(*child);
    }
    // Reached when `next` has no more children, so a composite with none at all succeeds with an
    // empty result.
    if (self->state() == Transaction::State::Processing) self->setState(Transaction::State::Successful);
}

}  // namespace

void ServerTransaction_AddResource::InvokeServerFunction() {
    Admin::AddResource(resourceId, resourceType, adjustment, SuccessCallback(), FailureCallback());
}

// The base goes first because it settles the state: a reply that comes after Cancel leaves it
// Cancelled, and no ping is scheduled. The ping matters because the new quantity arrives through
// the poll, not in this reply.
void ServerTransaction_AddResource::OnSuccess(const VorqResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) VorqServerNotification::ScheduleInstantPingOnNextUpdate();
}

void ServerTransaction_ClaimMailRewards::InvokeServerFunction() {
    MailBox::Claim(mailId, SuccessCallback(), FailureCallback());
}

ServerTransaction_ClaimProgressionRewards::ServerTransaction_ClaimProgressionRewards() {
    if (GameData* data = Data()) previousClaimCount = data->playerResources().claimedExpRewardCount();
}

void ServerTransaction_ClaimProgressionRewards::InvokeServerFunction() {
    PlayerProgression::ClaimProgressionRewards(SuccessCallback(), FailureCallback());
}

void ServerTransaction_ClaimProgressionRewards::OnSuccess(const VorqResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) VorqServerNotification::ScheduleInstantPingOnNextUpdate();
}

// With a count of 4 taken at construction, this holds once the resource mapping has written 5.
// Without live player data it keeps waiting.
bool ServerTransaction_ClaimProgressionRewards::ReadyToFinalize() {
    GameData* data = Data();
    return data && data->playerResources().claimedExpRewardCount() != previousClaimCount;
}

void ServerTransaction_DeleteMail::InvokeServerFunction() {
    MailBox::Delete(mailId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_GetConfig::InvokeServerFunction() { Config::GetConfig(SuccessCallback(), FailureCallback()); }

// Sends nothing: the success callback runs on the spot, so the state is Successful before this
// returns and the wait in ReadyToFinalize begins.
void ServerTransaction_GetGameResultSummary::InvokeServerFunction() { SuccessCallback()(VorqResponse()); }

bool ServerTransaction_GetGameResultSummary::ReadyToFinalize() {
    return GameMatchRewardNotificationListener::isNotificationReceived();
}

// Runs after the state has become Successful, so a listener of the state event does not find the
// rewards yet; read them once StartExecute has ended.
void ServerTransaction_GetGameResultSummary::OnFinalized() {
    rewards = GameMatchRewardNotificationListener::GetRewards();
    playerLevelInfoSnapshot = GameMatchRewardNotificationListener::playerLevelInfoSnapshot();
    GameMatchRewardNotificationListener::StopListen();
}

void ServerTransaction_GetMails::InvokeServerFunction() { MailBox::GetMails(SuccessCallback(), FailureCallback()); }

void ServerTransaction_GetPlayerAccountInfo::InvokeServerFunction() {
    Friend::FindPlayer(accountId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_GetResourcesByType::InvokeServerFunction() {
    PlayerResources::GetResourceByType(resourceType, SuccessCallback(), FailureCallback());
}

// The base calls this before it sets Successful, so the list is already filled when the state
// event is raised.
void ServerTransaction_GetResourcesByType::ProcessResponse(const GetResourceResponse& reply) {
    ServerTransaction::ProcessResponse(reply);
    resources = reply.Resources;
}

void ServerTransaction_ReadMail::InvokeServerFunction() { MailBox::Read(mailId, SuccessCallback(), FailureCallback()); }

ServerTransaction_ShopPurchase::ServerTransaction_ShopPurchase(std::string packageName, std::string observedResourceId)
    : packageName(std::move(packageName)), observedResourceId(std::move(observedResourceId)) {
    // `this->` is needed: the parameter of the same name has been moved from. The quantity is
    // taken here, before the purchase is sent.
    if (!this->observedResourceId.empty()) previousObservedResourceQuantity = CachedQuantity(this->observedResourceId);
}

void ServerTransaction_ShopPurchase::InvokeServerFunction() {
    Shop::Purchase(packageName, SuccessCallback(), FailureCallback());
}

void ServerTransaction_ShopPurchase::OnSuccess(const VorqResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) VorqServerNotification::ScheduleInstantPingOnNextUpdate();
}

// A change in either direction counts: with 500 observed at construction, a cached 400 or 600
// finishes it, while 500 keeps it waiting.
bool ServerTransaction_ShopPurchase::ReadyToFinalize() {
    return observedResourceId.empty() || CachedQuantity(observedResourceId) != previousObservedResourceQuantity;
}

// The map lookup reads the member `gearId`, which is declared, and so initialized, before
// `resourceDataMapEntry`.
ServerTransaction_UpgradeGear::ServerTransaction_UpgradeGear(std::string gearId)
    : gearId(std::move(gearId)),
      resourceDataMapEntry(PlayerResourcesGameDataLinker::GetDataMapEntryWithAssociatedId(this->gearId)) {
    GameData* data = Data();
    const auto held = data ? data->playerResources().inventory().GetItem(ItemEntry(this->gearId)) : nullptr;
    // Shares the inventory's own entry instead of copying it, so a level written there later shows
    // up here. An item that is not equipment gives null.
    gearEntry = held ? std::dynamic_pointer_cast<EquipmentEntry>(held->item) : nullptr;
    originalGearLevel = gearEntry ? gearEntry->level : 0;
}

void ServerTransaction_UpgradeGear::InvokeServerFunction() {
    if (!resourceDataMapEntry || !gearEntry) {
        // Nothing to ask for: a gear that is not held, or that the map does not know, cannot be upgraded.
        FailureCallback()(VorqError("That gear cannot be upgraded"));
        return;
    }
    // The backend is asked by the mapped resource id, not by the local `gearId`.
    PlayerResources::UpgradeGear(resourceDataMapEntry->resourceId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_UpgradeGear::OnSuccess(const VorqResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() == State::Successful) VorqServerNotification::ScheduleInstantPingOnNextUpdate();
}

// A gear at level 3 when this was built finishes the wait once its entry shows another level, such
// as 4.
bool ServerTransaction_UpgradeGear::ReadyToFinalize() { return gearEntry && gearEntry->level != originalGearLevel; }

// Load takes a shared pointer by value, so its frame keeps the transaction alive while it is
// suspended, even if the caller lets go.
engine::Routine ServerTransaction_GetAllResourcesByType::Execute() {
    return Load(std::static_pointer_cast<ServerTransaction_GetAllResourcesByType>(shared_from_this()));
}

engine::Routine ServerTransaction_GetAllResourcesByType::Load(
    std::shared_ptr<ServerTransaction_GetAllResourcesByType> self) {
    const auto next = [](std::size_t index) -> std::shared_ptr<ServerTransaction_GetResourcesByType> {
        // Every type but `Undefined`, in order.
        const std::size_t at = index + 1;
        // With four enum members, indexes 0 to 2 ask for members 1 to 3, and index 3 ends the run.
        if (at >= std::size(engine::kEnumMembers<PlayerResourceType>)) return nullptr;
        return std::make_shared<ServerTransaction_GetResourcesByType>(
            engine::kEnumMembers<PlayerResourceType>[at].value);
    };
    // Capturing `self` by reference is sound because Load's frame stays suspended until
    // RunChildren ends.
    const auto keep = [&](const ServerTransaction_GetResourcesByType& child) {
        self->allResources.insert(self->allResources.end(), child.resources.begin(), child.resources.end());
    };
    co_await RunChildren<ServerTransaction_GetAllResourcesByType, ServerTransaction_GetResourcesByType>(
        self, self->_current, next, keep);
}

// The composite is cancelled before its child, so that RunChildren finds it no longer Processing
// when the child returns. The exchange empties `_current` before the child's state event can run
// other code.
void ServerTransaction_GetAllResourcesByType::Cancel() {
    Transaction::Cancel();
    if (const auto child = std::exchange(_current, nullptr)) child->Cancel();
}

engine::Routine ServerTransaction_GetSuggestedFriendList::Execute() {
    return Load(std::static_pointer_cast<ServerTransaction_GetSuggestedFriendList>(shared_from_this()));
}

engine::Routine ServerTransaction_GetSuggestedFriendList::Load(
    std::shared_ptr<ServerTransaction_GetSuggestedFriendList> self) {
    const auto next = [](std::size_t index) -> std::shared_ptr<ServerTransaction_GetPlayerAccountInfo> {
        const std::vector<int>& recent = Friend::recentPlayerIds();  // Read live: it may change between steps.
        // Tested against the list as it is now, so a list that has become shorter ends the run
        // instead of being read past its end.
        if (index >= recent.size()) return nullptr;
        return std::make_shared<ServerTransaction_GetPlayerAccountInfo>(recent[index]);
    };
    const auto keep = [&](const ServerTransaction_GetPlayerAccountInfo& child) {
        self->friendList.push_back(child.response);
    };
    co_await RunChildren<ServerTransaction_GetSuggestedFriendList, ServerTransaction_GetPlayerAccountInfo>(
        self, self->_current, next, keep);
}

void ServerTransaction_GetSuggestedFriendList::Cancel() {
    Transaction::Cancel();
    if (const auto child = std::exchange(_current, nullptr)) child->Cancel();
}

}  // namespace kestrelfall
