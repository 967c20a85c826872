/*
 * Static initialisation hands EnvironmentSetup to the network layer, and each call fills the
 * schema it is given: first the command, the events and the states, then the templates and scenes.
 * No call leaves anything behind here, so it can run again on a new schema.
 */
#include "netschema/registration.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/net/schema.h"
#include "netschema/id_tables.h"
#include "netschema/listener_bases.h"
#include "netschema/player_command.h"

namespace kestrelfall {
namespace {

const engine::SchemaSetup schemaSetup(NetworkUserRegistration::EnvironmentSetup);

/// The events of both lists, by type id.
template <class... Global, class... Entity>
void AddEvents(engine::NetworkSchema& schema, EventList<Global...>, EventList<Entity...>) {
    constexpr int kFirst = std::min({Global::kTypeId..., Entity::kTypeId...});
    constexpr int kLast = std::max({Global::kTypeId..., Entity::kTypeId...});
    // Walking the ids upward makes the order of the lists irrelevant: NetworkEntityAddForceEvent,
    // id 5, comes from the second list yet goes in right after id 4. An id that no event has adds
    // nothing.
    for (int id = kFirst; id <= kLast; ++id) {
        ((Global::kTypeId == id ? schema.Add<Global>() : void()), ...);
        ((Entity::kTypeId == id ? schema.Add<Entity>() : void()), ...);
    }
}

}  // namespace

ENGINE_TYPE(NetworkGlobalListenerBase, engine::NetworkGlobalListener) {}

void NetworkUserRegistration::EnvironmentSetup(engine::NetworkSchema& schema) {
    schema.Add<NetworkPlayerCommand>();
    AddEvents(schema, GlobalEvents(), EntityEvents());
    schema.Add<NetworkCharacterState>();
    schema.Add<NetworkObjectState>();
    schema.Add<NetworkEntityState>();
    schema.Add<NetworkGameModeState>();
    schema.Add<NetworkCaptureZoneState>();

    for (const auto& [name, id] : engine::kEnumMembers<NetworkPrefabIds>) schema.AddPrefab(static_cast<int>(id), name);
    // The counter restarts at 0 on each call and follows the array, so "Debug_EsportLauncher" gets
    // key 0 and "Debug_GameLauncher" key 1.
    for (std::int16_t id = 0; const std::string_view name : NetworkSceneIds::AllScenes) {
        schema.AddScene(NetworkSceneIds::SceneKey(0, id++), name);
    }
}

}  // namespace kestrelfall
