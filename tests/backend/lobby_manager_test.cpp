/*
 * Creates and joins a lobby through LobbyManager, checks the tagged lines its calls log, and waits
 * for the join request to reach the fake backend.
 */
#include <gmock/gmock.h>

#include "backend/lobby/lobby_manager.h"
#include "backend/sdk_fixture.h"
#include "engine/core/log.h"

namespace kestrelfall {
namespace {

using LobbyManagerTest = support::SdkTest;

TEST_F(LobbyManagerTest, CreatingAndJoiningLogUnderTheLobbysTag) {
    std::vector<std::string> lines;
    // Each line is copied, since the view need not outlast the call.
    const engine::log::Listener listener([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    LobbyManager::CreateLobby(nullptr, LobbyGameMode::Captured, LobbyRegion::Singapore, {}, {});
    LobbyManager::JoinLobby(7, "ticket", {}, {});
    // No step has run yet, so these lines have to be logged within the calls themselves.
    EXPECT_THAT(lines, testing::IsSupersetOf({testing::HasSubstr("[Lobby Manager] CreateLobby"),
                                              testing::HasSubstr("[Lobby Manager] Create Lobby"),
                                              testing::HasSubstr("[Lobby Manager] Join Lobby")}));
    StepUntil([&] { return backend.ReceivedOn("Client/Lobby/Join").size() == 1; });
}

}  // namespace
}  // namespace kestrelfall
