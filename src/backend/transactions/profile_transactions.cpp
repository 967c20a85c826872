/*
 * Fetches a player's profile and changes the player's own name and icon through the backend. The
 * two updates write the new value to the local profile only after the base has settled on
 * Successful; fetching leaves local data alone.
 */
#include "backend/transactions/profile_transactions.h"

#include "content/playerdata/game_data_manager.h"

namespace kestrelfall {

void ServerTransaction_GetPlayerProfile::InvokeServerFunction() {
    PlayerProfile::GetPlayerProfile(playerAccountId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_UpdatePlayerName::InvokeServerFunction() {
    PlayerProfile::UpdateDisplayName(newName, SuccessCallback(), FailureCallback());
}

void ServerTransaction_UpdatePlayerName::OnSuccess(const VorqResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() != State::Successful) return;
    // The value written is the one that was requested, not one read from the reply. Without local
    // data this step is skipped.
    if (GameData* data = GameDataManager::gameData()) data->playerProfile().SetPlayerName(newName);
}

void ServerTransaction_UpdatePlayerProfileIcon::InvokeServerFunction() {
    PlayerProfile::UpdateAvatar(newIconId, SuccessCallback(), FailureCallback());
}

void ServerTransaction_UpdatePlayerProfileIcon::OnSuccess(const LoginResponse& reply) {
    ServerTransaction::OnSuccess(reply);
    if (state() != State::Successful) return;
    if (GameData* data = GameDataManager::gameData()) data->playerProfile().SetProfileIconId(newIconId);
}

}  // namespace kestrelfall
