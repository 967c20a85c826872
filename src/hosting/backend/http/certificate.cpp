#include "hosting/backend/http/certificate.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/data_error.h"
#include "engine/storage/files.h"

namespace kestrelfall::http {
namespace {

constexpr long kValidSeconds = 10L * 365 * 24 * 3600;

template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* pointer) { Free(pointer); })>;

std::string PemOf(auto write) {
    Owned<BIO, BIO_free_all> memory(BIO_new(BIO_s_mem()));
    if (!memory || !write(memory.get())) throw engine::DataError("Cannot write a certificate");
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &bytes);
    return std::string(bytes, size);
}

void AddExtension(X509* certificate, int id, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str()));
    if (!extension || !X509_add_ext(certificate, extension.get(), -1))
        throw engine::DataError(fmt::format("Cannot make a certificate for \"{}\"", value));
}

std::vector<std::string> AddressesOfThisMachine() {
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return addresses;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        // A link-local address comes and goes with the network's own server, and no client is sent to one.
        if ((ntohl(address.s_addr) >> 16) == 0xa9fe) continue;
        if (inet_ntop(AF_INET, &address, text, sizeof text)) addresses.emplace_back(text);
    }
    freeifaddrs(interfaces);
    return addresses;
}

/// Whether the key is that of the certificate: a host stopped between writing the one and the other leaves a pair
/// that the server refuses.
bool AreAPair(const TlsFiles& files) {
    const std::unique_ptr<FILE, int (*)(FILE*)> certificateFile(std::fopen(files.certificate.c_str(), "r"),
                                                                std::fclose);
    const std::unique_ptr<FILE, int (*)(FILE*)> keyFile(std::fopen(files.privateKey.c_str(), "r"), std::fclose);
    if (!certificateFile || !keyFile) return false;
    const Owned<X509, X509_free> certificate(PEM_read_X509(certificateFile.get(), nullptr, nullptr, nullptr));
    const Owned<EVP_PKEY, EVP_PKEY_free> key(PEM_read_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr));
    return certificate && key && X509_check_private_key(certificate.get(), key.get()) == 1;
}

}  // namespace

std::vector<std::string> NamesToCertify(const std::vector<std::string>& hosts) {
    std::vector<std::string> names = {"IP:127.0.0.1", "DNS:localhost"};
    const auto add = [&](const std::string& name) {
        if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    };
    for (const std::string& host : hosts) {
        if (host == "0.0.0.0") {
            for (const std::string& address : AddressesOfThisMachine()) add("IP:" + address);
        } else if (host != "localhost" && !host.empty()) {
            add("IP:" + host);
        }
    }
    return names;
}

std::vector<std::string> CertifiedNames(const std::filesystem::path& certificate) {
    std::vector<std::string> names;
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(certificate.c_str(), "r"), std::fclose);
    if (!file) return names;
    const Owned<X509, X509_free> read(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    if (!read) return names;
    const Owned<GENERAL_NAMES, GENERAL_NAMES_free> alternatives(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(read.get(), NID_subject_alt_name, nullptr, nullptr)));
    for (int index = 0; alternatives && index < sk_GENERAL_NAME_num(alternatives.get()); ++index) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(alternatives.get(), index);
        if (name->type == GEN_DNS) {
            const ASN1_IA5STRING* text = name->d.dNSName;
            names.push_back("DNS:" + std::string(reinterpret_cast<const char*>(text->data), text->length));
        } else if (name->type == GEN_IPADD && name->d.iPAddress->length == 4) {
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, name->d.iPAddress->data, text, sizeof text))
                names.push_back("IP:" + std::string(text));
        }
    }
    return names;
}

TlsFiles EnsureCertificate(const std::filesystem::path& folder, const std::vector<std::string>& hosts) {
    namespace fs = std::filesystem;
    const TlsFiles files{folder / "certificate.pem", folder / "key.pem"};
    std::vector<std::string> names = NamesToCertify(hosts);
    // Links are made anew in place, never followed: they may lead anywhere.
    const bool areFiles = fs::is_regular_file(fs::symlink_status(files.certificate)) &&
                          fs::is_regular_file(fs::symlink_status(files.privateKey));
    const std::vector<std::string> held = areFiles ? CertifiedNames(files.certificate) : std::vector<std::string>{};
    if (areFiles && AreAPair(files)) {
        if (std::ranges::all_of(names, [&](const std::string& name) { return std::ranges::count(held, name) > 0; })) {
            // Hosts before this one kept it from other users, though it is for handing out.
            std::error_code ignored;
            fs::permissions(files.certificate, fs::perms::group_read | fs::perms::others_read,
                            fs::perm_options::add | fs::perm_options::nofollow, ignored);
            return files;
        }
        // Clients may still reach the host by the names it had, as when an address comes back.
        for (const std::string& name : held) {
            if (std::ranges::find(names, name) == names.end()) names.push_back(name);
        }
    }

    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate) throw engine::DataError("Cannot make a key for the certificate");
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), long(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidSeconds);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("kestrelfall-host"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate.get(), name);

    AddExtension(certificate.get(), NID_subject_alt_name, fmt::format("{}", fmt::join(names, ",")));
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (!X509_sign(certificate.get(), key.get(), EVP_sha256())) throw engine::DataError("Cannot sign the certificate");

    // The key first: a certificate without its key would be taken as made.
    engine::storage::WriteFile(files.privateKey, PemOf([&](BIO* out) {
                                   return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr,
                                                                   nullptr);
                               }));
    engine::storage::WriteFile(files.certificate,
                               PemOf([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); }),
                               engine::storage::Readers::Everyone);
    return files;
}

}  // namespace kestrelfall::http
