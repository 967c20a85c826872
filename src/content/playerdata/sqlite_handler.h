#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/storage/files.h"

struct sqlite3;

namespace kestrelfall {

/// One connection to a database in the data folder. Failures throw `std::runtime_error`.
class SQLiteMethod {
public:
    /// The tag of the field that identifies a record's row.
    static constexpr std::string_view kPrimaryKey = "primaryKey";

    /// The folder of the databases: the player's data folder at the time the connection's owner was made.
    std::filesystem::path filepath = engine::storage::DataFolder();

    /// Creates it when it is missing.
    void OpenDatabase(std::string_view databaseName);
    void CloseDatabase() { _dbConnection.reset(); }
    bool IsOpen() const { return _dbConnection != nullptr; }

    /// Inserts a record of numbers and texts, or replaces the row with its key. The table is named after its type.
    void InsertToDatabase(engine::Value record);

private:
    struct Close {
        void operator()(sqlite3* connection) const;
    };

    std::unique_ptr<sqlite3, Close> _dbConnection;
};

/// Writes records to databases: one job after the other, one step a frame. A job that fails is logged and dropped.
class SQLiteHandler : public engine::Component {
public:
    template <class T>
    void StartDatabaseProcess(std::string databaseName, T content) {
        Enqueue({std::move(databaseName), {&engine::TypeOf<T>(), std::make_shared<T>(std::move(content))}});
    }

    bool isProcess() const { return _worker.isRunning(); }

private:
    struct Job {
        std::string databaseName;
        engine::Box content;
    };

    void Enqueue(Job job);
    engine::Routine Work();
    engine::Routine Write(Job job);

    SQLiteMethod _method;
    std::deque<Job> _databaseProcesses;
    engine::RoutineHandle _worker;
};

}  // namespace kestrelfall
