/*
 * Moves a transaction from Default to Processing, awaits its Execute and reports the outcome
 * through a callback.
 */
#include "backend/transactions/transaction.h"

namespace kestrelfall {

void Transaction::setState(State state) {
    if (state == _state) return;
    _state = state;
    OnStateChanged();
}

engine::Routine Transaction::StartExecute() { return Run(shared_from_this()); }

engine::Routine Transaction::Run(std::shared_ptr<Transaction> self) {
    // A second start returns at once, without waiting for the first to end.
    if (self->_state != State::Default) co_return;
    self->setState(State::Processing);
    co_await self->Execute();
}

void Transaction::Cancel() {
    if (_state == State::Processing) setState(State::Cancelled);
}

engine::Routine TransactionHelper::ProcessTransaction(std::shared_ptr<Transaction> transaction,
                                                      std::function<void()> onSuccess,
                                                      std::function<void()> onFailure) {
    co_await transaction->StartExecute();
    // A cancelled transaction takes the failure callback too, as does one that had already been
    // started and is still Processing.
    const auto& callback = transaction->state() == Transaction::State::Successful ? onSuccess : onFailure;
    if (callback) callback();
}

}  // namespace kestrelfall
