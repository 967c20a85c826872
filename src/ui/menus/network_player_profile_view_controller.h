#pragma once

#include <memory>

#include "framework/views/ui_singletons.h"

namespace kestrelfall {

class PlayerInfoPanelController;
class PlayerStatisticsPanelController;
class ServerTransaction_GetPlayerProfile;
class StateMachineComponent;
struct PlayerProfileResponse;

/// Another player's profile, fetched from the backend each time it opens. Its panels show what they are given.
class NetworkPlayerProfileViewController : public UIViewSingleton<NetworkPlayerProfileViewController> {
public:
    engine::Ref<PlayerInfoPanelController> infoPanelController;
    engine::Ref<PlayerStatisticsPanelController> statisticsPanelController;
    engine::Ref<StateMachineComponent> transactionStateController;  ///< In a transaction's state, by name.

    int playerAccountId() const { return _playerAccountId; }
    const std::shared_ptr<ServerTransaction_GetPlayerProfile>& getPlayerProfileTransaction() const {
        return _getPlayerProfileTransaction;
    }

    void Show(int playerAccountId);
    using UIViewController::Show;

protected:
    void ActivateView() override;

private:
    void ShowProfile(const PlayerProfileResponse& profile);

    int _playerAccountId = 0;
    std::shared_ptr<ServerTransaction_GetPlayerProfile> _getPlayerProfileTransaction;
};

}  // namespace kestrelfall
