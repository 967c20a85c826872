/*
 * Drives the game's window with synthetic mouse, keyboard, touch and gamepad input, then judges
 * the result by captured pixels and by the state of widgets, camera and input. The fixture brings
 * up server, assets, display and scene in that order and runs one frame. Sent events have no
 * effect until a frame polls them, so tests send input, wait with Eventually, and then look. Mouse
 * and keys go through the X server, while fingers and the gamepad enter through SDL.
 */
#include <SDL.h>

#include "display/display.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/lighting.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/scene/assets.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "support/picture.h"
#include "support/process.h"
#include "support/test_world.h"

namespace engine {
namespace {

using support::RgbAt;

/// The scene of tests/data in a real window, on an X server of its own.
class ShowcaseTest : public testing::Test {
protected:
    ShowcaseTest() {
        // SDL's X11 driver reads DISPLAY when it connects, so the variable must name the private
        // server before the display is made; the 1 replaces an inherited value.
        setenv("DISPLAY", server.name().c_str(), 1);
        assets::Mount(assets::ShippedFolder() / "../tests/data");
        display.emplace();
        world.LoadScene("Showcase");
        scene = FindInScenes<SceneLighting>();
        windowId = server.FocusWindow(application::productName());
        Frame();
    }

    void Frame() {
        display->PollEvents();
        world.Step();
    }

    /// Runs frames until the events that were sent have had that effect.
    [[nodiscard]] bool Eventually(const std::function<bool()>& condition) {
        // The comma runs a full frame before the condition is read, and returns the condition
        // alone.
        return support::WaitUntil([&] { return Frame(), condition(); });
    }

    // Captures before presenting, as a back buffer need not keep its contents after a swap. The
    // world is not stepped, so two pictures in a row show the same moment.
    std::unique_ptr<Texture> Picture() {
        display->Draw();
        auto picture = display->Capture();
        display->Present();
        return picture;
    }

    // Uses the input field as an anchor: the name is looked up from the field's parent, and must
    // belong to a node there that has a T.
    template <class T>
    T& Panel(std::string_view name) {
        return *FindInScenes<InputField>()->node().parent()->Find(name)->Get<T>();
    }

    /// A point of a widget, as X counts: `across` runs from 0 at its left to 1 at its right.
    glm::ivec2 PointOf(std::string_view name, float across = 0.5f) {
        const auto corners = Panel<Widget>(name).worldCorners();
        // X counts y down from the top, widgets count it up: in a window 600 high, a centre at 450
        // becomes 150.
        return {Lerp(corners[0].x, corners[2].x, across), screen::size().y - Panel<Widget>(name).worldCenter().y};
    }

    void Click(std::string_view name) { server.Click(PointOf(name).x, PointOf(name).y); }

    /// X cannot fake a touch screen, so fingers join SDL's queue directly.
    static void Finger(SDL_EventType type, SDL_FingerID id, glm::ivec2 point) {
        // SDL takes touch positions as shares of the window: (400, 150) in 800 by 600 becomes
        // (0.5, 0.25).
        const Vec2 share = Vec2(point) / screen::size();
        SDL_Event event{.tfinger = {.type = type, .touchId = 1, .fingerId = id, .x = share.x, .y = share.y}};
        SDL_PushEvent(&event);
    }

