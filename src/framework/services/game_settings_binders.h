#pragma once

#include "engine/core/bound_event.h"
#include "engine/scene/component.h"
#include "framework/services/game_settings.h"

namespace kestrelfall {

/// Keeps a control showing a setting, whoever changes it. Bind the control's change to `UpdateSettings`.
class GameSettingsBinder : public engine::Component {
public:
    GameSettings::Field settingsField = GameSettings::Field::MusicVolume;

    void OnCreate() override;

protected:
    virtual void ShowSetting() = 0;

private:
    void OnSettingsFieldUpdated(GameSettings::Field field);
};

class GameSettingsBinder_Float : public GameSettingsBinder {
public:
    engine::BoundEvent<float> setter;

    void UpdateSettings(float value);

private:
    void ShowSetting() override;
};

class GameSettingsBinder_Toggle : public GameSettingsBinder {
public:
    bool isReverse = false;  ///< The control shows and sets the opposite of what is stored.
    engine::BoundEvent<bool> setter;

    void UpdateSettings(bool value);

private:
    void ShowSetting() override;
};

/// The settings store as operations that data can bind.
class StoredSettingsInspector : public engine::Component {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetBool(const std::string& key, bool value);
};

}  // namespace kestrelfall
