#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"

namespace kestrelfall {

struct RewardEntry;

/// All that the match rules know of the backend client, which comes after them, implements this and installs it.
class MatchBackend : public engine::Tracked {
public:
    /// Null without a backend. It serves until it is gone or another is installed.
    static MatchBackend* current();
    static void Install(MatchBackend& backend);

    /// Raised for each reply to the notification poll, before that reply's notifications.
    engine::Event<> NotificationReceivedEvent;
    /// The resource's id, and by how much it changed.
    engine::Event<const std::string&, int> ResourceUpdatedEvent;

    virtual bool IsInEsportLobby() const = 0;
    /// Does the resource map have an entry for this id?
    virtual bool IsKnownResource(const std::string& resourceId) const = 0;
    /// Null when that change is no reward.
    virtual std::shared_ptr<RewardEntry> ConvertToReward(const std::string& resourceId, int adjustment) const = 0;
};

}  // namespace kestrelfall
