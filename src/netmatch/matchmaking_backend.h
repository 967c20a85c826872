#pragma once

#include <functional>
#include <string>

#include "match/core/backend_link.h"

namespace kestrelfall {

/// A match to join. Its password and its token are secrets: never log them.
struct MatchmakingResult {
    std::string room_id;
    std::string password;
    std::string token;

    bool IsValid() const { return !room_id.empty(); }
};

struct MatchmakingRequest {
    std::string characterId;
    std::string characterSkinId;  ///< Empty for none.
};

/// All that the client launcher and the observer's camera know of the backend client, which comes after them,
/// implements this and hands it to `MatchBackend::Install`.
class MatchmakingBackend : public MatchBackend {
public:
    using OnMatch = std::function<void(const MatchmakingResult&)>;

    /// Null without a backend.
    static MatchmakingBackend* current() { return dynamic_cast<MatchmakingBackend*>(MatchBackend::current()); }

    /// The party has a match, whoever asked for it. Raised only once `ListenToPartyLobby` was called.
    engine::Event<const MatchmakingResult&> MatchmakingSuccessEvent;
    virtual void ListenToPartyLobby() = 0;

    /// Asks for the match that the player is in, which is not valid when there is none.
    virtual void CheckMatchInfo(OnMatch onSuccess, std::function<void()> onFailure) = 0;
    /// A late reply then calls neither.
    virtual void ClearMatchInfoHandlers() = 0;

    virtual void StartMatchmaking(const MatchmakingRequest& request, OnMatch onSuccess,
                                  std::function<void(const std::string& message)> onFailure) = 0;
    /// Drops both handlers, and quits the party lobby.
    virtual void CancelMatchmaking() = 0;
    virtual void AbandonMatch() = 0;

    // The esport lobby

    virtual bool IsLoggedInAsObserver() const = 0;
    /// The game marshal, who watches the lobby's matches as the observers do.
    virtual bool IsLoggedInAsGM() const = 0;
    virtual bool IsJoinedAsTeamA() const = 0;
    virtual bool IsJoinedAsTeamB() const = 0;
    /// Not valid until the lobby has started its match.
    virtual MatchmakingResult currentEsportResult() const = 0;
};

}  // namespace kestrelfall
