/*
 * Drives the settings screen with simulated clicks, drags and key taps, and reads back the
 * widgets, the stored settings and the audio volumes. Both tests start with Open, since the widget
 * paths they use belong to a screen that must be showing first. One test changes settings,
 * restarts the world and expects them to have been kept; the other goes from the account panel to
 * its dialog and back. The fixed run times after an input let the views change before they are
 * checked.
 */
#include "backend/sdk/authentication.h"
#include "content/playerdata/game_data_manager.h"
#include "engine/input/keys.h"
#include "engine/storage/credentials.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"
#include "framework/services/audio_manager.h"
#include "framework/services/game_settings.h"
#include "framework/views/view_navigation.h"
#include "support/pointers.h"
#include "ui/frontend/login_dialog.h"

namespace kestrelfall {
namespace {

using GameSettings::Field;
using support::FindWidget;

class SettingsTest : public support::WorldTest {
protected:
    /// From the main menu's home, by its button.
    void Open() {
        // Load goes before Save, so what gets written is the data just loaded, and it is in place
        // before the menu scene starts.
        GameDataManager::Load();
        GameDataManager::Save();
        world.LoadScene("GameClient_MainMenu");
        world.Run(0.6f);
        support::Click(world, "Home/View/Settings");
        world.Run(0.5f);
        // A failed ASSERT_EQ returns from Open only; the calling test still goes on to its own
        // lookups.
        ASSERT_EQ(UIViewManager::instance()->GetCurrentView()->node().name, "Settings");
    }

    template <class T>
    static T& Control(std::string_view path) {
        // The path must name a widget that carries a T, because the result is dereferenced without
        // a check.
        return *FindWidget(path).Get<T>();
    }
    static std::string TextAt(std::string_view path) { return Control<engine::Text>(path).text(); }
};

TEST_F(SettingsTest, EveryControlShowsItsStoredSettingAndWhatThePlayerSetsTakesEffectAndStays) {
    Open();
    EXPECT_EQ(Control<engine::Slider>("Music/Bar").value(), 0.8f);
    EXPECT_EQ(TextAt("Music/Value"), "80 %");
    EXPECT_EQ(Control<engine::Slider>("Sensitivity/Bar").value(), 0.5f);
    for (const char* toggle : {"DayNight", "SnapToTouch", "FollowTouch"}) {
        EXPECT_TRUE(Control<engine::Toggle>(toggle).isOn()) << toggle;
    }

    support::Drag(world, FindWidget("Music/Bar"), {-60.0f, 0.0f});
    support::Drag(world, FindWidget("Sound/Bar"), {-260.0f, 0.0f});
    support::Click(world, "DayNight");
    support::Click(world, "FollowTouch");
    // Read back instead of computed from the drag, so the later checks don't depend on the width
    // of the bar.
    const float music = GameSettingsManager::Get<float>(Field::MusicVolume);
    EXPECT_LT(music, 0.7f);
    EXPECT_NEAR(AudioManager::musicVolume(), music, 1e-3f);
    EXPECT_EQ(AudioManager::soundVolume(), 0.0f);
    EXPECT_EQ(TextAt("Sound/Value"), "0 %");
    EXPECT_FALSE(GameSettingsManager::Get<bool>(Field::EnableDayNightCycle));
    EXPECT_FALSE(GameSettingsManager::Get<bool>(Field::MovementJoystickFollowTouch));
    // This toggle was not clicked, so it shows that the other two wrote only their own fields.
    EXPECT_TRUE(GameSettingsManager::Get<bool>(Field::MovementJoystickSnapToTouch));

    world.Restart();
    Open();
    EXPECT_NEAR(Control<engine::Slider>("Music/Bar").value(), music, 1e-3f);
    EXPECT_NEAR(AudioManager::musicVolume(), music, 1e-3f);
    EXPECT_EQ(AudioManager::soundVolume(), 0.0f);
    EXPECT_FALSE(Control<engine::Toggle>("DayNight").isOn());
    EXPECT_FALSE(Control<engine::Toggle>("FollowTouch").isOn());
    EXPECT_TRUE(Control<engine::Toggle>("SnapToTouch").isOn());

    support::Click(world, "Settings/View/Main");
    world.Run(0.5f);
    EXPECT_EQ(UIViewManager::instance()->GetCurrentView()->node().name, "Home");
}

TEST_F(SettingsTest, TheAccountPanelSaysWhoIsSignedInAndItsButtonOpensTheAccountDialog) {
    Open();
    EXPECT_EQ(TextAt("Account/SignInOut/Label"), "Sign In");
    EXPECT_THAT(TextAt("Account/Line"), testing::StartsWith("Guest ("));
    support::Click(world, "Account/SignInOut");
    world.Run(0.4f);
    LoginDialog& dialog = *LoginDialog::instance();
    EXPECT_EQ(dialog.viewState(), ViewState::Ready);
    EXPECT_EQ(dialog.titleLabel->text(), "Sign in");
    EXPECT_TRUE(dialog.signInMode->activeSelf());
    support::TapKey(world, engine::Key::Escape);
    world.Run(0.4f);
    EXPECT_EQ(dialog.viewState(), ViewState::Closed);

    // Someone bound to an address comes back to the screen.
    engine::credentials::Set(Authentication::SavedLoginTokenKey, "login-token");
    // The dialog is closed by now, so this Escape leaves the settings screen. The label is read
    // after entering again, because the token was stored while the screen was open.
    support::TapKey(world, engine::Key::Escape);
    world.Run(0.5f);
    support::Click(world, "Home/View/Settings");
    world.Run(0.5f);
    EXPECT_EQ(TextAt("Account/SignInOut/Label"), "Sign Out");
}

}  // namespace
}  // namespace kestrelfall
