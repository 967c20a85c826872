#include "hosting/backend/economy/economy.h"

#include <fmt/core.h>

#include "engine/core/log.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/service/client_api.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {

using Access = ClientApi::Access;
using Verb = ClientApi::Verb;
using Kind = Field::Kind;

Economy::Economy(ClientApi& api, Resources& resources, std::string adminToken, std::string configuration)
    : _api(api), _resources(resources), _adminToken(std::move(adminToken)), _configuration(std::move(configuration)) {}

void Economy::AddRoutes() {
    _api.Add("Client/Resource/ByType", Access::Player, Verb::Read, {{.name = "Type", .maxLength = 16}},
             [this](Call& call) -> Reply {
                 const auto type = ResourceTypeNamed(call.Text("Type"));
                 if (!type) return Refuse(Code::InvalidRequest, "\"Type\" names no kind of resource");
                 return engine::Json(
                     engine::Json::Object{{"Resources", Resources::ToJson(_resources.OfType(call.accountId, *type))}});
             });

    _api.AddRaw("Client/Config", Access::Player, Verb::Read, {},
                [this](Call&) { return http::Response::Json(200, _configuration); });

    _api.Add("Client/Admin/AddResources", Access::Player, Verb::Write,
             {{.name = "AdminAPIToken", .maxLength = 64},
              {.name = "ResourceId", .maxLength = Resources::kMaxIdBytes},
              {.name = "Type", .maxLength = 16},
              {.name = "Adjustment", .kind = Kind::Int}},
             [this](Call& call) -> Reply {
                 // An empty setting turns the grant off; a wrong token learns nothing of the right one.
                 if (_adminToken.empty() || !http::IsSameSecret(call.Text("AdminAPIToken"), _adminToken)) {
                     engine::log::Warning("An administrator grant for account {} was refused", call.accountId);
                     return Refuse(Code::AdminRefused, "Granting resources is not allowed on this server");
                 }
                 const std::string& resourceId = call.Text("ResourceId");
                 const auto type = ResourceTypeNamed(call.Text("Type"));
                 if (resourceId.empty() || !type || *type == ResourceType::Undefined)
                     return Refuse(Code::InvalidRequest, "A grant names a resource and its kind");
                 Database::Transaction transaction(_api.database());
                 if (!_resources.Adjust(call.accountId, resourceId, *type, call.Int("Adjustment")))
                     return Refuse(Code::InsufficientResources, "That would leave the resource below 0 or too large");
                 transaction.Commit();
                 return EmptyReply();
             });
}

}  // namespace kestrelfall::backend
