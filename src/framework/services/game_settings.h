#pragma once

#include <string>
#include <variant>

#include "engine/core/enum.h"
#include "engine/core/event.h"
#include "engine/storage/settings.h"

namespace kestrelfall {

/// What the settings store can hold. A flag is kept as the integer 1 or 0.
template <class T>
concept StoredSetting =
    std::same_as<T, int> || std::same_as<T, bool> || std::same_as<T, float> || std::same_as<T, std::string>;

namespace StoredSettingsExtensions {

template <StoredSetting T>
void Set(std::string_view key, const T& value) {
    if constexpr (std::integral<T>) {
        engine::settings::SetInt(key, value);
    } else if constexpr (std::floating_point<T>) {
        engine::settings::SetFloat(key, value);
    } else {
        engine::settings::SetString(key, value);
    }
}

template <StoredSetting T>
T Get(std::string_view key, const T& defaultValue = {}) {
    if constexpr (std::integral<T>) {
        return static_cast<T>(engine::settings::GetInt(key, defaultValue));
    } else if constexpr (std::floating_point<T>) {
        return engine::settings::GetFloat(key, defaultValue);
    } else {
        return engine::settings::GetString(key, defaultValue);
    }
}

}  // namespace StoredSettingsExtensions

namespace GameSettings {

/// A member's name is its stored key: renaming one loses what players have chosen.
enum class Field {
    MusicVolume,
    SoundVolume,
    Language,
    MovementJoystickSnapToTouch,
    MovementJoystickFollowTouch,
    MovementJoystickSensitivity,
    EnableCloudSync,
    EnableDayNightCycle,
};
ENGINE_ENUM(Field, MusicVolume, SoundVolume, Language, MovementJoystickSnapToTouch, MovementJoystickFollowTouch,
            MovementJoystickSensitivity, EnableCloudSync, EnableDayNightCycle)

std::variant<int, bool, float, std::string> DefaultValue(Field field);

}  // namespace GameSettings

namespace GameSettingsManager {

/// Raised after every write, whether or not the value changed.
engine::Event<GameSettings::Field>& SettingsFieldUpdatedEvent();

template <StoredSetting T>
T Get(GameSettings::Field field, const T& defaultValue) {
    return StoredSettingsExtensions::Get(engine::EnumName(field), defaultValue);
}

/// With the field's own default.
template <StoredSetting T>
T Get(GameSettings::Field field) {
    const auto defaultValue = GameSettings::DefaultValue(field);
    return Get(field, std::holds_alternative<T>(defaultValue) ? std::get<T>(defaultValue) : T());
}

template <StoredSetting T>
void Set(GameSettings::Field field, const T& value) {
    StoredSettingsExtensions::Set(engine::EnumName(field), value);
    SettingsFieldUpdatedEvent().Raise(field);
}

}  // namespace GameSettingsManager
}  // namespace kestrelfall
