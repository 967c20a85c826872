#include "hosting/backend/http/certificate.h"

#include <fmt/core.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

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

}  // namespace

TlsFiles EnsureCertificate(const std::filesystem::path& folder, const std::string& host) {
    const TlsFiles files{folder / "certificate.pem", folder / "key.pem"};
    if (std::filesystem::exists(files.certificate) && std::filesystem::exists(files.privateKey)) return files;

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

    const bool isAddress = !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
    std::string names = "IP:127.0.0.1,DNS:localhost";
    if (!host.empty() && host != "127.0.0.1" && host != "0.0.0.0" && host != "localhost")
        names += fmt::format(",{}:{}", isAddress ? "IP" : "DNS", host);
    AddExtension(certificate.get(), NID_subject_alt_name, names);
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (!X509_sign(certificate.get(), key.get(), EVP_sha256())) throw engine::DataError("Cannot sign the certificate");

    // The key first: a certificate without its key would be taken as made.
    engine::storage::WriteFile(files.privateKey, PemOf([&](BIO* out) {
                                   return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr,
                                                                   nullptr);
                               }));
    engine::storage::WriteFile(files.certificate,
                               PemOf([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); }));
    return files;
}

}  // namespace kestrelfall::http
