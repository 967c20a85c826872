#pragma once

#include <string>

namespace kestrelfall::backend {

class ClientApi;
class Resources;

/// The paths of the economy: resources by type, the remote configuration and the administrator's grant. Shop
/// purchases, gear upgrades, claims and store receipts come as further routes beside these.
class Economy {
public:
    Economy(ClientApi& api, Resources& resources, std::string adminToken, std::string configuration);
    void AddRoutes();

private:
    ClientApi& _api;
    Resources& _resources;
    const std::string _adminToken;
    const std::string _configuration;
};

}  // namespace kestrelfall::backend
