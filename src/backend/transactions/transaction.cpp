#include "backend/transactions/transaction.h"

#include "engine/core/random.h"

namespace kestrelfall {

void Transaction::setState(State state) {
    if (state == _state) return;
    _state = state;
    OnStateChanged();
}

engine::Routine Transaction::StartExecute() { return Run(shared_from_this()); }

engine::Routine Transaction::Run(std::shared_ptr<Transaction> self) {
    if (self->_state != State::Default) co_return;
    self->setState(State::Processing);
    co_await self->Execute();
}

void Transaction::Cancel() {
    if (_state == State::Processing) setState(State::Cancelled);
}

engine::Routine FakeTransaction::Execute() { return FakeProcessing(0.1f, 1.0f, 0.0f); }

engine::Routine FakeTransaction::FakeProcessing(float durationMin, float durationMax, float failureRate) {
    return Process(std::static_pointer_cast<FakeTransaction>(shared_from_this()), durationMin, durationMax,
                   failureRate);
}

engine::Routine FakeTransaction::Process(std::shared_ptr<FakeTransaction> self, float durationMin, float durationMax,
                                         float failureRate) {
    co_await engine::Seconds(engine::Random::cosmetic().Range(durationMin, durationMax));
    if (engine::Random::cosmetic().Value() > failureRate) {
        self->OnSuccessful();
    } else {
        self->OnFailed(std::nullopt);
    }
}

engine::Routine TransactionHelper::ProcessTransaction(std::shared_ptr<Transaction> transaction,
                                                      std::function<void()> onSuccess,
                                                      std::function<void()> onFailure) {
    co_await transaction->StartExecute();
    const auto& callback = transaction->state() == Transaction::State::Successful ? onSuccess : onFailure;
    if (callback) callback();
}

}  // namespace kestrelfall
