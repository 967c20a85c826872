#include "backend/transactions/fake_transaction.h"

#include "engine/core/random.h"

namespace kestrelfall {

engine::Routine FakeTransaction::Execute() { return FakeProcessing(0.1f, 1.0f, 0.0f); }

void FakeTransaction::OnFailed(std::optional<std::string> failure) {
    setState(State::Failed);
    _error = std::move(failure);
}

engine::Routine FakeTransaction::FakeProcessing(float durationMin, float durationMax, float failureRate) {
    // The routine keeps the transaction while it waits.
    const auto self = shared_from_this();
    co_await engine::Seconds(engine::Random::cosmetic().Range(durationMin, durationMax));
    // One that was cancelled while it waited has no outcome, so nothing is changed behind the player's back.
    if (state() != State::Processing) co_return;
    if (engine::Random::cosmetic().Value() > failureRate) {
        OnSuccessful();
    } else {
        OnFailed(std::nullopt);
    }
}

}  // namespace kestrelfall
