#pragma once

#include <string_view>

#include "display/display.h"
#include "engine/core/data_error.h"
#include "engine/scene/engine.h"
#include "framework/views/view_navigation.h"
#include "measure.h"

namespace bench {

/// For a screen to come in or go out.
inline constexpr int kPatienceFrames = 5 * engine::Engine::kFramesPerSecond;

/// The client's loop over the main menu, one picture for each frame, unpaced.
class Menu {
    using UIViewManager = kestrelfall::UIViewManager;
    using UIViewController = kestrelfall::UIViewController;
    using ViewState = kestrelfall::ViewState;

public:
    Menu(const engine::Options& options, glm::ivec2 size)
        : _game(options), _display({.size = size, .isOffScreen = true}) {
        _game.LoadFirstScene();
    }

    UIViewManager& views() {
        UIViewManager* manager = UIViewManager::instance();
        if (!manager) throw engine::DataError("The main menu has no view manager");
        return *manager;
    }

    double Frame() {
        Timings frame;
        frame.Measure([&] {
            _display.PollEvents();
            _game.Step();
            _display.Draw();
            _display.Present();
        });
        _frames.Add(frame.Mean());
        return frame.Mean();
    }

    /// Up to the frame in which the current screen is ready; false if it never is.
    bool SettleOn(std::string_view name) {
        for (int frame = 0; frame < kPatienceFrames; ++frame) {
            const UIViewController* current = views().GetCurrentView();
            if (current && current->node().name == name && current->viewState() == ViewState::Ready) return true;
            Frame();
        }
        return false;
    }

    /// From the switch to the end of the first frame that shows the screen.
    double Open(const std::string& name) {
        Timings open;
        open.Measure([&] {
            views().SwitchView(name);
            Frame();
        });
        return open.Mean();
    }

    const Timings& frames() const { return _frames; }
    void SaveScreenshot(const std::filesystem::path& file) const { _display.SaveScreenshot(file); }

private:
    engine::Engine _game;
    display::Display _display;
    Timings _frames;
};

}  // namespace bench
