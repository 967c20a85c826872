/*
 * Finds the one cache component through its singleton slot, or creates it on a new node of the
 * same name.
 */
#include "content/resources/game_resources_cache_manager.h"

#include "framework/views/singleton.h"

namespace kestrelfall {

ENGINE_TYPE(GameResourcesCacheManager, engine::Component) {}

GameResourcesCacheManager& GameResourcesCacheManager::instance() {
    if (auto* existing = SingletonSlot<GameResourcesCacheManager>::Find()) return *existing;
    return engine::Node::Create("GameResourcesCacheManager").Add<GameResourcesCacheManager>();
}

}  // namespace kestrelfall
