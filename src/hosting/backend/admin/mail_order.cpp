#include "hosting/backend/admin/mail_order.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <vector>

#include "engine/core/data_error.h"
#include "engine/storage/files.h"
#include "hosting/backend/backend.h"
#include "hosting/backend/mail/mailbox.h"
#include "hosting/backend/store/account_store.h"
#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

/// Refuses a name that is none of the game's resources, naming those of the type that the rule asked for.
void CheckKnown(const std::string& name, const std::string& wanted, const ResourceCatalog& resources) {
    if (resources.contains(name)) return;
    std::vector<std::string> sameType;
    for (const auto& [known, kind] : resources)
        if (kind == wanted) sameType.push_back(known);
    throw engine::DataError(
        sameType.empty()
            ? fmt::format("A reward names \"{}\", which is no resource of the game", name)
            : fmt::format("A reward names \"{}\", which is no resource of the game; its {} resources are {}", name,
                          wanted, fmt::join(sameType, ", ")));
}

/// Refuses a reward, at any depth of its rule, that names a resource of the wrong type or none of the game's, which a
/// player could never be given, or whose condition asks about a resource that nobody holds.
void CheckResources(const engine::Json& rule, const ResourceCatalog& resources) {
    if (!rule.isObject()) return;
    const engine::Json* id = rule.Find("ResourceId");
    if (id && id->isString()) {
        const engine::Json* type = rule.Find("Type");
        const std::string wanted = type && type->isString() ? type->AsString() : "";
        CheckKnown(id->AsString(), wanted, resources);
        const std::string& kind = resources.at(id->AsString());
        if (!wanted.empty() && wanted != kind)
            throw engine::DataError(
                fmt::format("A reward gives \"{}\" as a {}, but it is a {}", id->AsString(), wanted, kind));
    }
    // A condition compares what the player holds of its first term (and of its fifth, when it joins two).
    if (const engine::Json* condition = rule.Find("Condition"); condition && condition->isArray()) {
        const auto& terms = condition->items();
        for (const std::size_t held : {std::size_t(0), std::size_t(4)})
            if (held < terms.size() && terms[held].isString()) CheckKnown(terms[held].AsString(), "", resources);
    }
    for (const char* branch : {"True", "False"})
        if (const engine::Json* next = rule.Find(branch)) CheckResources(*next, resources);
}

}  // namespace

ResourceCatalog ShippedResources(const std::filesystem::path& resources) {
    const std::filesystem::path file = resources / "VorqSDK/PlayerResourcesGameDataMap.json";
    ResourceCatalog catalog;
    try {
        const engine::Json map = engine::Json::Parse(engine::storage::ReadFile(file));
        for (const engine::Json& entry : map["entries"].items())
            catalog.insert_or_assign(entry["resourceId"].AsString(), entry["resourceType"].AsString());
    } catch (const std::exception& fault) {
        throw engine::DataError(fmt::format("{}: {}", file.string(), fault.what()));
    }
    return catalog;
}

std::int64_t SendMail(const std::filesystem::path& dataFolder, const MailOrder& order,
                      const ResourceCatalog& resources) {
    if (order.rewards.isArray())
        for (const engine::Json& rule : order.rewards.items()) CheckResources(rule, resources);
    if (!std::filesystem::exists(Backend::DatabaseFile(dataFolder)))
        throw engine::DataError(dataFolder.string() + " holds no database of a host");
    Database database(Backend::DatabaseFile(dataFolder));
    MigrateAll(database);
    AccountStore store(database);
    if (order.to && !store.Exists(*order.to)) throw engine::DataError(fmt::format("There is no account {}", *order.to));
    const std::vector<std::int64_t> accounts = order.to ? std::vector<std::int64_t>{*order.to} : store.AllIds();
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const std::int64_t account : accounts)
        Mailbox::Send(database, account, order.title, order.message, order.rewards, now);
    return std::int64_t(accounts.size());
}

}  // namespace kestrelfall::backend
