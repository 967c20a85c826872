/*
 * Turns a refusal code and a message into the status, number and name of the reply by searching
 * one constant table from the top.
 */
#include "hosting/backend/client_api/refusal_codes.h"

namespace kestrelfall::backend {

http::Refusal Refuse(Code code, std::string message) {
    struct Known {
        Code code;
        int status;
        const char* name;
    };
    // A code added to the enum needs a row here as well; without one it goes out as a 500 named
    // "ServerFailure".
    static constexpr Known kKnown[] = {
        {Code::ServerFailure, 500, "ServerFailure"},
        {Code::InvalidRequest, 400, "InvalidRequest"},
        {Code::UnknownAccount, 400, "UnknownAccount"},
        {Code::InvalidLoginToken, 400, "InvalidLoginToken"},
        {Code::InvalidCredentials, 400, "InvalidCredentials"},
        {Code::InvalidCode, 400, "InvalidCode"},
        {Code::EmailTaken, 400, "EmailTaken"},
        {Code::InvalidEmail, 400, "InvalidEmail"},
        {Code::NotFound, 400, "NotFound"},
        {Code::FriendLimit, 400, "FriendLimit"},
        {Code::AlreadyFriends, 400, "AlreadyFriends"},
        {Code::NoSuchRequest, 400, "NoSuchRequest"},
        {Code::InsufficientResources, 400, "InsufficientResources"},
        {Code::AlreadyClaimed, 400, "AlreadyClaimed"},
        {Code::UsernameTaken, 400, "UsernameTaken"},
        {Code::InvalidName, 400, "InvalidName"},
        {Code::TooSoon, 400, "TooSoon"},
        {Code::LimitReached, 400, "LimitReached"},
        {Code::NotOwned, 400, "NotOwned"},
        {Code::NotInLobby, 400, "NotInLobby"},
        {Code::NotLobbyHost, 400, "NotLobbyHost"},
        {Code::LobbyClosed, 400, "LobbyClosed"},
        {Code::LobbyFull, 400, "LobbyFull"},
        {Code::LobbyStarted, 400, "LobbyStarted"},
        {Code::NotInvited, 400, "NotInvited"},
        {Code::NotReady, 400, "NotReady"},
        {Code::AlreadyOwned, 400, "AlreadyOwned"},
        {Code::InvalidReceipt, 400, "InvalidReceipt"},
        {Code::InvalidTicket, 401, "InvalidTicket"},
        {Code::AdminRefused, 403, "AdminRefused"},
        {Code::TooManyRequests, 429, "TooManyRequests"},
        // The player must hear of it, so the code is the one that is always shown.
        {Code::StorageFull, 507, "StorageFull"},
    };
    for (const Known& known : kKnown) {
        if (known.code != code) continue;
        // Only the number is replaced: `StorageFull` keeps its status 507 and its name but carries
        // 40000 instead of 50700. The other rows send their own number, so `TooManyRequests` goes
        // out as 429 with 42900.
        const int errorCode = code == Code::StorageFull ? int(Code::ServerFailure) : int(code);
        return {.status = known.status,
                .errorCode = errorCode,
                .errorName = known.name,
                .errorMessage = std::move(message)};
    }
    // Reached when no row matched. The message is still whole here, because the loop moves it only
    // in the pass that returns.
    return {.status = 500,
            .errorCode = int(Code::ServerFailure),
            .errorName = "ServerFailure",
            .errorMessage = std::move(message)};
}

}  // namespace kestrelfall::backend
