#pragma once

#include <filesystem>
#include <string>

namespace kestrelfall::backend {

/// The reply of "Client/Config", made from the same files that the client ships with: the level curve, the level-up
/// rewards, the gear upgrade costs and the shop catalogs, each amount written as a resource rule through the resource
/// map. So the client that rebuilds its content from it gets back what it ships with, and the economy is written once.
/// The designer's gear offers come under "GearShop", which the host sells but keeps out of the reply.
/// `resources` is the shipped "resources" folder. Throws `DataError` for a file that is missing or broken.
std::string ShippedConfiguration(const std::filesystem::path& resources);

}  // namespace kestrelfall::backend
