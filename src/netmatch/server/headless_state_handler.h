#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "netmatch/server/agent_records.h"

namespace kestrelfall {

class HeadlessAPICall;

/// The server's status as the room agent knows it. A status is current only once the agent has confirmed it, and a
/// report is repeated until then. After a final status it asks to exit, and then stops the pings and the network.
class HeadlessStateHandler : public engine::Tracked {
public:
    engine::Event<HeadlessStatus> CurrentStatusChangedEvent;

    void Initialize(HeadlessAPICall& agent);

    HeadlessStatus currentStatus() const { return _currentStatus; }
    HeadlessStatus desiredStatus() const { return _desiredStatus; }
    bool isRequestingStatusUpdate() const { return _isRequestingStatusUpdate; }

    /// These three are refused once a final status is desired.
    bool TrySetDesiredStatus(HeadlessStatus newStatus);
    void ChangeStatus(HeadlessStatus newStatus);
    bool SetError(const std::string& error, std::optional<std::vector<std::string>> present = {});

    void RequestExit();

private:
    void ReportStatus() const;
    void ReportError() const;
    void OnStatusConfirmed();
    void Confirm(HeadlessStatus status);
    void OnExitConfirmed();

    engine::Ref<HeadlessAPICall> _agent;
    HeadlessStatus _currentStatus = HeadlessStatus::Undefined;
    HeadlessStatus _desiredStatus = HeadlessStatus::Undefined;
    bool _isRequestingStatusUpdate = false;
    bool _hasRequestedExit = false;
    std::string _cachedError;
    std::optional<std::vector<std::string>> _cachedPresent;
};

}  // namespace kestrelfall
