#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hosting/backend/http/server.h"

namespace kestrelfall::http {

/// The names that a certificate of a host listening on `hosts` (IPv4 addresses or localhost) must hold, as
/// "IP:192.168.1.20" or "DNS:localhost": each host, the IPv4 addresses of this machine's interfaces that are up, but
/// not link-local ones, in place of 0.0.0.0, and loopback.
std::vector<std::string> NamesToCertify(const std::vector<std::string>& hosts);

/// The names that a certificate holds, in the same form; none when it cannot be read.
std::vector<std::string> CertifiedNames(const std::filesystem::path& certificate);

/// The certificate and key in `folder`, made there on first use and made anew, keeping the names it had, when the
/// certificate lacks a name of `NamesToCertify(hosts)`; made anew too when either is a link or the key is not the
/// certificate's. A self-signed certificate that a client can be given as its trust anchor. Anybody may read
/// the certificate, and only the user the key. Throws `DataError` when they can be neither read nor made.
TlsFiles EnsureCertificate(const std::filesystem::path& folder, const std::vector<std::string>& hosts);

}  // namespace kestrelfall::http
