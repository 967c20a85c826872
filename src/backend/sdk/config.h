#pragma once

#include <optional>
#include <string>

#include "backend/sdk/vorq_web_request.h"
#include "content/resources/remote_config.h"

namespace kestrelfall {

namespace Config {
/// The last configuration that the backend gave; absent until then.
const std::optional<ConfigResponse>& configData();
/// Replaces `configData` with every successful reply, before the caller hears of it.
void GetConfig(VorqResponseCallback<ConfigResponse> response = {}, VorqErrorCallback error = {});
}  // namespace Config

/// Grants or takes any resource, on a backend that knows the administrator token of the configuration.
struct AddResourceRequest : VorqRequest {
    std::string AdminAPIToken;
    std::string ResourceId;
    PlayerResourceType Type = PlayerResourceType::Undefined;
    int Adjustment = 0;
};

struct Admin {
    static void AddResource(std::string resourceId, PlayerResourceType type, int adjustment,
                            VorqResponseCallback<VorqResponse> response = {}, VorqErrorCallback error = {});
};

}  // namespace kestrelfall
