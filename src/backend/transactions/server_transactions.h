#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/sdk/config.h"
#include "backend/sdk/login_response.h"
#include "backend/sdk/mail_box.h"
#include "backend/sdk/player_profile.h"
#include "backend/sdk/player_resources.h"
#include "backend/transactions/equip_transactions.h"
#include "backend/transactions/gear_transactions.h"
#include "backend/transactions/profile_transactions.h"
#include "backend/transactions/transaction.h"
#include "content/playerdata/item_entry.h"
#include "content/resources/player_resources_game_data_map.h"

// The server side of every change of player data. Resources (currencies, items, levels, counts) are never changed
// here: the backend reports them through the poll, the resource mapping writes them, and the transactions that wait
// for them finish once the local value has moved. None of them saves the save file.
namespace kestrelfall {

/// Grants or takes a resource, on a backend that knows the administrator token.
class ServerTransaction_AddResource : public ServerTransaction<VorqResponse> {
public:
    ServerTransaction_AddResource(std::string resourceId, PlayerResourceType resourceType, int adjustment)
        : resourceId(std::move(resourceId)), resourceType(resourceType), adjustment(adjustment) {}

    std::string resourceId;
    PlayerResourceType resourceType;
    int adjustment;

protected:
    void InvokeServerFunction() override;
    void OnSuccess(const VorqResponse& reply) override;
};

class ServerTransaction_ClaimMailRewards : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_ClaimMailRewards(int mailId) : mailId(mailId) {}
    int mailId;

protected:
    void InvokeServerFunction() override;
};

/// Claims the next level reward; finishes when the claim count has reached the local data.
class ServerTransaction_ClaimProgressionRewards : public ServerTransaction<VorqResponse> {
public:
    ServerTransaction_ClaimProgressionRewards();
    int previousClaimCount = 0;

protected:
    void InvokeServerFunction() override;
    bool isSpending() const override { return true; }
    void OnSuccess(const VorqResponse& reply) override;
    bool ReadyToFinalize() override;
};

class ServerTransaction_DeleteMail : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_DeleteMail(int mailId) : mailId(mailId) {}
    int mailId;

protected:
    void InvokeServerFunction() override;
};

/// The remote configuration, which the SDK keeps.
class ServerTransaction_GetConfig : public ServerTransaction<ConfigResponse> {
protected:
    void InvokeServerFunction() override;
};

/// The match's rewards as the backend reported them: it succeeds at once and finishes once a poll has answered after
/// the match.
class ServerTransaction_GetGameResultSummary : public ServerTransaction<VorqResponse>,
                                               public IGameResultSummaryTransaction {
protected:
    void InvokeServerFunction() override;
    bool ReadyToFinalize() override;
    void OnFinalized() override;
};

class ServerTransaction_GetMails : public ServerTransaction<MailBoxResponse> {
protected:
    void InvokeServerFunction() override;
};

class ServerTransaction_GetPlayerAccountInfo : public ServerTransaction<PlayerAccountResponse> {
public:
    explicit ServerTransaction_GetPlayerAccountInfo(int accountId) : accountId(accountId) {}
    int accountId;

protected:
    void InvokeServerFunction() override;
};

class ServerTransaction_GetResourcesByType : public ServerTransaction<GetResourceResponse> {
public:
    explicit ServerTransaction_GetResourcesByType(PlayerResourceType resourceType) : resourceType(resourceType) {}

    PlayerResourceType resourceType;
    std::vector<ResourceEntry> resources;

protected:
    void InvokeServerFunction() override;
    void ProcessResponse(const GetResourceResponse& reply) override;
};

class ServerTransaction_ReadMail : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_ReadMail(int mailId) : mailId(mailId) {}
    int mailId;

protected:
    void InvokeServerFunction() override;
};

/// Buys a package of the backend's shop: a character, a material, currency, or one of the gear offers. It finishes
/// when the observed resource's quantity has changed in the backend client's cache, or at once without one.
class ServerTransaction_ShopPurchase : public ServerTransaction<VorqResponse> {
public:
    ServerTransaction_ShopPurchase(std::string packageName, std::string observedResourceId);

    std::string packageName;
    std::string observedResourceId;
    int previousObservedResourceQuantity = 0;

protected:
    void InvokeServerFunction() override;
    bool isSpending() const override { return true; }
    void OnSuccess(const VorqResponse& reply) override;
    bool ReadyToFinalize() override;
};

/// Raises a gear's level; finishes when the resource mapping has written the new level into the local entry.
class ServerTransaction_UpgradeGear : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_UpgradeGear(std::string gearId);

    std::string gearId;
    const PlayerResourcesGameDataMapEntry* resourceDataMapEntry = nullptr;
    std::shared_ptr<EquipmentEntry> gearEntry;
    int originalGearLevel = 0;

protected:
    void InvokeServerFunction() override;
    bool isSpending() const override { return true; }
    void OnSuccess(const VorqResponse& reply) override;
    bool ReadyToFinalize() override;
};

/// Every resource of the player, one type after the other; a failed type fails the whole.
class ServerTransaction_GetAllResourcesByType : public Transaction {
public:
    std::vector<ResourceEntry> allResources;

    void Cancel() override;

protected:
    engine::Routine Execute() override;

private:
    static engine::Routine Load(std::shared_ptr<ServerTransaction_GetAllResourcesByType> self);

    std::shared_ptr<Transaction> _current;
};

/// The accounts of the recent teammates, one after the other.
class ServerTransaction_GetSuggestedFriendList : public Transaction {
public:
    std::vector<PlayerAccountResponse> friendList;

    void Cancel() override;

protected:
    engine::Routine Execute() override;

private:
    static engine::Routine Load(std::shared_ptr<ServerTransaction_GetSuggestedFriendList> self);

    std::shared_ptr<Transaction> _current;
};

}  // namespace kestrelfall
