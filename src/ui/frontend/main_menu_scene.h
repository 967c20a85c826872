#pragma once

#include <string>

#include "engine/scene/component.h"

namespace kestrelfall {

/// Makes the scene that holds it the one that the client goes back to after a match.
class MainMenuSceneController : public engine::Component {
public:
    void OnFirstFrame() override;
};

/// The main menu's Play: the party lobby when signed in to the backend, else a match with bots on this machine.
class PlayButtonController : public engine::Component {
public:
    std::string onlineViewName = "Multiplayer";
    std::string offlineSceneName = "GameClient_Simulation";

    void Play() const;

    void OnCreate() override;
};

}  // namespace kestrelfall
