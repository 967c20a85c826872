#pragma once

#include <cstdint>
#include <vector>

namespace kestrelfall::backend {

class Database;

/// What progression keeps beside the resources: the experience that an older host stored as a running total, set
/// aside until it is brought over to the levels.
class ProgressionStore {
public:
    struct ExperienceTotal {
        std::int64_t accountId;
        std::int64_t total;
    };

    explicit ProgressionStore(Database& database) : _database(database) {}
    /// Brings the tables up to date; the first step sets the running totals aside, so it follows the resources'.
    static void Migrate(Database& database);

    /// Whether totals are set aside that are not yet brought over.
    bool HoldsTotals();
    std::vector<ExperienceTotal> Totals();
    /// Drops the totals once they are brought over; the step that set them aside does not run again.
    void DropTotals();

private:
    Database& _database;
};

}  // namespace kestrelfall::backend
