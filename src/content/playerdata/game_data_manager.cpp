#include "content/playerdata/game_data_manager.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/storage/files.h"
#include "framework/services/data_serializer.h"
#include "framework/services/file_helper.h"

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

/// Damaged copies that are kept, the newest ones. Each may hold progress that the player would want back.
constexpr std::size_t kKeptDamagedCopies = 5;

/// As "GameData.dat.damaged-N", numbered on from the newest copy, so that no copy replaces another.
bool SetAside(const fs::path& damaged) {
    const fs::path folder = damaged.parent_path();
    const std::string prefix = damaged.filename().string() + ".damaged-";
    std::map<int, fs::path> copies;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto number =
            name.starts_with(prefix) ? engine::text::ParseInt(name.substr(prefix.size())) : std::nullopt;
        if (number > 0) copies.emplace(*number, entry.path());
    }
    const fs::path copy = folder / (prefix + std::to_string(copies.empty() ? 1 : copies.rbegin()->first + 1));
    // Whatever damaged it may have left it open to others, and it holds the player's data as the save does.
    std::error_code closing;
    fs::permissions(damaged, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace | fs::perm_options::nofollow, closing);
    if (closing) engine::log::Warning("Could not keep {} from other users: {}", damaged.string(), closing.message());
    fs::rename(damaged, copy, error);
    if (error) {
        engine::log::Error("Failed to set {} aside: {}", damaged.string(), error.message());
        return false;
    }
    for (auto oldest = copies.begin(); copies.size() >= kKeptDamagedCopies; oldest = copies.erase(oldest)) {
        fs::remove(oldest->second, error);
    }
    return true;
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
    engine::storage::RemoveInterruptedWrites(path);
    // Unreadable is not damaged: the file may be sound, and the serialiser has logged why.
    const std::optional<std::string> bytes = FileHelper::ReadFileBytes(path);
    std::shared_ptr<GameData> data;
    const std::optional<std::string> fault =
        bytes ? serialization::ReadOrFault(serialization::Form::Binary, *bytes, engine::Reflect(data)) : std::nullopt;
    if (data) return MakeLive(std::move(data));

    // The game goes on with fresh data, and keeps the damaged file: a warning, not an error.
    if (fault) engine::log::Warning("Failed to load data at {}: {}", path.string(), *fault);
    state->isFileOffLimits = !bytes || !SetAside(path);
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
