/*
 * Opens another player's profile by account id. Show stores the id and opens the view, and
 * activation starts a fetch that moves the state machine from Processing to Successful or Failed.
 * On success the reply fills the info panel, and its statistics are gathered into a match record
 * from which the statistics panel gets its count and win rate.
 */
#include "ui/menus/network_player_profile_view_controller.h"

#include "backend/transactions/profile_transactions.h"
#include "content/playerdata/game_data.h"
#include "content/resources/player_resources_game_data_map.h"
#include "framework/views/state_machine_component.h"
#include "ui/menus/player_info_panels.h"

namespace kestrelfall {

ENGINE_TYPE(NetworkPlayerProfileViewController, UIViewController) {
    ENGINE_FIELDS(infoPanelController, statisticsPanelController, transactionStateController);
    type.Method("Show", [](NetworkPlayerProfileViewController& view, int accountId) { view.Show(accountId); });
}

void NetworkPlayerProfileViewController::Show(int playerAccountId) {
    // Stored before the view opens, because ActivateView builds its request from it.
    _playerAccountId = playerAccountId;
    Show();
}

void NetworkPlayerProfileViewController::ActivateView() {
    UIViewSingleton<NetworkPlayerProfileViewController>::ActivateView();
    const auto change = [this](Transaction::State state) {
        if (transactionStateController) transactionStateController->ChangeState(state);
    };
    if (transactionStateController) transactionStateController->Close();
    change(Transaction::State::Processing);
    auto transaction = std::make_shared<ServerTransaction_GetPlayerProfile>(_playerAccountId);
    _getPlayerProfileTransaction = transaction;
    // The success callback holds its own pointer to the transaction, so it reads this request's
    // response even if the member has since been replaced by another opening.
    Start(TransactionHelper::ProcessTransaction(
        transaction,
        [this, change, transaction] {
            change(Transaction::State::Successful);
            ShowProfile(transaction->response);
        },
        [change] { change(Transaction::State::Failed); }));
}

void NetworkPlayerProfileViewController::ShowProfile(const PlayerProfileResponse& profile) {
    if (infoPanelController) {
        // The reply gives a level and the exp within it, while the info panel takes one total.
        const int totalExp = PlayerProgressionResources::levelCurve().ConvertLevelExpToTotalExp(
            {.level = profile.Level, .exp = profile.Exp});
        infoPanelController->SetContent(profile.player.DisplayName, profile.player.AvatarId().value_or(""),
                                        PlayerProfile::ConvertToDisplayAccountId(profile.player.AccountId), totalExp);
    }
    PlayerGameMatchRecord record;
    for (const ResourceEntry& statistic : profile.Statistic) {
        const auto* mapped = PlayerResourcesGameDataLinker::GetDataMapEntryWithResourceId(statistic.ResourceId);
        if (!mapped) continue;
        // Statistics arrive by resource id. One that has no mapping, or whose mapped id is not a
        // match result, is left out of the record.
        const auto state = engine::ParseEnum<GameMatchResultState>(mapped->associatedId);
        if (state && *state != GameMatchResultState::Undefined) record.SetMatchCount(statistic.Quantity, *state);
    }
    // Another player's time played is not public.
    if (statisticsPanelController) {
        statisticsPanelController->SetContent(record.totalMatchCount(), record.winRatePercent(), 0.0f);
    }
}

}  // namespace kestrelfall
