/*
 * Gives tests a matchmaking backend in which nothing happens: questions are answered with no or an
 * empty result, and handlers are dropped without being called.
 */
#pragma once

#include "netmatch/matchmaking_backend.h"

namespace support {

/// A backend with no lobby, which never answers. Override what the test is about.
class IdleBackend : public kestrelfall::MatchmakingBackend {
public:
    // Creating the object is enough to install it. This runs before a derived class's own members
    // are built.
    IdleBackend() { Install(*this); }

    bool IsKnownResource(const std::string&) const override { return false; }
    // Null means no reward, so a test whose code goes on to use the entry must override this.
    std::shared_ptr<kestrelfall::RewardEntry> ConvertToReward(const std::string&, int) const override {
        return nullptr;
    }

    void ListenToPartyLobby() override {}
    void CheckMatchInfo(OnMatch, std::function<void()>) override {}
    void ClearMatchInfoHandlers() override {}
    void StartMatchmaking(const kestrelfall::MatchmakingRequest&, OnMatch,
                          std::function<void(const std::string&)>) override {}
    void CancelMatchmaking() override {}
    void AbandonMatch() override {}

    bool IsInEsportLobby() const override { return false; }
    bool IsLoggedInAsObserver() const override { return false; }
    bool IsLoggedInAsGM() const override { return false; }
    bool IsJoinedAsTeamA() const override { return false; }
    bool IsJoinedAsTeamB() const override { return false; }
    kestrelfall::MatchmakingResult currentEsportResult() const override { return {}; }
};

}  // namespace support
