#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace kestrelfall {

class SQLiteHandler;

struct InGameSettingData {
    int id = 0;  ///< The primary key.
    float volume = 0.0f;
    int graphic = 0;
};

/// Saves one row of settings to the database "InGameSettingData", through the scene's `SQLiteHandler`.
class InGameSetting : public engine::Component {
public:
    std::optional<InGameSettingData> settingData;

    void SaveSetting();

private:
    engine::Ref<SQLiteHandler> _sQLiteHandler;
};

}  // namespace kestrelfall
