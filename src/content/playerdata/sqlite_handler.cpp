/*
 * Writes registered records into SQLite, building the table and the insert from the fields of the
 * record's type. `Enqueue` starts `Work` when none is running, `Work` takes the jobs in order, and
 * `Write` closes the previous connection, opens the one it needs and inserts, with a frame between
 * the steps. `Check` turns SQLite's error codes into exceptions, which `Work` catches, so that one
 * failed job does not stop the queue.
 */
#include "content/playerdata/sqlite_handler.h"

#include <sqlite3.h>
#include <stdexcept>
#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace kestrelfall {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

void Check(sqlite3* connection, int status) {
    // SQLite's message describes the latest failure on the connection, so the check has to follow
    // the call directly.
    if (status != SQLITE_OK && status != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(connection));
}

std::string_view ColumnType(const engine::Type& type) {
    switch (type.kind) {
        case engine::Kind::Bool:
        case engine::Kind::Integer:
        case engine::Kind::Enum: return "INTEGER";
        case engine::Kind::Float:
        case engine::Kind::Double: return "REAL";
        case engine::Kind::String: return "TEXT";
        // Reached while the statements are still being composed, so an unsuitable field fails the
        // record before any SQL runs.
        default: throw std::runtime_error(fmt::format("a {} does not fit a column", type.name));
    }
}

int Bind(sqlite3_stmt* statement, int index, engine::Value value) {
    switch (value.type->kind) {
        case engine::Kind::Float: return sqlite3_bind_double(statement, index, value.As<float>());
        case engine::Kind::Double: return sqlite3_bind_double(statement, index, value.As<double>());
        case engine::Kind::String: {
            const auto& text = value.As<std::string>();
            // `SQLITE_STATIC` makes no copy: the text has to stay alive and unchanged until
            // `Execute` has finished with the statement.
            return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        default: return sqlite3_bind_int64(statement, index, value.type->getInteger(value.data));
    }
}

void Execute(sqlite3* connection, const std::string& sql, std::span<const engine::Value> parameters = {}) {
    sqlite3_stmt* prepared = nullptr;
    Check(connection, sqlite3_prepare_v2(connection, sql.c_str(), -1, &prepared, nullptr));
    const Statement statement(prepared, sqlite3_finalize);
    // SQLite numbers parameters from 1, hence the increment before the call.
    for (int index = 0; const engine::Value& value : parameters) Check(connection, Bind(prepared, ++index, value));
    Check(connection, sqlite3_step(prepared));
}

}  // namespace

void SQLiteMethod::Close::operator()(sqlite3* connection) const { sqlite3_close(connection); }

void SQLiteMethod::OpenDatabase(std::string_view databaseName) {
    std::filesystem::create_directories(filepath);
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2((filepath / databaseName).c_str(), &opened,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Close> connection(opened);  // Even a failed open leaves one to close.
    Check(opened, status);
    _dbConnection = std::move(connection);
}

void SQLiteMethod::InsertToDatabase(engine::Value record) {
    if (!IsOpen()) throw std::runtime_error("no database is open");

    // Only names from the code go into the statements; the values are bound.
    std::string definitions;
    std::string columns;
    std::string placeholders;
    std::vector<engine::Value> values;
    record.type->ForEachField([&](const engine::Field& field) {
        // `values` is empty only for the first field, so it must grow after the comma has been
        // chosen.
        const char* comma = values.empty() ? "" : ", ";
        definitions += fmt::format(R"({}"{}" {}{})", comma, field.name, ColumnType(*field.type),
                                   field.HasTag(kPrimaryKey) ? " PRIMARY KEY" : "");
        columns += fmt::format(R"({}"{}")", comma, field.name);
        placeholders += fmt::format("{}?", comma);
        values.push_back(field.In(record));
    });

    const std::string& table = record.type->name;
    // `InGameSettingData` gives the columns "id" INTEGER PRIMARY KEY, "volume" REAL and "graphic"
    // INTEGER, and an insert with (?, ?, ?). A table that exists already keeps its columns, so a
    // field added to a type later has to be added there as well.
    Execute(_dbConnection.get(), fmt::format(R"(CREATE TABLE IF NOT EXISTS "{}" ({}))", table, definitions));
    Execute(_dbConnection.get(),
            fmt::format(R"(INSERT OR REPLACE INTO "{}" ({}) VALUES ({}))", table, columns, placeholders), values);
}

ENGINE_TYPE(SQLiteHandler, engine::Component) {}

void SQLiteHandler::Enqueue(Job job) {
    _databaseProcesses.push_back(std::move(job));
    if (!isProcess()) _worker = Start(Work());
}

engine::Routine SQLiteHandler::Work() {
    // A job leaves the queue after its write, whether that worked or failed. Jobs queued meanwhile
    // go to the back, and this same loop reaches them.
    for (; !_databaseProcesses.empty(); _databaseProcesses.pop_front()) {
        try {
            co_await Write(_databaseProcesses.front());
        } catch (const std::runtime_error& error) {
            engine::log::Error("Database Error : {}", error.what());
        }
    }
}

// Takes the job by value, so that it lives in the coroutine across the frames between the steps.
engine::Routine SQLiteHandler::Write(Job job) {
    _method.CloseDatabase();
    co_await engine::NextFrame();
    _method.OpenDatabase(job.databaseName);
    co_await engine::NextFrame();
    _method.InsertToDatabase(job.content.value());
    co_await engine::NextFrame();
}

}  // namespace kestrelfall
