#include "backend/transactions/server_transactions.h"

#include "backend/sdk/vorq_server_notification.h"

namespace kestrelfall {

void ServerTransaction_GetConfig::InvokeServerFunction() { Config::GetConfig(SuccessCallback(), FailureCallback()); }

void ServerTransaction_GetResourcesByType::InvokeServerFunction() {
    PlayerResources::GetResourceByType(resourceType, SuccessCallback(), FailureCallback());
}

void ServerTransaction_GetResourcesByType::ProcessResponse(const GetResourceResponse& reply) {
    ServerTransaction::ProcessResponse(reply);
    resources = reply.Resources;
}

void ServerTransaction_AddResource::InvokeServerFunction() {
    Admin::AddResource(resourceId, resourceType, adjustment, SuccessCallback(), FailureCallback());
}

void ServerTransaction_AddResource::ProcessResponse(const VorqResponse& reply) {
    ServerTransaction::ProcessResponse(reply);
    // The change comes back as a notification: ask for it now rather than at the next poll.
    VorqServerNotification::ScheduleInstantPingOnNextUpdate();
}

engine::Routine ServerTransaction_GetAllResourcesByType::Execute() {
    return Load(std::static_pointer_cast<ServerTransaction_GetAllResourcesByType>(shared_from_this()));
}

engine::Routine ServerTransaction_GetAllResourcesByType::Load(
    std::shared_ptr<ServerTransaction_GetAllResourcesByType> self) {
    for (const auto& [name, type] : engine::kEnumMembers<PlayerResourceType>) {
        if (type == PlayerResourceType::Undefined) continue;
        if (self->state() != State::Processing) co_return;
        self->_current = std::make_shared<ServerTransaction_GetResourcesByType>(type);
        const auto child = self->_current;
        co_await child->StartExecute();
        self->_current.reset();
        if (child->state() == State::Failed) {
            if (self->state() == State::Processing) {
                self->setState(State::Failed);
                self->_error = child->error();
            }
            co_return;
        }
        if (child->state() == State::Successful) {
            self->allResources.insert(self->allResources.end(), child->resources.begin(), child->resources.end());
        }
    }
    if (self->state() == State::Processing) self->setState(State::Successful);
}

void ServerTransaction_GetAllResourcesByType::Cancel() {
    Transaction::Cancel();
    if (const auto child = std::exchange(_current, nullptr)) child->Cancel();
}

}  // namespace kestrelfall
