/*
 * Puts together the game's backend on one SQLite database and passes requests and timed work into
 * it. One structure owns every service; its constructor prepares the tables, registers the routes
 * and links services through callbacks. A request passes the address limiter, then a check for
 * writes by other processes, then the router, and afterwards held polls are looked at again.
 * Requests and ticks share one mutex, so the services run one call at a time.
 */
#include "hosting/backend/backend.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "hosting/backend/accounts/accounts.h"
#include "hosting/backend/accounts/outbox.h"
#include "hosting/backend/client_api/client_api.h"
#include "hosting/backend/client_api/held_polls.h"
#include "hosting/backend/client_api/notifications.h"
#include "hosting/backend/client_api/rate_limiter.h"
#include "hosting/backend/client_api/sessions.h"
#include "hosting/backend/client_api/tickets.h"
#include "hosting/backend/economy/economy.h"
#include "hosting/backend/economy/progression.h"
#include "hosting/backend/economy/resources.h"
#include "hosting/backend/economy/store_receipts.h"
#include "hosting/backend/friends/friends.h"
#include "hosting/backend/http/envelope.h"
#include "hosting/backend/http/router.h"
#include "hosting/backend/lobby/esport_lobbies.h"
#include "hosting/backend/lobby/party_lobbies.h"
#include "hosting/backend/mail/mailbox.h"
#include "hosting/backend/platform/platform_services.h"
#include "hosting/backend/store/account_store.h"
#include "hosting/backend/store/database.h"
#include "hosting/backend/store/friend_store.h"
#include "hosting/backend/store/mail_store.h"
#include "hosting/backend/store/notification_store.h"
#include "hosting/backend/store/progression_store.h"
#include "hosting/backend/store/resource_store.h"
#include "hosting/backend/store/room_store.h"
#include "hosting/backend/store/ticket_store.h"

namespace kestrelfall::backend {
namespace {

// An empty function selects the system clock, in whole seconds since 1970; a given one is used as
// it is.
std::function<std::int64_t()> ClockOr(std::function<std::int64_t()> given) {
    if (given) return given;
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

}  // namespace

// The operator's mail command runs this as well as the host, so whichever opens the database first
// brings the tables up to date. A new store with tables needs its line here.
void MigrateAll(Database& database) {
    TicketStore::Migrate(database);
    NotificationStore::Migrate(database);
    AccountStore::Migrate(database);
    ResourceStore::Migrate(database);
    ProgressionStore::Migrate(database);
    FriendStore::Migrate(database);
    MailStore::Migrate(database);
    RoomStore::Migrate(database);
}

std::filesystem::path Backend::DatabaseFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "backend.sqlite";
}

// Members are constructed in the order of their declaration and many hold references to earlier
// ones, so moving a declaration can hand a service something not yet built. All but the
// checkpointer's content are built before the constructor's body runs, so no member's constructor
// may count on `MigrateAll` having run there.
struct Backend::Parts {
    explicit Parts(BackendOptions givenOptions)
        : options(std::move(givenOptions)),
          now(ClockOr(options.now)),
          database([&] {
              // The folder has to exist before the database file in it can be opened, hence the
              // work inside the initializer.
              std::filesystem::create_directories(options.dataFolder);
              return DatabaseFile(options.dataFolder);
          }()),
          outbox(options.dataFolder / "outbox") {
        // Set before the migration, so that the tables it creates fall under the bound too.
        if (options.maxPages > 0) database.LimitPages(options.maxPages);
        MigrateAll(database);
        // Needs the migrated tables, and comes before any route can lead a request to them.
        progression.BringOverTotals(database);
        // This connection gives up checkpointing just before the checkpointer is started on the
        // same file.
        database.LeaveCheckpointsToOthers();
        checkpointer.emplace(DatabaseFile(options.dataFolder));
        accounts.AddRoutes();
        sessions.AddRoutes();
        economy.AddRoutes();
        friends.AddRoutes();
        mailbox.AddRoutes();
        lobbies.AddRoutes();
        esports.AddRoutes();
        // The parameter `now` is the time passed by the caller and hides the clock member of the
        // same name.
        accounts.onCreated = [this](std::int64_t accountId, std::int64_t now) {
            // The list was weighed against an empty account when it was loaded; only a timed rule can fail here.
            if (!economy.Grant(accountId, options.startingResources, now))
                engine::log::Error("Account {} was not given all that a new account starts with", accountId);
        };
        // One ping serves two areas: the account's last poll is noted first, then the esport
        // lobbies hear of the player.
        sessions.onPing = [this](std::int64_t accountId, std::int64_t now) {
            accounts.NotePoll(accountId, now);
            esports.OnPlayerPing(accountId, now);
        };
        accounts.describeActiveMatch = [this](std::int64_t accountId, engine::Json& reply) {
            lobbies.DescribeActiveMatch(accountId, reply);
            esports.DescribeActiveMatch(accountId, reply);
        };
        sessions.holdEmptyPoll = [this](std::int64_t accountId,
                                        std::int64_t acknowledged) -> std::optional<http::Response> {
            // Without a hold time, or when the party lobbies expect no news for this account, no
            // response is handed back and the poll is not held.
            if (options.pollHold.count() <= 0 || !lobbies.IsExpectingNews(accountId)) return std::nullopt;
            return heldPolls.Hold(accountId, acknowledged, std::chrono::steady_clock::now());
        };
        services.AddRoutes();
    }

