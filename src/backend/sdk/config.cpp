#include "backend/sdk/config.h"

#include "backend/sdk/vorq_manager.h"
#include "backendschema/endpoints.h"
#include "engine/core/global.h"

namespace kestrelfall {

ENGINE_TYPE(AddResourceRequest, VorqRequest) {
    type.Field("AdminAPIToken", &AddResourceRequest::AdminAPIToken);
    type.Field("ResourceId", &AddResourceRequest::ResourceId);
    type.Field("Type", &AddResourceRequest::Type);
    type.Field("Adjustment", &AddResourceRequest::Adjustment);
}

namespace {
engine::Global<std::optional<ConfigResponse>> lastConfig;
}  // namespace

const std::optional<ConfigResponse>& Config::configData() { return *lastConfig; }

void Config::GetConfig(VorqResponseCallback<ConfigResponse> response, VorqErrorCallback error) {
    const auto keep = [](const ConfigResponse& reply) { *lastConfig = reply; };
    VorqManager::MakeAPICall<ConfigResponse>(api::kConfig, VorqHeader(HttpMethod::GET, std::make_shared<VorqRequest>()),
                                             VorqResponseCallback<ConfigResponse>(keep) + response,
                                             VorqError::StandardErrorCallback(std::move(error)));
}

void Admin::AddResource(std::string resourceId, PlayerResourceType type, int adjustment,
                        VorqResponseCallback<VorqResponse> response, VorqErrorCallback error) {
    auto request = std::make_shared<AddResourceRequest>();
    request->AdminAPIToken = VorqManager::adminApiToken();
    request->ResourceId = std::move(resourceId);
    request->Type = type;
    request->Adjustment = adjustment;
    VorqManager::MakeAPICall<VorqResponse>(api::kAddResources, VorqHeader(HttpMethod::POST, request),
                                           std::move(response), VorqError::StandardErrorCallback(std::move(error)));
}

}  // namespace kestrelfall
