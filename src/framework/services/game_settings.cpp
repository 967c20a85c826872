/*
 * Supplies the default for each settings field and the one event, shared by all callers, that
 * stands for field updates.
 */
#include "framework/services/game_settings.h"

#include "engine/core/global.h"

namespace kestrelfall {
namespace {
engine::Global<engine::Event<GameSettings::Field>> fieldUpdated;
}

std::variant<int, bool, float, std::string> GameSettings::DefaultValue(Field field) {
    switch (field) {
        case Field::MusicVolume:
        case Field::SoundVolume: return 0.8f;
        // The literal selects the string alternative. Callers must ask the variant for the type
        // that their field's case returns, such as float for a volume.
        case Field::Language: return "English";
        case Field::MovementJoystickSnapToTouch:
        case Field::MovementJoystickFollowTouch: return true;
        case Field::MovementJoystickSensitivity: return 0.5f;
        case Field::EnableCloudSync: return false;
        case Field::EnableDayNightCycle: return true;
    }
    // A value with no case above yields the int 0.
    return 0;
}

engine::Event<GameSettings::Field>& GameSettingsManager::SettingsFieldUpdatedEvent() { return *fieldUpdated; }

}  // namespace kestrelfall
