#pragma once

#include <memory>
#include <string_view>

#include "content/playerdata/game_data.h"
#include "framework/views/singleton.h"

namespace kestrelfall {

/// Owns the live `GameData` and its file. Place one in the first scene: it loads on creation, and saves on pause,
/// resume and quit.
///
/// A file that exists but cannot be opened may be sound, so it is neither written nor deleted until a later `Load` gets
/// at it; the game meanwhile runs on fresh data.
class GameDataManager : public Singleton<GameDataManager> {
public:
    static constexpr std::string_view RelativeGameDataFilePath = "GameData.dat";

    /// Only after a write that succeeded.
    static engine::Event<>& GameDataSavedEvent();
    static engine::Event<>& GameDataDeletedEvent();

    /// Null before the first load. Loading and resetting replace it, so fetch it anew in each frame.
    static GameData* gameData();
    static bool IsGameDataLoaded() { return gameData() != nullptr; }
    static bool IsGameDataFileExisted();

    /// Creates the data when there is no file. A damaged file is set aside first, as "GameData.dat.damaged-N" with N
    /// one above the newest such copy; the last five are kept. It removes what killed saves have left.
    static void Load();
    static void Save();
    /// Replaces the live data with a new player's, and saves.
    static void CreateGameData();
    /// The file only.
    static void Delete();
    static void Reset();
    /// Adopts it unless the live data has been played for longer. Does not save.
    static void LoadExternalGameData(std::shared_ptr<GameData> data);

    void OnCreate() override;
    void OnPause(bool /*isPaused*/) override { Save(); }
    void OnQuit() override { Save(); }

private:
    /// For development: the file is neither read nor written.
    static constexpr bool DisableGameDataSerialization = false;
};

}  // namespace kestrelfall
