#include "hosting/backend/store/progression_store.h"

#include "hosting/backend/store/database.h"

namespace kestrelfall::backend {
namespace {

/// Until this step the host counted experience as a running total; the step keeps those totals aside, and the host
/// brings them over to the curve of the configuration that it starts with, then drops them.
constexpr Migration kSteps[] = {
    {1,
     "CREATE TABLE experience_totals (account_id INTEGER PRIMARY KEY, total INTEGER NOT NULL);"
     "INSERT INTO experience_totals (account_id, total) "
     "SELECT account_id, quantity FROM resources WHERE resource_id = 'PlayerExp';"},
};

}  // namespace

void ProgressionStore::Migrate(Database& database) { database.Migrate("progression", kSteps); }

bool ProgressionStore::HoldsTotals() {
    return _database.QueryInt("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'experience_totals'")
        .has_value();
}

std::vector<ProgressionStore::ExperienceTotal> ProgressionStore::Totals() {
    std::vector<ExperienceTotal> totals;
    _database.Query("SELECT account_id, total FROM experience_totals", {},
                    [&](const Database::Row& row) { totals.push_back({row.Int(0), row.Int(1)}); });
    return totals;
}

void ProgressionStore::DropTotals() { _database.Execute("DROP TABLE experience_totals"); }

}  // namespace kestrelfall::backend
