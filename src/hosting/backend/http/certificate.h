#pragma once

#include <filesystem>
#include <string>

#include "hosting/backend/http/server.h"

namespace kestrelfall::http {

/// The certificate and key in `folder`, made there on first use: a self-signed certificate for `host` (an IPv4
/// address or a name) and for loopback, whose file a client can be given as its trust anchor. Only the user can read
/// the key. Throws `DataError` when they can be neither read nor made.
TlsFiles EnsureCertificate(const std::filesystem::path& folder, const std::string& host);

}  // namespace kestrelfall::http