    support::VirtualDisplay server;
    support::TestWorld world{{}, support::Viewer::Present};
    // Optional because it has to wait for DISPLAY, which the constructor's body sets once the
    // members exist.
    std::optional<display::Display> display;
    SceneLighting* scene = nullptr;
    std::string windowId;
};

TEST_F(ShowcaseTest, TheFigureMovesAndCastsAShadow) {
    ModelRenderer& hero = *FindInScenes<ModelRenderer>();
    const Vec3 sun = SceneLighting::activePreset().sunDirection();
    const Vec3 head = hero.node().Find("**/Head")->position();
    // Follows the sun's ray from the head to height 0: a head at (0, 2, 0) and a sun of (0.6, 0.8,
    // 0) give (-1.5, 0, 0). The sign of the direction cancels out.
    const Vec2 shadow = Camera::main()->WorldToScreenPoint(head - sun * (head.y / sun.y));
    const auto before = Picture();
    EXPECT_TRUE(hero.isVisible());

    world.Run(0.35f);
    const auto after = Picture();
    const Vec2 feet = Camera::main()->WorldToScreenPoint(hero.node().position());
    int changed = 0;
    // Samples offsets of -20 to 19 in x and -10 to 29 in y around the feet; index 85 is (-15, -8).
    for (int index = 0; index < 40 * 40; ++index) {
        const Vec2 point = feet + Vec2(index % 40 - 20, index / 40 - 10);
        changed += Distance(RgbAt(*before, point), RgbAt(*after, point)) > 0.2f;
    }
    EXPECT_GT(changed, 100);

    // No frame runs in between, so the missing figure is what brightens the shadowed spot.
    hero.setEnabled(false);
    EXPECT_LT(RgbAt(*after, shadow).r, RgbAt(*Picture(), shadow).r * 0.75f);
}

TEST_F(ShowcaseTest, TheMouseClicksAndDragsAndTheKeyboardTypes) {
    const Vec3 byDay = RgbAt(*Picture(), {40, 40});
    Click("Nightfall");
    ASSERT_TRUE(Eventually([&] { return scene->currentScenario == 1; }));
    EXPECT_LT(RgbAt(*Picture(), {40, 40}).g, byDay.g * 0.8f);

    server.MoveMouse(PointOf("Zoom").x, PointOf("Zoom").y);
    server.PressMouse();
    server.MoveMouse(100, 600);
    server.ReleaseMouse();
    ASSERT_TRUE(Eventually([&] { return Camera::main()->fieldOfView == 20.0f; }));

    Click("Name");
    server.Type("Serel 7x");
    server.TapKey("BackSpace");
    server.TapKey("ctrl+c");
    server.TapKey("ctrl+v");
    EXPECT_TRUE(Eventually([&] { return Panel<Text>("Greeting").text() == "Serel 7Serel 7"; }))
        << Panel<Text>("Greeting").text();
}

TEST_F(ShowcaseTest, TwoFingersDragTwoSlidersAtOnce) {
    Finger(SDL_FINGERDOWN, 901, PointOf("Zoom"));
    Finger(SDL_FINGERDOWN, 77, PointOf("Pace"));
    ASSERT_TRUE(Eventually([&] { return input::pointers().size() == 2; }));
    // The fingers swap places, so a slider has to follow the finger that pressed it and not the
    // one above it: 901 still pulls Zoom to 70, 77 pulls Pace to 0.
    Finger(SDL_FINGERMOTION, 901, PointOf("Pace", 1.0f));
    Finger(SDL_FINGERMOTION, 77, PointOf("Zoom", 0.0f));
    ASSERT_TRUE(
        Eventually([&] { return Panel<Slider>("Zoom").value() == 70.0f && Panel<Slider>("Pace").value() == 0.0f; }));

    Finger(SDL_FINGERUP, 901, PointOf("Pace", 1.0f));
    Finger(SDL_FINGERMOTION, 77, PointOf("Zoom", 1.0f));
    ASSERT_TRUE(Eventually([&] { return Panel<Slider>("Pace").value() == 4.0f && input::pointers().size() == 1; }));
    EXPECT_EQ(Panel<Slider>("Zoom").value(), 70.0f);
}

TEST_F(ShowcaseTest, LosingTheFocusLeavesNothingHeld) {
    server.PressKey("w");
    Finger(SDL_FINGERDOWN, 1, PointOf("Nightfall"));
    ASSERT_TRUE(Eventually([&] { return input::IsHeld(Key::W) && !input::pointers().empty(); }));
    server.Send({"windowunmap", "--sync", windowId});
    ASSERT_TRUE(Eventually([&] { return !input::IsHeld(Key::W) && input::pointers().empty(); }));
    EXPECT_EQ(scene->currentScenario, 0) << "that was no click";
}

TEST_F(ShowcaseTest, AResizedWindowStillTakesClicksWhereItShowsThings) {
    server.Send({"windowsize", "--sync", windowId, "800", "600"});
    ASSERT_TRUE(Eventually([&] { return screen::size() == Vec2(800, 600); }));
    Picture();
    // The centre goes in unflipped, because pictures are sampled with y up, unlike the points for
    // X.
    const Vec3 button = RgbAt(*Picture(), Panel<Widget>("Nightfall").worldCenter() + Vec3(-55, 0, 0));
    EXPECT_GT(button.r - button.b, 0.5f);
    Click("Nightfall");
    EXPECT_TRUE(Eventually([&] { return scene->currentScenario == 1; }));
}

TEST_F(ShowcaseTest, AGamepadThatIsUnpluggedLetsGo) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    // SDL finds a joystick by instance ID only once it has been opened, so this waits until the
    // game has taken up the pad.
    ASSERT_TRUE(Eventually([&] { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }));
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // SDL's minimum on a vertical axis means up, which the engine reports as +1.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    ASSERT_TRUE(Eventually([] { return input::IsHeld(Key::PadSouth) && input::StickValue(Stick::LeftY) == 1.0f; }));

    SDL_JoystickDetachVirtual(index);
    EXPECT_TRUE(Eventually([] { return !input::IsHeld(Key::PadSouth) && input::StickValue(Stick::LeftY) == 0.0f; }));
}

}  // namespace
}  // namespace engine
