#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.h"

namespace kestrelfall::backend {

class ClientApi;
class Database;
class Notifications;
class Progression;
class Resources;

/// Each player's mailbox: mails from the operator with a title, a message and optional rewards, which a claim grants
/// once, as "ResourceUpdate"s, in the same transaction that marks the mail claimed. Each rule sees what the ones before
/// it gave; a character, skin, pose or gear that the player holds already is not given again.
class Mailbox {
public:
    static constexpr std::int64_t kMaxMails = 200;
    static constexpr std::size_t kMaxTitleBytes = 200;
    static constexpr std::size_t kMaxMessageBytes = 4000;
    static constexpr std::size_t kMaxRewards = 20;

    Mailbox(ClientApi& api, Notifications& notifications, Resources& resources, Progression& progression)
        : _api(api), _notifications(notifications), _resources(resources), _progression(progression) {}
    static void Migrate(Database& database);
    void AddRoutes();

    /// Puts a mail into the box of an account, with a "NewMail" notification, in one transaction; the oldest mails
    /// beyond the bound make room. `rewards` is null or an array of rules. Answers the mail's id. Throws `DataError`
    /// for a mail that breaks the bounds.
    static std::int64_t Send(Database& database, std::int64_t accountId, std::string_view title,
                             std::string_view message, const engine::Json& rewards, std::int64_t now);

private:
    ClientApi& _api;
    Notifications& _notifications;
    Resources& _resources;
    Progression& _progression;
};

}  // namespace kestrelfall::backend
