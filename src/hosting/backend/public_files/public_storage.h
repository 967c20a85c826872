#pragma once

#include <filesystem>

#include "hosting/backend/http/message.h"

namespace kestrelfall::backend {

/// The public files that clients read before they sign in: "kestrelfall_public/app/<platform>/store_info.json" and
/// the notices "kestrelfall_public/news/latest.json" and "<id>.json", from a folder that the operator edits while the
/// host runs. Only GET, only plain names; a missing file is a 404 whose body is not JSON, so that no client takes it
/// for a notice.
class PublicStorage {
public:
    static constexpr std::string_view kRoot = "/kestrelfall_public/";
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    /// Copies into `folder` every shipped default that it lacks; never one that the operator has.
    PublicStorage(std::filesystem::path folder, const std::filesystem::path& defaults);

    const std::filesystem::path& folder() const { return _folder; }
    http::Response Handle(const http::Request& request) const;

private:
    std::filesystem::path _folder;
};

}  // namespace kestrelfall::backend
