#pragma once

#include <string>
#include <vector>

#include "backend/sdk/config.h"
#include "content/resources/player_resource_type.h"
#include "engine/scene/component.h"

namespace kestrelfall {

/// A developer's panel of backend calls, bound to buttons: it signs in when it starts, then runs what it is told.
class TestServerAPI : public engine::Component {
public:
    std::optional<ConfigResponse> configData;
    std::vector<ResourceEntry> allResources;

    void OnFirstFrame() override;

    void GetConfig();
    /// Loads every resource and writes them all into the local data, from nothing.
    void SyncResources();
    void ClaimProgressionRewards();
    void ShopPurchase(std::string packageName);
    void UpgradeGear(std::string gearResourceId);
    void AddResources(std::string resourceId, PlayerResourceType resourceType, int adjustment);
};

}  // namespace kestrelfall
