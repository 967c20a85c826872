#include "hosting/backend/admin/mail_order.h"

#include <fmt/core.h>

#include <chrono>
#include <vector>

#include "engine/core/data_error.h"
#include "hosting/backend/backend.h"
#include "hosting/backend/mail/mailbox.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {

std::int64_t SendMail(const std::filesystem::path& dataFolder, const MailOrder& order) {
    if (!std::filesystem::exists(Backend::DatabaseFile(dataFolder)))
        throw engine::DataError(dataFolder.string() + " holds no database of a host");
    Database database(Backend::DatabaseFile(dataFolder));
    MigrateAll(database);
    std::vector<std::int64_t> accounts;
    if (order.to) {
        if (!database.QueryInt("SELECT 1 FROM accounts WHERE id = ?", {*order.to}))
            throw engine::DataError(fmt::format("There is no account {}", *order.to));
        accounts.push_back(*order.to);
    } else {
        database.Query("SELECT id FROM accounts ORDER BY id", {},
                       [&](const Database::Row& row) { accounts.push_back(row.Int(0)); });
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const std::int64_t account : accounts)
        Mailbox::Send(database, account, order.title, order.message, order.rewards, now);
    return std::int64_t(accounts.size());
}

}  // namespace kestrelfall::backend
