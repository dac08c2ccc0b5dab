/*
 * Builds short-lived P-256 keys and X.509 certificates with OpenSSL for TLS tests. An authority
 * signs its own root in the constructor and keeps it with its key, so that each issued server
 * certificate can be signed by it; a self-signed server certificate has no such root behind it.
 * Identities are handed out as PEM text, and their OpenSSL objects are freed before returning. The
 * root reaches disk only when its file is first asked for, and the destructor removes that file.
 */
#include "tests/engine/http/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace Engine::Testing {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("TestCertificates: ") + what + " failed");
}

EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "EVP_EC_gen");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    // The context gives OpenSSL the issuer and subject certificates, from which values such as
    // "hash" and "keyid:always" are computed.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "X509V3_EXT_conf_nid");
    Check(X509_add_ext(cert, ext, -1) == 1, "X509_add_ext");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

std::string AltNames(const SubjectNames& names) {
    std::string s;
    for (const auto& d : names.dns) s += (s.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const auto& ip : names.ips) s += (s.empty() ? "" : ",") + std::string("IP:") + ip;
    return s;
}

// A certificate for `key`, signed by `issuerKey` (issuer null: self-signed).
X509* MakeCert(EVP_PKEY* key, const std::string& cn, long serial, X509* issuer, EVP_PKEY* issuerKey, bool ca,
               const SubjectNames* names) {
    X509* cert = X509_new();
    Check(cert != nullptr, "X509_new");
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago, which tolerates small clock differences, until seven days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 7);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    // A self-signed certificate is its own signer, so its subject must be filled in before it is
    // copied as the issuer name.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (ca) {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    // The hash is taken from the public key, which must be set by now. A certificate with an
    // issuer then copies the issuer's identifier, so the root needs this extension too.
    AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (issuer) AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    if (names) {
        std::string alt = AltNames(*names);
        if (!alt.empty()) AddExtension(cert, signer, NID_subject_alt_name, alt);
    }
    // Signing comes last because the signature covers all fields and extensions set above.
    // X509_sign returns the signature's size, hence the test for more than zero.
    Check(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
    return cert;
}

std::string ToPem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO and has no terminating zero, so it is copied by length before
    // the BIO is freed.
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string ToPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // The null cipher writes the key unencrypted, so reading it needs no passphrase.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName) {
    EVP_PKEY* key = NewKey();
    X509* cert = MakeCert(key, commonName, 1, nullptr, nullptr, true, nullptr);
    _key = key;
    _cert = cert;
    _certPem = ToPem(cert);
}

TestCertificateAuthority::~TestCertificateAuthority() {
    X509_free(static_cast<X509*>(_cert));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(_key));
    if (!_file.empty()) {
        // The error_code overload keeps the destructor from throwing if the file cannot be
        // removed.
        std::error_code ec;
        std::filesystem::remove(_file, ec);
    }
}

TlsIdentity TestCertificateAuthority::Issue(const std::string& commonName, const SubjectNames& names) {
    EVP_PKEY* key = NewKey();
    // Each certificate takes the next serial, since an issuer's serials must differ.
    X509* cert = MakeCert(key, commonName, _serial++, static_cast<X509*>(_cert), static_cast<EVP_PKEY*>(_key), false, &names);
    TlsIdentity id{ToPem(cert), ToPem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return id;
}

const std::string& TestCertificateAuthority::CertificateFile() {
    if (_file.empty()) {
        // Shared by all authorities in the process; together with the process id it keeps their
        // file names apart.
        static std::atomic<int> counter{0};
        auto path = std::filesystem::temp_directory_path() /
                    ("ruvo-test-ca-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".pem");
        std::ofstream out(path, std::ios::binary);
        out << _certPem;
        Check(static_cast<bool>(out), "writing the CA file");
        _file = path.string();
    }
    return _file;
}

TlsIdentity MakeSelfSigned(const std::string& commonName, const SubjectNames& names) {
    EVP_PKEY* key = NewKey();
    // A null issuer and issuer key make the certificate sign itself, yet it is still marked
    // CA:FALSE.
    X509* cert = MakeCert(key, commonName, 1, nullptr, nullptr, false, &names);
    TlsIdentity id{ToPem(cert), ToPem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return id;
}

}  // namespace Engine::Testing
