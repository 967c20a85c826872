#pragma once

#include <vector>

#include "engine/scene/node.h"
#include "framework/services/asset_tables.h"
#include "match/session/game_session_manager.h"

/// The HUD's lists by side hold the neutral look first, then the local player's team's, then the opponent's.
namespace kestrelfall::GameEntityAssetExtensions {

/// Null outside the list.
template <class T>
T* ElementAt(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < std::ssize(list) ? list[index].get() : nullptr;
}

template <class T>
T* SelectByTeam(const std::vector<engine::Ref<T>>& list, int entityTeam) {
    return ElementAt(list, GameSessionManager::GetEntityTeamRelativeToCurrentSessionPlayer(entityTeam));
}

/// Null unless the element is a `T`, or a template that has a `T` on its root.
template <class T>
T* SelectByTeam(const AssetList& assetList, int entityTeam) {
    engine::Tracked* element = SelectByTeam(assetList.assets, entityTeam);
    const auto* root = dynamic_cast<const engine::Node*>(element);
    return root ? root->Get<T>() : dynamic_cast<T*>(element);
}

}  // namespace kestrelfall::GameEntityAssetExtensions
