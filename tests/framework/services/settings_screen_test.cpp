/*
 * Drives a settings screen with simulated pointer input and follows each value from the control
 * through its binder to the stored setting and back. The scene wires both directions: a control's
 * change event calls the binder's UpdateSettings, and the binder's setter writes the setting into
 * the control. Restarting the world and loading the scene again shows what was stored rather than
 * merely held in memory.
 */
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "framework/services/audio_manager.h"
#include "framework/services/game_settings.h"
#include "support/pointers.h"

namespace kestrelfall {
namespace {

using GameSettings::Field;

// Opens the screen on construction, so each test starts with the controls already bound and
// showing the default settings.
class SettingsScreenTest : public support::WorldTest {
protected:
    SettingsScreenTest() {
        world.AddFile("resources/LocalizationData/Test.csv", "Key,English,Elvish\ntest.hello,Hello,Well met");
        // The float binder names no settingsField and so works on its default field, which the
        // tests show to be the music volume. The toggle binder is reversed: "AlwaysDay" is on when
        // EnableDayNightCycle is false.
        world.AddFile("scenes/Settings.json", R"({"children": {
            "Audio": {"template": "Core/AudioManager"},
            "Screen": {"Canvas": {}, "LocalizationSettingsInitializer": {}, "children": {
                "Music": {"Widget": {"size": [400, 40]}, "Image": {},
                    "Slider": {"onValueChanged": {"target": ".:GameSettingsBinder_Float", "call": "UpdateSettings"}},
                    "GameSettingsBinder_Float": {"setter": {"target": ".:Slider", "call": "value"}}},
                "AlwaysDay": {"Widget": {"size": 40, "offset": [0, 100]}, "Image": {},
                    "Toggle": {"onValueChanged": {"target": ".:GameSettingsBinder_Toggle", "call": "UpdateSettings"}},
                    "GameSettingsBinder_Toggle": {"settingsField": "EnableDayNightCycle", "isReverse": true,
                        "setter": {"target": ".:Toggle", "call": "isOn"}}},
                "Elvish": {"Widget": {"size": 40, "offset": [0, 200]}, "Image": {},
                    "Button": {"onClick": {"target": "..", "call": "ChangeLanguage", "with": "Elvish"}}},
                "Greeting": {"Text": {}, "UITextLocalizer": {"key": "test.hello"}},
                "Untranslated": {"Text": {"text": "As written"}, "UITextLocalizer": {"key": "test.other"}}}}}})");
        Open();
    }

    // Also called after a restart, when the files added by the constructor are still there but the
    // scene has to be loaded anew. The step lets the components start before anything is read.
    void Open() {
        world.LoadScene("Settings");
        world.Step();
    }

    template <class T>
    static T& Control(std::string_view name) {
        // The widget has to exist and carry a T, because the result is dereferenced directly.
        return *support::FindWidget(name).Get<T>();
    }
};

TEST_F(SettingsScreenTest, WhatThePlayerSetsSurvivesARestart) {
    EXPECT_EQ(Control<engine::Slider>("Music").value(), 0.8f);
    EXPECT_FALSE(Control<engine::Toggle>("AlwaysDay").isOn());
    // The slider is 400 wide and takes the value under the pointer, not the distance dragged. From
    // its middle, 100 to the left is 100 of 400, or 0.25; subtracting the distance from 0.8 would
    // give 0.55.
    support::Drag(world, support::FindWidget("Music"), {-100.0f, 0.0f});
    support::Click(world, "AlwaysDay");
    EXPECT_NEAR(AudioManager::musicVolume(), 0.25f, 1e-3f);

    world.Restart();
    Open();
    EXPECT_NEAR(Control<engine::Slider>("Music").value(), 0.25f, 1e-3f);
    EXPECT_NEAR(AudioManager::musicVolume(), 0.25f, 1e-3f);
    EXPECT_TRUE(Control<engine::Toggle>("AlwaysDay").isOn());
    // The default of -1 tells a stored 0 from a setting that was never written. The 0 itself is
    // the reversed form of the toggle being on.
    EXPECT_EQ(engine::settings::GetInt("EnableDayNightCycle", -1), 0);

    // The binding works from code as well: turning the cycle on switches the reversed toggle off
    // without a click.
    GameSettingsManager::Set(Field::EnableDayNightCycle, true);
    EXPECT_FALSE(Control<engine::Toggle>("AlwaysDay").isOn());
}

TEST_F(SettingsScreenTest, FieldsTheScreenLeavesAloneReadTheirDefaultsAndAnyNonZeroFlagIsOn) {
    EXPECT_EQ(GameSettingsManager::Get<float>(Field::SoundVolume), 0.8f);
    // With nothing stored, a default passed by the caller takes precedence over the field's own
    // 0.8.
    EXPECT_EQ(GameSettingsManager::Get<float>(Field::SoundVolume, 1.0f), 1.0f);
    EXPECT_EQ(GameSettingsManager::Get<std::string>(Field::Language), "English");
    EXPECT_TRUE(GameSettingsManager::Get<bool>(Field::MovementJoystickSnapToTouch));
    EXPECT_TRUE(GameSettingsManager::Get<bool>(Field::MovementJoystickFollowTouch));
    EXPECT_EQ(GameSettingsManager::Get<float>(Field::MovementJoystickSensitivity), 0.5f);
    EXPECT_FALSE(GameSettingsManager::Get<bool>(Field::EnableCloudSync));

    // Flags are stored as integers, so this writes past the typed interface to try a value other
    // than 0 and 1.
    engine::settings::SetInt("EnableCloudSync", 5);
    EXPECT_TRUE(GameSettingsManager::Get<bool>(Field::EnableCloudSync));
}

TEST_F(SettingsScreenTest, LabelsFollowTheChosenOrStoredLanguage) {
    EXPECT_EQ(Control<engine::Text>("Greeting").text(), "Hello");
    support::Click(world, "Elvish");
    EXPECT_EQ(Control<engine::Text>("Greeting").text(), "Well met");
    // With no entry for its key, a label keeps the authored text instead of showing the key.
    EXPECT_EQ(Control<engine::Text>("Untranslated").text(), "As written");

    // Writes the setting directly, so the second half depends on the stored language and not on
    // whether the click stored it.
    GameSettingsManager::Set<std::string>(Field::Language, "Elvish");
    world.Restart();
    Open();
    EXPECT_EQ(Control<engine::Text>("Greeting").text(), "Well met");
}

}  // namespace
}  // namespace kestrelfall
