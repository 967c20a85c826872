/*
 * Keeps a desired status apart from the confirmed one and moves the second to the first as the
 * agent replies. Failed reports are sent again from the stored status or error. `Initialize` must
 * come first, since the reports go through the agent it stores.
 */
#include "netmatch/server/headless_state_handler.h"

#include "engine/core/log.h"
#include "engine/net/network.h"
#include "netmatch/server/headless_api_call.h"

namespace kestrelfall {
namespace {

bool IsFinal(HeadlessStatus status) { return status == HeadlessStatus::Error || status == HeadlessStatus::Finished; }

}  // namespace

void HeadlessStateHandler::Initialize(HeadlessAPICall& agent) {
    _agent = agent;
    agent.OnSuccessUpdateStatus.Add(this, &HeadlessStateHandler::OnStatusConfirmed);
    agent.OnFailUpdateStatus.Add(this, &HeadlessStateHandler::ReportStatus);
    agent.OnSuccessSetError.Add(this, [this] { Confirm(HeadlessStatus::Error); });
    agent.OnFailSetError.Add(this, &HeadlessStateHandler::ReportError);
    agent.OnSuccessRequestExit.Add(this, &HeadlessStateHandler::OnExitConfirmed);
    agent.OnFailRequestExit.Add(this, &HeadlessStateHandler::RequestExit);
}

bool HeadlessStateHandler::TrySetDesiredStatus(HeadlessStatus newStatus) {
    // Once `Error` or `Finished` is desired nothing replaces it, so an error after `Finished` is
    // neither cached nor sent.
    if (_hasRequestedExit || IsFinal(_desiredStatus)) return false;
    _desiredStatus = newStatus;
    engine::log::Info("Headless desired status changed to {}", engine::EnumName(newStatus));
    return true;
}

void HeadlessStateHandler::ChangeStatus(HeadlessStatus newStatus) {
    if (!TrySetDesiredStatus(newStatus)) return;
    // Set before the report, because an esport `Startup` is confirmed inside it; set afterwards,
    // the flag would stay true with no request out.
    _isRequestingStatusUpdate = true;
    ReportStatus();
}

bool HeadlessStateHandler::SetError(const std::string& error, std::optional<std::vector<std::string>> present) {
    if (!TrySetDesiredStatus(HeadlessStatus::Error)) return false;
    _cachedError = error;
    _cachedPresent = std::move(present);
    ReportError();
    return true;
}

void HeadlessStateHandler::ReportStatus() const { _agent->UpdateStatus(_desiredStatus); }

void HeadlessStateHandler::ReportError() const { _agent->SetError(_cachedError, _cachedPresent); }

// The reply does not say which status it answers, so the desired one is taken as confirmed.
// Callers must therefore wait for the flag to clear before asking for the next.
void HeadlessStateHandler::OnStatusConfirmed() {
    _isRequestingStatusUpdate = false;
    Confirm(_desiredStatus);
}

void HeadlessStateHandler::Confirm(HeadlessStatus status) {
    // The new status is stored before the event is raised, so listeners already read it as
    // current; a repeated confirmation raises nothing.
    if (std::exchange(_currentStatus, status) != status) {
        CurrentStatusChangedEvent.Raise(status);
        engine::log::Info("Headless current status changed to {}", engine::EnumName(status));
    }
    // Asks once from here; a failed exit request is repeated through `RequestExit` itself.
    if (IsFinal(_currentStatus) && !_hasRequestedExit) RequestExit();
}

void HeadlessStateHandler::RequestExit() {
    _hasRequestedExit = true;
    _agent->SendExitRequest();
}

void HeadlessStateHandler::OnExitConfirmed() {
    engine::log::Info("Request exit success. Ready to shutdown.");
    _agent->StopPing();
    engine::network().Shutdown();
}

}  // namespace kestrelfall
