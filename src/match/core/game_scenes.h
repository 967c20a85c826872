#pragma once

#include <string_view>

#include "engine/core/global.h"

namespace kestrelfall {

struct GameScenes {
    static constexpr std::string_view NetworkGameScene = "NetworkGameScene";
    static constexpr std::string_view GameClient_Preloading = "GameClient_Preloading";
    static constexpr std::string_view GameClient_MainMenu = "GameClient_MainMenu";
    static constexpr std::string_view GameClient_GameResult = "GameClient_GameResult";
    static constexpr std::string_view GameClient_Simulation = "GameClient_Simulation";
    static constexpr std::string_view GameClient_MainMenu_EsportBroadcast = "GameClient_MainMenu_EsportBroadcast";

    /// The build index of the scene to which a match returns when it is left without naming one.
    static int DefaultStartSceneIndex() { return *_defaultStartSceneIndex; }
    static void OverwriteDefaultStartSceneIndex(int sceneIndex) { *_defaultStartSceneIndex = sceneIndex; }

private:
    static inline engine::Global<int> _defaultStartSceneIndex;
};

}  // namespace kestrelfall
