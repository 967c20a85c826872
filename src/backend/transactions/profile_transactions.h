#pragma once

#include <string>

#include "backend/sdk/player_profile.h"
#include "backend/transactions/transaction.h"

namespace kestrelfall {

/// Another player's public profile, for the screen that shows it.
class ServerTransaction_GetPlayerProfile : public ServerTransaction<PlayerProfileResponse> {
public:
    explicit ServerTransaction_GetPlayerProfile(int playerAccountId) : playerAccountId(playerAccountId) {}

    int playerAccountId = 0;

protected:
    void InvokeServerFunction() override;
};

/// The player's display name; the local profile takes it once the backend has.
class ServerTransaction_UpdatePlayerName : public ServerTransaction<VorqResponse> {
public:
    explicit ServerTransaction_UpdatePlayerName(std::string name) : newName(std::move(name)) {}

    std::string newName;

protected:
    void InvokeServerFunction() override;
    void OnSuccess(const VorqResponse& reply) override;
};

/// The player's profile icon, kept in the account data.
class ServerTransaction_UpdatePlayerProfileIcon : public ServerTransaction<LoginResponse> {
public:
    explicit ServerTransaction_UpdatePlayerProfileIcon(std::string iconId) : newIconId(std::move(iconId)) {}

    std::string newIconId;

protected:
    void InvokeServerFunction() override;
    void OnSuccess(const LoginResponse& reply) override;
};

}  // namespace kestrelfall
