#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrelfall::backend {

/// The disk is full, or the database has reached its size limit: nothing of the write was kept.
class StoreFull : public std::runtime_error {
public:
    StoreFull() : std::runtime_error("The host's storage is full") {}
};

/// Any other failure of the database.
class StoreFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One step of an area's tables; the steps of an area run once each, in order of version.
struct Migration {
    int version;
    std::string_view sql;
};

/// The host's database: one file in its data folder, which survives a killed process with every write that was
/// committed. Statements are prepared once and take their values only as bound parameters. This is the one place that
/// knows which database it is.
class Database {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

    /// A row of the last `Query`, read by column index.
    class Row {
    public:
        std::int64_t Int(int column) const;
        std::string Text(int column) const;
        bool IsNull(int column) const;

    private:
        friend class Database;
        explicit Row(sqlite3_stmt* statement) : _statement(statement) {}
        sqlite3_stmt* _statement;
    };

    /// `file` may be ":memory:". Throws `StoreFault` when it cannot be opened.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Brings the tables of `area` up to its last step, each step in its own transaction.
    void Migrate(std::string_view area, std::span<const Migration> steps);

    /// Runs a statement that returns no rows, and answers the number of rows that it changed.
    int Execute(std::string_view sql, std::initializer_list<Value> values = {});
    /// Runs a query and calls `each` for every row, until it returns false.
    template <class Each>
    void Query(std::string_view sql, std::initializer_list<Value> values, Each&& each) {
        sqlite3_stmt* statement = Start(sql, values);
        while (Next(statement)) {
            if constexpr (std::is_void_v<decltype(each(Row(statement)))>) {
                each(Row(statement));
            } else if (!each(Row(statement))) {
                break;
            }
        }
        Finish(statement);
    }
    /// The first column of the first row, if there is one.
    std::optional<std::int64_t> QueryInt(std::string_view sql, std::initializer_list<Value> values = {});
    std::optional<std::string> QueryText(std::string_view sql, std::initializer_list<Value> values = {});

    /// The row id of the last insert.
    std::int64_t lastInsertId() const;

    /// Whether another connection has committed to the file since this one last asked; true when first asked.
    bool HaveOthersWritten();

    /// Stops this connection from copying the log into the database at its commits; `Checkpointer` does it instead.
    void LeaveCheckpointsToOthers();

    /// For tests of a full disk: the database refuses to grow beyond this many pages of 4 KiB.
    void LimitPages(std::int64_t pages);

    /// A write of several statements that is kept whole or not at all. Commits when told, rolls back otherwise.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        void Commit();

    private:
        Database& _database;
        bool _isOpen = true;
    };

private:
    friend class Checkpointer;
    sqlite3_stmt* Start(std::string_view sql, std::initializer_list<Value> values);
    bool Next(sqlite3_stmt* statement);
    void Finish(sqlite3_stmt* statement);
    [[noreturn]] void Fail(int code, std::string_view doing) const;

    sqlite3* _connection = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    std::int64_t _othersVersion = 0;  ///< What the file's version of others' writes was when last asked.
};

/// Copies the write-ahead log into the database once a second, on a thread and a connection of its own, so that the
/// syncs of a checkpoint never hold up a request. It never waits for readers or writers: what it cannot copy now, it
/// copies next time.
class Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path file);
    ~Checkpointer();

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace kestrelfall::backend
