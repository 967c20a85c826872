#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/store/mail_store.h"

namespace kestrelfall::backend {

class Database;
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

    Mailbox(ClientApi& api, Resources& resources, Progression& progression);
    void AddRoutes();

    /// Puts a mail into the box of an account, with a "NewMail" notification, in one transaction; the oldest mails
    /// beyond the bound make room. `rewards` is null or an array of rules. Answers the mail's id. Throws `DataError`
    /// for a mail that breaks the bounds.
    static std::int64_t Send(Database& database, std::int64_t accountId, std::string_view title,
                             std::string_view message, const engine::Json& rewards, std::int64_t now);

private:
    Reply List(Call& call);
    Reply Read(Call& call);
    Reply Claim(Call& call);
    Reply Delete(Call& call);
    /// Gives the account what each rule of the mail comes to; false when one of them cannot be given.
    bool GiveRewards(const Call& call, const std::string& rewards);

    ClientApi& _api;
    MailStore _store;
    Resources& _resources;
    Progression& _progression;
};

}  // namespace kestrelfall::backend
