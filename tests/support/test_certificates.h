#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "support/process.h"

namespace plyx::test {

/// A throw-away certificate authority and a server certificate for 127.0.0.1 and localhost
/// signed by it, made with OpenSSL in memory. The CA certificate is also written as PEM to a
/// private temporary folder, for clients that trust it by file.
class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  /// PEM file holding the CA certificate.
  const std::string& caFile() const { return caFile_; }
  /// Folder of caFile(), free for other test files.
  const std::string& folder() const { return dir_.path(); }
  X509* serverCertificate() const { return serverCert_; }
  EVP_PKEY* serverKey() const { return serverKey_; }

 private:
  TempDir dir_;
  std::string caFile_;
  EVP_PKEY* caKey_ = nullptr;
  X509* caCert_ = nullptr;
  EVP_PKEY* serverKey_ = nullptr;
  X509* serverCert_ = nullptr;
};

}  // namespace plyx::test
