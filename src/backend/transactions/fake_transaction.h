#pragma once

#include "backend/transactions/transaction.h"

namespace kestrelfall {

/// The offline twin of a server transaction: it ends after a short random delay and edits the local data itself,
/// unless it was cancelled meanwhile.
class FakeTransaction : public Transaction {
protected:
    engine::Routine Execute() override;

    /// Subclasses set the state first and then make their change, so that the state event comes before it.
    virtual void OnSuccessful() { setState(State::Successful); }
    virtual void OnFailed(std::optional<std::string> failure);

    /// Waits between the two durations, in game seconds, and then fails at the given rate.
    engine::Routine FakeProcessing(float durationMin, float durationMax, float failureRate);
};

}  // namespace kestrelfall
