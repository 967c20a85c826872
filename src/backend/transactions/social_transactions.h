/*
 * Declares one transaction per mail or account request, plus a composite that gathers several
 * accounts. The single requests only supply InvokeServerFunction; retries, the response and the
 * state come from ServerTransaction.
 */
#pragma once

#include <memory>
#include <vector>

#include "backend/sdk/friends.h"
#include "backend/sdk/mail_box.h"
#include "backend/transactions/transaction.h"

// The mail and friends screens' server transactions.
namespace kestrelfall {

class ServerTransaction_GetMails : public ServerTransaction<MailBoxResponse> {
protected:
    void InvokeServerFunction() override;
};

class ServerTransaction_ReadMail : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_ReadMail(int mailId) : mailId(mailId) {}
    int mailId;

protected:
    void InvokeServerFunction() override;
};

/// The rewards arrive as resource notifications.
class ServerTransaction_ClaimMailRewards : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_ClaimMailRewards(int mailId) : mailId(mailId) {}
    int mailId;

protected:
    void InvokeServerFunction() override;
};

class ServerTransaction_DeleteMail : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_DeleteMail(int mailId) : mailId(mailId) {}
    int mailId;

protected:
    void InvokeServerFunction() override;
};

class ServerTransaction_GetPlayerAccountInfo : public ServerTransaction<PlayerAccountResponse> {
public:
    explicit ServerTransaction_GetPlayerAccountInfo(int accountId) : accountId(accountId) {}
    int accountId;

protected:
    void InvokeServerFunction() override;
};

/// The accounts of the recent teammates, one after the other.
class ServerTransaction_GetSuggestedFriendList : public Transaction {
public:
    // Grows in request order while the load runs; after a failure or a cancel it holds just the
    // accounts received until then.
    std::vector<PlayerAccountResponse> friendList;

    void Cancel() override;

protected:
    engine::Routine Execute() override;

private:
    // Static, with the owner passed as a shared pointer, so that the suspended routine keeps the
    // transaction alive.
    static engine::Routine Load(std::shared_ptr<ServerTransaction_GetSuggestedFriendList> self);

    // The child being awaited, to which Cancel is passed on; null when none runs.
    std::shared_ptr<Transaction> _current;
};

}  // namespace kestrelfall
