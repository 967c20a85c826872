#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// The table of what each player owns and counts: a quantity of each resource id, with the number of its type.
class ResourceStore {
public:
    struct Held {
        std::string resourceId;
        std::int64_t quantity = 0;
    };

    explicit ResourceStore(Database& database) : _database(database) {}
    /// Brings the table up to date.
    static void Migrate(Database& database);

    /// 0 for a resource that the account has never had.
    std::int64_t Quantity(std::int64_t accountId, std::string_view resourceId);
    /// The account's resources of one type, by id.
    std::vector<Held> OfType(std::int64_t accountId, std::int64_t type);
    /// Keeps the quantity and the type of the account's resource, whatever they were.
    void Set(std::int64_t accountId, std::string_view resourceId, std::int64_t type, std::int64_t quantity);

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
