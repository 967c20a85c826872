/*
 * Sends the mail and friend requests through the SDK, with callbacks from the ServerTransaction
 * base that settle each transaction's state. The suggested friend list is a composite: it awaits
 * one account request per recent player and keeps the running child in `_current`, where Cancel
 * can reach it.
 */
#include "backend/transactions/social_transactions.h"

#include <utility>

namespace kestrelfall {

void ServerTransaction_GetMails::InvokeServerFunction() { MailBox::GetMails(SuccessCallback(), FailureCallback()); }

void ServerTransaction_ReadMail::InvokeServerFunction() { MailBox::Read(mailId, SuccessCallback(), FailureCallback()); }

void ServerTransaction_ClaimMailRewards::InvokeServerFunction() {
    MailBox::Claim(mailId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_DeleteMail::InvokeServerFunction() {
    MailBox::Delete(mailId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_GetPlayerAccountInfo::InvokeServerFunction() {
    Friend::FindPlayer(accountId, SuccessCallback(), FailureCallback());
}

engine::Routine ServerTransaction_GetSuggestedFriendList::Execute() {
    return Load(std::static_pointer_cast<ServerTransaction_GetSuggestedFriendList>(shared_from_this()));
}

engine::Routine ServerTransaction_GetSuggestedFriendList::Load(
    std::shared_ptr<ServerTransaction_GetSuggestedFriendList> self) {
    // The list is read live, as a request sent meanwhile takes its player off it.
    for (std::size_t index = 0; index < Friend::recentPlayerIds().size(); ++index) {
        // Cancel may have come while the previous child was awaited.
        if (self->state() != State::Processing) co_return;
        const auto child = std::make_shared<ServerTransaction_GetPlayerAccountInfo>(Friend::recentPlayerIds()[index]);
        self->_current = child;
        co_await child->StartExecute();
        self->_current.reset();
        // The child has used up its own retries by now, so its failure ends the whole list, unless
        // that was cancelled first.
        if (child->state() == State::Failed) {
            if (self->state() == State::Processing) {
                self->setState(State::Failed);
                self->_error = child->error();
            }
            co_return;
        }
        if (child->state() == State::Successful) self->friendList.push_back(child->response);
    }
    // An empty list of recent players comes straight here and succeeds.
    if (self->state() == State::Processing) self->setState(State::Successful);
}

void ServerTransaction_GetSuggestedFriendList::Cancel() {
    Transaction::Cancel();
    // The member is emptied first, so a state handler run by the child's Cancel finds no current
    // child.
    if (const auto child = std::exchange(_current, nullptr)) child->Cancel();
}

}  // namespace kestrelfall
