/*
 * Wraps one SQLite connection and turns its error codes into `StoreFull` and `StoreFault`. Calls
 * made through `Execute` and `Query` take the same path: `Start` finds or prepares the statement
 * and binds the values, `Next` steps it, and `Finish` makes it ready for reuse. `Migrate` and
 * `Transaction` build on these to change tables and to group writes. `Checkpointer` runs a second
 * connection on its own thread, and shares only its `State` with the thread that owns it.
 */
#include "hosting/backend/store/database.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace kestrelfall::backend {

Database::Database(const std::filesystem::path& file) {
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not
    // use one `Database` at the same time.
    const int opened = sqlite3_open_v2(file.c_str(), &_connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails; it carries the message and
        // still has to be closed. The message is copied first, because closing frees it.
        const std::string reason = _connection ? sqlite3_errmsg(_connection) : sqlite3_errstr(opened);
        sqlite3_close(_connection);
        throw StoreFault(fmt::format("Cannot open the database {}: {}", file.string(), reason));
    }
    // It holds the players' addresses: only the operator may read it. The log and the shared memory that SQLite makes
    // next to it take the file's permissions; those of an older host are mended here too.
    if (file != ":memory:") {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ignored;
            std::filesystem::permissions(file.string() + suffix,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         ignored);
        }
    }
    // The operator's commands write to the same file while the host runs.
    sqlite3_busy_timeout(_connection, 5000);
    // With a write-ahead log, a killed process loses nothing committed; NORMAL leaves out only the syncs that guard
    // against a lost power supply.
    for (const char* setting :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON", "PRAGMA temp_store=MEMORY",
          // Enough pages for the tables of tens of thousands of players to stay in memory.
          "PRAGMA cache_size=-65536"}) {
        if (const int code = sqlite3_exec(_connection, setting, nullptr, nullptr, nullptr); code != SQLITE_OK)
            Fail(code, setting);
    }
    Execute("CREATE TABLE IF NOT EXISTS schema_versions (area TEXT PRIMARY KEY, version INTEGER NOT NULL)");
}

Database::~Database() {
    // Statements go before the connection: `sqlite3_close` refuses to close one that still has
    // unfinalized statements.
    for (const auto& [sql, statement] : _statements) sqlite3_finalize(statement);
    sqlite3_close(_connection);
}

// Steps have to be listed in rising order, as `current` is read once. At version 1, steps 1, 2 and
// 3 run as 2, then 3. SQLite does not nest transactions, so this cannot be called inside an open
// one.
void Database::Migrate(std::string_view area, std::span<const Migration> steps) {
    const std::int64_t current = QueryInt("SELECT version FROM schema_versions WHERE area = ?", {area}).value_or(0);
    for (const Migration& step : steps) {
        if (step.version <= current) continue;
        Transaction transaction(*this);
        char* error = nullptr;
        const std::string sql(step.sql);
        // `sqlite3_exec` runs all the statements of a step, where `Start` would prepare only the
        // first. It needs a terminated string, hence the copy.
        if (const int code = sqlite3_exec(_connection, sql.c_str(), nullptr, nullptr, &error); code != SQLITE_OK) {
            const std::string reason = error ? error : "";
            sqlite3_free(error);
            if (code == SQLITE_FULL) throw StoreFull();
            throw StoreFault(fmt::format("Step {} of the tables of {} failed: {}", step.version, area, reason));
        }
        // Recorded in the step's own transaction: a throw before the commit undoes the tables and
        // the version together, and the step is tried again next time.
        Execute(
            "INSERT INTO schema_versions (area, version) VALUES (?, ?) "
            "ON CONFLICT (area) DO UPDATE SET version = excluded.version",
            {area, std::int64_t(step.version)});
        transaction.Commit();
    }
}

sqlite3_stmt* Database::Start(std::string_view sql, std::initializer_list<Value> values) {
    // The SQL text is the key and its statement stays until the destructor, so values belong in
    // parameters, not in the text. A `Query` callback must not run the same text again, since both
    // would share one statement.
    auto found = _statements.find(std::string(sql));
    if (found == _statements.end()) {
        sqlite3_stmt* prepared = nullptr;
        const int code =
            sqlite3_prepare_v3(_connection, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        if (code != SQLITE_OK) Fail(code, sql);
        found = _statements.emplace(std::string(sql), prepared).first;
    }
    sqlite3_stmt* statement = found->second;
    int index = 0;
    for (const Value& value : values) {
        // SQLite numbers parameters from 1, so the index is raised before it is used.
        ++index;
        int code = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            code = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view need not outlive
            // this call.
            code = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            code = sqlite3_bind_null(statement, index);
        }
        if (code != SQLITE_OK) {
            sqlite3_reset(statement);
            Fail(code, sql);
        }
    }
    return statement;
}

