#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/json.h"

namespace kestrelfall::backend {

/// The operator's mail: to one account, or to all of them.
struct MailOrder {
    std::optional<std::int64_t> to;  ///< None for every account.
    std::string title;
    std::string message;
    engine::Json rewards;  ///< Null, or an array of resource rules.
};

/// The game's resources, each id with the name of its type, as the shipped resource map gives them.
using ResourceCatalog = std::map<std::string, std::string, std::less<>>;
/// From the shipped "resources" folder. Throws `DataError` for a map that is missing or broken.
ResourceCatalog ShippedResources(const std::filesystem::path& resources);

/// Writes the mail into the host's database, running or not; a running host delivers it within a second or two.
/// Answers how many mails went out. Throws `DataError` for a mail that breaks the bounds, an unknown account, or a
/// reward of a resource that `resources` lacks or gives another type.
std::int64_t SendMail(const std::filesystem::path& dataFolder, const MailOrder& order,
                      const ResourceCatalog& resources);

}  // namespace kestrelfall::backend
