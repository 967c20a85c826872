#pragma once

#include <filesystem>
#include <string>

#include "engine/core/json.h"

namespace kestrelfall::backend {

/// The reply of `api::kConfig`, made from the same files that the client ships with: the level curve, the level-up
/// rewards, the gear upgrade costs and the shop catalogs, each amount written as a resource rule through the resource
/// map. So the client that rebuilds its content from it gets back what it ships with, and the economy is written once.
/// The designer's gear offers come under "GearShop", which the host sells but keeps out of the reply.
/// `resources` is the shipped "resources" folder. Throws `DataError` for a file that is missing or broken.
std::string ShippedConfiguration(const std::filesystem::path& resources);

/// What a new account is given, as resource rules: the "Resources" of the host's file. Throws `DataError` for a file
/// that is missing or broken, or a rule that the host would not hand out.
engine::Json StartingResources(const std::filesystem::path& file);

}  // namespace kestrelfall::backend
