#pragma once

/// SIGINT and SIGTERM as requests to quit in order.
namespace engine::quit_signals {

/// From now on they are only noted, for `Engine::Run` to act on. `Run` calls this itself; a program that is going to
/// reach `Run` calls it first of all, so that it is not killed while it loads.
void Catch();

bool hasArrived();

}  // namespace engine::quit_signals
