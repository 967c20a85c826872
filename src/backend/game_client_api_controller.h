#pragma once

namespace kestrelfall {

/// The game's side of the backend, as the menus ask it.
struct GameClientAPIController {
    /// The backend manager holds the player's resources, so changes go through the backend; else they stay local.
    static bool isRemoteResourcesLinked();
};

}  // namespace kestrelfall
