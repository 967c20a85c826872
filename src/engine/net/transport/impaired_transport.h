#pragma once

#include <memory>

#include "engine/net/config.h"
#include "engine/net/transport/transport.h"

namespace engine {

/// Puts seeded delay, jitter, loss and duplication on both directions of any transport. It counts time in ticks, so
/// it behaves the same in a real process and in a simulation.
std::unique_ptr<Transport> Impair(std::unique_ptr<Transport> inner, const LinkConditions& conditions);

}  // namespace engine
