/*
 * Registers the settings with the engine, and saves them by handing a copy to the scene's
 * `SQLiteHandler`, which writes it over the following frames.
 */
#include "content/playerdata/in_game_setting.h"

#include "content/playerdata/sqlite_handler.h"
#include "engine/core/log.h"

namespace kestrelfall {

ENGINE_TYPE(InGameSettingData) {
    type.Field("id", &InGameSettingData::id).Tag(SQLiteMethod::kPrimaryKey);
    type.Field("volume", &InGameSettingData::volume);
    type.Field("graphic", &InGameSettingData::graphic);
}

ENGINE_TYPE(InGameSetting, engine::Component) {
    type.Field("settingData", &InGameSetting::settingData);
    type.Method("SaveSetting", &InGameSetting::SaveSetting);
}

void InGameSetting::SaveSetting() {
    if (!_sQLiteHandler) _sQLiteHandler = engine::FindInScenes<SQLiteHandler>();
    if (!_sQLiteHandler) return engine::log::Info("Database Error : the scene has no SQLiteHandler");
    if (!settingData) return engine::log::Info("Database Error : there are no settings to save");
    // The id identifies the row, so a second save with the same id replaces the first.
    _sQLiteHandler->StartDatabaseProcess("InGameSettingData", *settingData);
}

}  // namespace kestrelfall
