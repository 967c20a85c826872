#pragma once

#include <memory>
#include <vector>

#include "backend/transactions/fake_transaction.h"
#include "backend/transactions/transaction.h"
#include "content/playerdata/level_progression.h"
#include "match/results/game_match_result.h"

namespace kestrelfall {

struct RewardEntry;

/// What a match earned the player, and where the player stood before it, whichever way it was settled.
class IGameResultSummaryTransaction {
public:
    virtual ~IGameResultSummaryTransaction() = default;

    std::vector<std::shared_ptr<RewardEntry>> rewards;
    LevelProgressionInfo playerLevelInfoSnapshot;
};

/// The backend settles the match by itself and announces the rewards as resource changes: this asks nothing, and
/// waits for the first poll reply after the match, which carries them. The listener keeps listening, since a reward
/// may come with a later reply; whoever shows the rewards stops it.
class ServerTransaction_GetGameResultSummary : public ServerTransaction<bool>, public IGameResultSummaryTransaction {
protected:
    void InvokeServerFunction() override { OnSuccess(true); }
    bool ReadyToFinalize() override;
    void OnFinalized() override;
};

/// Without a backend the match's own rewards are given to the local data.
class FakeTransaction_ProcessGameResultSummary : public FakeTransaction, public IGameResultSummaryTransaction {
public:
    explicit FakeTransaction_ProcessGameResultSummary(GameSessionPlayerResultSummary playerResultSummary);

    GameSessionPlayerResultSummary playerResultSummary;

protected:
    void OnSuccessful() override;
};

}  // namespace kestrelfall
