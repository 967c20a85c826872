/*
 * Ties controls to stored settings, in both directions. A change in a control enters through
 * `UpdateSettings`, which stores it with `GameSettingsManager::Set`; the event raised there comes
 * back to the binders, and those of the same field pass the stored value to their control through
 * `setter`. The inspector component works on the store itself, by raw key, so its writes raise no
 * event and bound controls are not told.
 */
#include "framework/services/game_settings_binders.h"

namespace kestrelfall {

ENGINE_TYPE(GameSettingsBinder, engine::Component) { type.Field("settingsField", &GameSettingsBinder::settingsField); }

// The event reports later writes only, so the value already stored is shown here once.
void GameSettingsBinder::OnCreate() {
    GameSettingsManager::SettingsFieldUpdatedEvent().Add(this, &GameSettingsBinder::OnSettingsFieldUpdated);
    ShowSetting();
}

// One event serves the whole of `GameSettings::Field`, hence the filter.
void GameSettingsBinder::OnSettingsFieldUpdated(GameSettings::Field field) {
    if (field == settingsField) ShowSetting();
}

ENGINE_TYPE(GameSettingsBinder_Float, GameSettingsBinder) {
    type.Field("setter", &GameSettingsBinder_Float::setter);
    type.Method("UpdateSettings", &GameSettingsBinder_Float::UpdateSettings);
}

void GameSettingsBinder_Float::UpdateSettings(float value) { GameSettingsManager::Set(settingsField, value); }

// Where the field's default is not a float, `Get<float>` falls back to 0.
void GameSettingsBinder_Float::ShowSetting() { setter.Raise(GameSettingsManager::Get<float>(settingsField)); }

ENGINE_TYPE(GameSettingsBinder_Toggle, GameSettingsBinder) {
    type.Field("isReverse", &GameSettingsBinder_Toggle::isReverse);
    type.Field("setter", &GameSettingsBinder_Toggle::setter);
    type.Method("UpdateSettings", &GameSettingsBinder_Toggle::UpdateSettings);
}

// With `isReverse` set, a control switched on stores false: true != true. `ShowSetting` applies
// the same comparison, which turns false back into true for the control.
void GameSettingsBinder_Toggle::UpdateSettings(bool value) {
    GameSettingsManager::Set(settingsField, value != isReverse);
}

void GameSettingsBinder_Toggle::ShowSetting() {
    setter.Raise(GameSettingsManager::Get<bool>(settingsField) != isReverse);
}

ENGINE_TYPE(StoredSettingsInspector, engine::Component) {
    type.Method("SetString", &StoredSettingsInspector::SetString);
    type.Method("SetInt", &StoredSettingsInspector::SetInt);
    type.Method("SetBool", &StoredSettingsInspector::SetBool);
}

std::string StoredSettingsInspector::GetString(const std::string& key, const std::string& defaultValue) const {
    return StoredSettingsExtensions::Get(key, defaultValue);
}

int StoredSettingsInspector::GetInt(const std::string& key, int defaultValue) const {
    return StoredSettingsExtensions::Get(key, defaultValue);
}

// The type of the default picks the stored kind, here an integer; a value other than 0 reads as
// true.
bool StoredSettingsInspector::GetBool(const std::string& key, bool defaultValue) const {
    return StoredSettingsExtensions::Get(key, defaultValue);
}

void StoredSettingsInspector::SetString(const std::string& key, const std::string& value) {
    StoredSettingsExtensions::Set(key, value);
}

void StoredSettingsInspector::SetInt(const std::string& key, int value) { StoredSettingsExtensions::Set(key, value); }

void StoredSettingsInspector::SetBool(const std::string& key, bool value) { StoredSettingsExtensions::Set(key, value); }

}  // namespace kestrelfall
