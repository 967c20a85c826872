#pragma once

namespace engine {
class NetworkSchema;
}

namespace kestrelfall::NetworkUserRegistration {

/// Hands the game's command, events, states, templates and scenes to the layer, which calls this at every start.
void EnvironmentSetup(engine::NetworkSchema& schema);

}  // namespace kestrelfall::NetworkUserRegistration
