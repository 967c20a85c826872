#pragma once

#include <cstdint>
#include <filesystem>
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

/// Writes the mail into the host's database, running or not; a running host delivers it within a second or two.
/// Answers how many mails went out. Throws `DataError` for a mail that breaks the bounds or an unknown account.
std::int64_t SendMail(const std::filesystem::path& dataFolder, const MailOrder& order);

}  // namespace kestrelfall::backend
