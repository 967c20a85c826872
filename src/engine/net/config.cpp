/*
 * Registers the fields of the network settings and of the simulated link conditions, and builds
 * the configuration from them.
 */
#include "engine/net/config.h"

#include "engine/core/registry.h"
#include "engine/scene/application.h"
#include "engine/scene/assets.h"

namespace engine {

ENGINE_TYPE(LinkConditions) {
    type.Field("delayMs", &LinkConditions::delayMs);
    type.Field("jitterMs", &LinkConditions::jitterMs);
    type.Field("lossPercent", &LinkConditions::lossPercent);
    type.Field("duplicatePercent", &LinkConditions::duplicatePercent);
    type.Field("seed", &LinkConditions::seed);
}

ENGINE_TYPE(NetworkSettings, Asset) {
    type.Field("port", &NetworkSettings::port);
    type.Field("bindAddress", &NetworkSettings::bindAddress);
    type.Field("serverSendInterval", &NetworkSettings::serverSendInterval);
    type.Field("clientSendInterval", &NetworkSettings::clientSendInterval);
    type.Field("link", &NetworkSettings::link);
}

NetworkConfig NetworkConfig::Load() {
    NetworkConfig config;
    // Without the asset, `config` keeps its defaults; that is no error.
    if (const auto* settings = assets::Load<NetworkSettings>("Network/NetworkSettings")) config = *settings;
    // Comes from the application's options, not from the asset, and is set last so that assigning
    // the settings cannot replace it.
    config.directory = application::options().directory;
    return config;
}

}  // namespace engine
