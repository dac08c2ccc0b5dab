#pragma once
// Certificates for the TLS tests, made at test time: a test CA, server certificates it issues,
// and self-signed ones. Keys are EC P-256.
#include <string>
#include <vector>

namespace Engine::Testing {

struct TlsIdentity {
    std::string certificatePem;  // the leaf certificate
    std::string privateKeyPem;
};

// A name list for a certificate's subjectAltName: DNS names and IP addresses.
struct SubjectNames {
    std::vector<std::string> dns;
    std::vector<std::string> ips;
};

class TestCertificateAuthority {
public:
    explicit TestCertificateAuthority(const std::string& commonName = "ruvo test CA");
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& CertificatePem() const { return _certPem; }
    // A server certificate issued by this CA.
    TlsIdentity Issue(const std::string& commonName, const SubjectNames& names);
    // Writes the CA certificate to a fresh file (removed with this object) and returns its path.
    const std::string& CertificateFile();

private:
    void* _key = nullptr;   // EVP_PKEY*
    void* _cert = nullptr;  // X509*
    std::string _certPem;
    std::string _file;
    long _serial = 2;
};

// A self-signed server certificate (its own issuer; trusted by nobody).
TlsIdentity MakeSelfSigned(const std::string& commonName, const SubjectNames& names);

}  // namespace Engine::Testing
