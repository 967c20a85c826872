#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/sdk/config.h"
#include "backend/sdk/player_resources.h"
#include "backend/transactions/transaction.h"

namespace kestrelfall {

/// The remote configuration, which the SDK keeps.
class ServerTransaction_GetConfig : public ServerTransaction<ConfigResponse> {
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

/// The administrator grant of a resource: a negative adjustment takes away. The backend refuses it unless it knows the
/// administrator token of the configuration.
class ServerTransaction_AddResource : public ServerTransaction<VorqResponse> {
public:
    ServerTransaction_AddResource(std::string resourceId, PlayerResourceType resourceType, int adjustment)
        : resourceId(std::move(resourceId)), resourceType(resourceType), adjustment(adjustment) {}

    std::string resourceId;
    PlayerResourceType resourceType;
    int adjustment;

protected:
    void InvokeServerFunction() override;
    void ProcessResponse(const VorqResponse& reply) override;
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

    std::shared_ptr<ServerTransaction_GetResourcesByType> _current;
};

}  // namespace kestrelfall
