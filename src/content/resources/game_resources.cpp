/*
 * Fetches the text of an asset as a view, and turns both a missing asset and a read error, which
 * it logs, into an empty one.
 */
#include "content/resources/game_resources.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"

namespace kestrelfall {

std::string_view GameResources::LoadText(std::string_view path) {
    try {
        if (const auto* asset = Load<engine::TextAsset>(path)) return asset->text;
    } catch (const engine::DataError& error) {
        engine::log::Error("{}", error.what());
    }
    return {};
}

}  // namespace kestrelfall
