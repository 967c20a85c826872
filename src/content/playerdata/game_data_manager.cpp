#include "content/playerdata/game_data_manager.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "framework/services/data_serializer.h"

namespace kestrelfall {

namespace {

namespace fs = std::filesystem;

struct State {
    engine::Event<> SavedEvent;
    engine::Event<> DeletedEvent;
    std::shared_ptr<GameData> gameData;
    bool isFileOffLimits = false;  ///< It may hold the only copy of the player's progress.
};

engine::Global<State> state;

fs::path GameDataFilePath() { return engine::storage::DataFolder() / GameDataManager::RelativeGameDataFilePath; }

void MakeLive(std::shared_ptr<GameData> data) {
    // Whoever caused this may be a handler of the old data's events: it stays for the rest of the frame.
    engine::timers::AfterReal(nullptr, 0.0f, [old = std::exchange(state->gameData, std::move(data))] {});
    state->gameData->OnLoaded();
}

bool SetAside(const fs::path& damaged) {
    std::error_code error;
    fs::rename(damaged, fs::path(damaged) += ".damaged", error);
    if (error) engine::log::Error("Failed to set {} aside: {}", damaged.string(), error.message());
    return !error;
}

}  // namespace

ENGINE_TYPE(GameDataManager, engine::Component) {}

engine::Event<>& GameDataManager::GameDataSavedEvent() { return state->SavedEvent; }

engine::Event<>& GameDataManager::GameDataDeletedEvent() { return state->DeletedEvent; }

GameData* GameDataManager::gameData() { return state->gameData.get(); }

bool GameDataManager::IsGameDataFileExisted() {
    // A file that cannot be looked at is not known to be missing.
    std::error_code ignored;
    return fs::symlink_status(GameDataFilePath(), ignored).type() != fs::file_type::not_found;
}

void GameDataManager::OnCreate() {
    if (KeepUnlessDuplicate() && !IsGameDataLoaded()) Load();
}

void GameDataManager::Load() {
    state->isFileOffLimits = false;
    if (DisableGameDataSerialization || !IsGameDataFileExisted()) return CreateGameData();

    const fs::path path = GameDataFilePath();
    ReadFailure failure = ReadFailure::None;
    if (auto data = DataSerializer::DeserializeBinaryData<GameData>(path, &failure)) return MakeLive(std::move(data));

    engine::log::Warning("Failed to load data at {}", path.string());
    state->isFileOffLimits = failure == ReadFailure::Unreadable || !SetAside(path);
    Reset();
}

void GameDataManager::Save() {
    if (DisableGameDataSerialization || !IsGameDataLoaded() || state->isFileOffLimits) return;
    gameData()->OnPreSave();
    if (DataSerializer::SerializeBinaryData(*gameData(), GameDataFilePath())) GameDataSavedEvent().Raise();
}

void GameDataManager::CreateGameData() {
    MakeLive(std::make_shared<GameData>());
    Save();
}

void GameDataManager::Delete() {
    if (state->isFileOffLimits) return;
    std::error_code error;
    if (fs::remove(GameDataFilePath(), error)) GameDataDeletedEvent().Raise();
    if (error) engine::log::Error("Failed to delete {}: {}", GameDataFilePath().string(), error.message());
}

void GameDataManager::Reset() {
    Delete();
    CreateGameData();
}

void GameDataManager::LoadExternalGameData(std::shared_ptr<GameData> data) {
    if (!data) return;
    if (!IsGameDataLoaded() && IsGameDataFileExisted()) Load();
    if (!IsGameDataLoaded() || gameData()->totalPlayTime() <= data->totalPlayTime()) MakeLive(std::move(data));
}

}  // namespace kestrelfall
