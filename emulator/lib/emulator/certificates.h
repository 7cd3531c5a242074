#pragma once

#include <filesystem>

namespace emulator {

/// PEM files of one emulator run.
struct CertificateFiles {
  /// The certificate clients must trust (e.g. through SSL_CERT_FILE).
  std::filesystem::path caCert;
  /// Server certificate for 127.0.0.1 and localhost, signed by the CA.
  std::filesystem::path serverCert;
  /// The server's private key, readable by the owner only.
  std::filesystem::path serverKey;
};

/// Makes a new CA and a server certificate signed by it and writes them into `folder`. The CA's
/// private key never leaves memory. Throws std::runtime_error.
CertificateFiles generateCertificates(const std::filesystem::path& folder);

}  // namespace emulator