    /// The operator's commands write to the database from another process: what is kept in memory is read anew.
    void NoticeOtherWriters() {
        const auto checked = std::chrono::steady_clock::now();
        // Looks at the database at most once a second: after a check at 10.0 s, a request at 10.9
        // s skips it and one at 11.0 s does it. Another process's write may therefore go unnoticed
        // for up to a second, or longer when no request comes.
        if (checked - lastCheck < std::chrono::seconds(1)) return;
        lastCheck = checked;
        if (database.HaveOthersWritten()) notifications.Forget();
    }

    // Stays first, because the clock, the database and most services below are built from it.
    BackendOptions options;
    std::function<std::int64_t()> now;
    Database database;
    // Optional so that it can start in the constructor's body, after the migration. Being declared
    // after the database, it is destroyed before it.
    std::optional<Checkpointer> checkpointer;
    Outbox outbox;
    http::Router router;
    Tickets tickets{database, now};
    Notifications notifications{database};
    Resources resources{database, notifications};
    ClientApi api{router, database, tickets, now,
                  options.requestLimits.WithSessionlessShareOf(options.addressRate, options.addressBurst)};
    Accounts accounts{api, notifications, resources, outbox, options.loadout};
    Sessions sessions{api, notifications};
    StoreReceipts receipts{options.dataFolder / "keys" / "store_signing.key"};
    Progression progression{resources, engine::Json::Parse(options.configuration)};
    Economy economy{api, resources, progression, receipts, options.adminToken, options.configuration};
    Friends friends{api, accounts, notifications};
    Mailbox mailbox{api, resources, progression};
    PartyLobbies lobbies{api, accounts, notifications, resources, progression, options.matchRules, options.matchmaking};
    EsportLobbies esports{api, accounts, notifications, lobbies, options.marshals, options.esportMatchWait};
    PlatformServices services{api, options.dataFolder};
    HeldPolls heldPolls{notifications, options.pollHold};
    RateLimiter addresses{options.addressRate, options.addressBurst};
    std::chrono::steady_clock::time_point lastCheck;
    // Guards everything above; `Handle` and `Tick` take it for their whole run, so code called
    // from them must not call either again.
    std::mutex turn;
};

Backend::Backend(BackendOptions options) : _parts(std::make_unique<Parts>(std::move(options))) {}
Backend::~Backend() = default;

// Takes no lock, as the folder does not change after construction.
const std::filesystem::path& Backend::outboxFolder() const { return _parts->outbox.folder(); }

http::Response Backend::Handle(const http::Request& request) {
    const std::lock_guard lock(_parts->turn);
    // Tested before the database and the router are touched, so a refused request costs little.
    // The early return also passes over the held polls, which the next tick looks at.
    if (!_parts->addresses.TryTake(request.peer, RateLimiter::Clock::now()))
        return Refuse(Code::TooManyRequests, "Too many requests from this address; try again in a moment").ToResponse();
    // Comes before the router, so that this very request no longer sees notifications from the
    // outdated memory.
    _parts->NoticeOtherWriters();
    http::Response response = _parts->router(request);
    // The request may have brought the news that another player's held poll is waiting for.
    _parts->heldPolls.Answer(std::chrono::steady_clock::now());
    return response;
}

void Backend::Tick() {
    const std::lock_guard lock(_parts->turn);
    // The lobbies go first, so that what they bring about can reach held polls in the same tick.
    _parts->lobbies.Tick();
    _parts->heldPolls.Answer(std::chrono::steady_clock::now());
}

}  // namespace kestrelfall::backend
