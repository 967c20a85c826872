#pragma once

#include <string>

#include "backend/fake_backend.h"
#include "backend/sdk/vorq_manager.h"
#include "content/playerdata/game_data_manager.h"
#include "framework/views/state_machine_component.h"
#include "framework/views/view_navigation.h"
#include "support/test_world.h"
#include "support/wait.h"

namespace support {

/// The main menu, with a backend that answers what the test asks of it.
class MenuTest : public testing::Test {
protected:
    static engine::Options PointedAt(const std::string& url) {
        engine::Options options;
        options.settings = {"VorqConfig.DevelopmentUrl=" + url};
        return options;
    }

    /// What the player has saved, before the menu opens.
    static kestrelfall::GameData& SavedData() {
        kestrelfall::GameDataManager::Load();
        return *kestrelfall::GameDataManager::gameData();
    }

    void Enter() {
        kestrelfall::GameDataManager::Save();
        world.LoadScene("GameClient_MainMenu");
        world.Run(0.6f);
    }

    /// Signs in and waits for the player's resources, so that changes go through the backend.
    void SignIn() {
        kestrelfall::LoginResponse login;
        login.AccountId = 1000000001;
        login.SessionTicket = "ticket";
        kestrelfall::VorqManager::registered()->CreateSession(login);
        StepUntil([] { return kestrelfall::VorqManager::registered()->playerResources().has_value(); });
    }

    void StepUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(WaitFor(condition, [&] { world.Step(); }));
    }

    static std::string StateOf(const kestrelfall::StateMachineComponent& states) {
        return states.currentState() ? states.currentState()->node().name : "";
    }

    FakeBackend backend;
    TestWorld world{PointedAt(backend.url())};
};

}  // namespace support
