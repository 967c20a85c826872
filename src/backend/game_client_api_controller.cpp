/*
 * Answers whether a registered backend manager holds the player's resources; with no manager
 * registered the answer is false.
 */
#include "backend/game_client_api_controller.h"

#include "backend/sdk/vorq_manager.h"

namespace kestrelfall {

bool GameClientAPIController::isRemoteResourcesLinked() {
    const VorqManager* manager = VorqManager::registered();
    return manager && manager->playerResources().has_value();
}

}  // namespace kestrelfall