bool Database::Next(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // `Fail` throws past the caller's own `Finish`, so the statement is reset here and can be used
    // again after the error.
    Finish(statement);
    Fail(code, sqlite3_sql(statement));
}

void Database::Finish(sqlite3_stmt* statement) {
    // An unreset statement would keep its read open and hold back checkpoints. Bindings survive a
    // reset, so they are cleared separately.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

int Database::Execute(std::string_view sql, std::initializer_list<Value> values) {
    sqlite3_stmt* statement = Start(sql, values);
    // Rows are stepped over and dropped, which lets settings that answer with a row run through
    // here too.
    while (Next(statement)) {
    }
    Finish(statement);
    // SQLite counts only INSERT, UPDATE and DELETE; after another kind of statement this is still
    // the count of an earlier one.
    return sqlite3_changes(_connection);
}

std::optional<std::int64_t> Database::QueryInt(std::string_view sql, std::initializer_list<Value> values) {
    std::optional<std::int64_t> result;
    Query(sql, values, [&](const Row& row) {
        // A NULL in the first column gives the same empty result as no row at all.
        if (!row.IsNull(0)) result = row.Int(0);
        return false;
    });
    return result;
}

std::optional<std::string> Database::QueryText(std::string_view sql, std::initializer_list<Value> values) {
    std::optional<std::string> result;
    Query(sql, values, [&](const Row& row) {
        if (!row.IsNull(0)) result = row.Text(0);
        return false;
    });
    return result;
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(_connection); }

bool Database::HaveOthersWritten() {
    const std::int64_t version = QueryInt("PRAGMA data_version").value_or(0);
    // SQLite changes this number for commits of other connections, not for this one's own. With 2
    // stored and 3 read the answer is true, and the next call, reading 3 again, answers false.
    return std::exchange(_othersVersion, version) != version;
}

void Database::LimitPages(std::int64_t pages) {
    Execute("PRAGMA page_size=4096");
    const std::string sql = fmt::format("PRAGMA max_page_count={}", pages);
    sqlite3_exec(_connection, sql.c_str(), nullptr, nullptr, nullptr);
}

// From here on the log keeps growing unless another connection checkpoints it.
void Database::LeaveCheckpointsToOthers() { Execute("PRAGMA wal_autocheckpoint=0"); }

struct Checkpointer::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool isEnding = false;
    std::thread thread;
};

Checkpointer::Checkpointer(std::filesystem::path file) : _state(std::make_unique<State>()) {
    // The thread holds a plain pointer to the state, which stays valid because the destructor
    // joins before `_state` is released.
    _state->thread = std::thread([state = _state.get(), file = std::move(file)] {
        Database database(file);
        std::unique_lock lock(state->mutex);
        while (!state->wake.wait_for(lock, std::chrono::seconds(1), [state] { return state->isEnding; })) {
            // Unlocked during the copy so that the destructor can set the flag meanwhile; the next
            // wait tests the flag before it sleeps, so a wake-up sent during the copy is not lost.
            lock.unlock();
            sqlite3_wal_checkpoint_v2(database._connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    });
}

Checkpointer::~Checkpointer() {
    {
        const std::lock_guard lock(_state->mutex);
        _state->isEnding = true;
    }
    _state->wake.notify_all();
    _state->thread.join();
}

void Database::Fail(int code, std::string_view doing) const {
    // Extended codes keep the primary one in their low byte: 266, a failed read, gives 10, the
    // general I/O error.
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL) throw StoreFull();
    throw StoreFault(fmt::format("{} ({})", sqlite3_errmsg(_connection), doing.substr(0, 80)));
}

std::int64_t Database::Row::Int(int column) const { return sqlite3_column_int64(_statement, column); }

std::string Database::Row::Text(int column) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // size in bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text ? std::string(text, sqlite3_column_bytes(_statement, column)) : std::string();
}

bool Database::Row::IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

// IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and not
// halfway through the writes.
Database::Transaction::Transaction(Database& database) : _database(database) { _database.Execute("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
    // The result is ignored: a destructor should not throw, and SQLite may already have rolled
    // back by itself after an error.
    if (_isOpen) sqlite3_exec(_database._connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
    _database.Execute("COMMIT");
    // Cleared only after COMMIT has succeeded; if it throws, the destructor still rolls back.
    _isOpen = false;
}

}  // namespace kestrelfall::backend
