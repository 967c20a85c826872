#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdk/vorq_web_request.h"
#include "content/playerdata/level_progression.h"
#include "content/resources/reward_entry.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace kestrelfall {

/// A change of player data, or a read that a screen waits for: one asynchronous body that runs once. Make it with
/// `std::make_shared`, since its routine and its backend callbacks keep it.
class Transaction : public std::enable_shared_from_this<Transaction> {
public:
    enum class State { Default, Processing, Successful, Failed, Cancelled };
    ENGINE_NESTED_ENUM(State, Default, Processing, Successful, Failed, Cancelled)

    virtual ~Transaction() = default;

    engine::Event<State> StateChangedEvent;

    State state() const { return _state; }
    /// Whether one is there and under way: what screens ask before they start another.
    static bool IsProcessing(const std::shared_ptr<Transaction>& transaction) {
        return transaction && transaction->state() == State::Processing;
    }
    /// Raises the event only on a change.
    void setState(State state);
    /// Absent until a failure gave a text.
    const std::optional<std::string>& error() const { return _error; }

    /// `Failed`, with the text stored after the state event.
    void Fail(std::optional<std::string> failure) {
        setState(State::Failed);
        _error = std::move(failure);
    }

    /// Runs the transaction, once: it does nothing unless the state is `Default`.
    engine::Routine StartExecute();
    /// `Processing` becomes `Cancelled`; a request already sent is not withdrawn, and its answer is ignored.
    virtual void Cancel();

protected:
    virtual engine::Routine Execute() = 0;
    virtual void OnStateChanged() { StateChangedEvent.Raise(_state); }

    std::optional<std::string> _error;

private:
    static engine::Routine Run(std::shared_ptr<Transaction> self);

    State _state = State::Default;
};

/// Wraps one backend call, retried when it fails, and then waits until its effect has reached the local data.
template <class T>
class ServerTransaction : public Transaction {
public:
    bool autoRetry = true;
    int maxRetryAttempts = 3;
    int retryAttempts = 0;
    T response;

    /// A call that spends is never sent again when its reply did not come: the backend may have done it, and a
    /// repeat would charge the player twice. What the backend answered, refusals and failures, is retried.
    bool CanRetry() const {
        return autoRetry && retryAttempts < maxRetryAttempts && !(isSpending() && _isLastCallUnanswered);
    }
    void ResetRetryAttempts() { retryAttempts = 0; }

    void Cancel() override {
        Transaction::Cancel();
        ResetRetryAttempts();
    }

protected:
    /// Starts the one call, with `SuccessCallback()` and `FailureCallback()`.
    virtual void InvokeServerFunction() = 0;
    /// True for a purchase, an upgrade or a claim.
    virtual bool isSpending() const { return false; }

    virtual void OnSuccess(const T& reply) {
        if (state() != State::Processing) return;
        ProcessResponse(reply);
        setState(State::Successful);
    }
    virtual void ProcessResponse(const T& reply) { response = reply; }
    virtual void OnFailure(const VorqError& failure) {
        if (state() != State::Processing) return;
        _isLastCallUnanswered = failure.httpCode == 0;
        setState(State::Failed);
        _error = failure.ToString();
    }
    virtual bool ReadyToFinalize() { return true; }
    virtual void OnFinalized() {}

    /// Callbacks that are ignored once the transaction is gone.
    VorqResponseCallback<T> SuccessCallback() {
        return [self = Weak()](const T& reply) {
            if (const auto transaction = self.lock()) transaction->OnSuccess(reply);
        };
    }
    VorqErrorCallback FailureCallback() {
        return [self = Weak()](const VorqError& failure) {
            if (const auto transaction = self.lock()) transaction->OnFailure(failure);
        };
    }

    engine::Routine Execute() override {
        return Serve(std::static_pointer_cast<ServerTransaction>(shared_from_this()));
    }

private:
    bool _isLastCallUnanswered = false;

    std::weak_ptr<ServerTransaction> Weak() { return std::static_pointer_cast<ServerTransaction>(shared_from_this()); }

    static engine::Routine Serve(std::shared_ptr<ServerTransaction> self) {
        self->InvokeServerFunction();
        for (;;) {
            const State now = self->state();
            if (now == State::Successful) break;
            if (now == State::Cancelled) co_return;
            if (now == State::Failed) {
                if (!self->CanRetry()) co_return;
                ++self->retryAttempts;
                self->setState(State::Processing);
                self->InvokeServerFunction();
                continue;
            }
            co_await engine::NextFrame();
        }
        while (!self->ReadyToFinalize()) co_await engine::NextFrame();
        self->OnFinalized();
    }
};

/// The result scene's summary, whichever variant it runs.
class IGameResultSummaryTransaction {
public:
    virtual ~IGameResultSummaryTransaction() = default;
    /// Absent when the match gave none.
    std::optional<std::vector<std::shared_ptr<RewardEntry>>> rewards;
    /// The level before the match's rewards.
    LevelProgressionInfo playerLevelInfoSnapshot;
};

namespace TransactionHelper {
/// Runs the transaction to its end, then calls `onSuccess` if it succeeded and `onFailure` otherwise.
engine::Routine ProcessTransaction(std::shared_ptr<Transaction> transaction, std::function<void()> onSuccess = {},
                                   std::function<void()> onFailure = {});
}  // namespace TransactionHelper

}  // namespace kestrelfall
