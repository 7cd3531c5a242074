/*
 * Builds a throwaway two-level PKI in memory: a self-signed CA and a server certificate it signs,
 * each on a fresh P-256 key, and writes only the CA certificate to ca.pem in a private folder for
 * clients to trust. Any failing step throws std::runtime_error through check.
 */
#include "support/test_certificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace plyx::test {
namespace {

void check(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + step + " failed");
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Giving both issuer and subject lets "hash" and "keyid:always" compute identifiers from their
  // keys.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "extension");
  X509_add_ext(cert, extension, -1);
  // X509_add_ext stores a copy, so the local extension is freed here.
  X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, valid from an hour ago for a day. `issuer` and
// `issuerKey` are null for a self-signed one.
X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                      long serial) {
  X509* cert = X509_new();
  check(cert != nullptr, "X509_new");
  // Version 2 is X.509 v3, which extensions need; the field counts from zero.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // For a self-signed certificate the signer is the certificate itself, so its issuer name equals
  // its subject name.
  X509* signer = issuer != nullptr ? issuer : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  addExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    // The names cover both ways a local client may address the server, by IP or as localhost.
    addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  check(X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

}  // namespace

TestCertificates::TestCertificates() {
  caKey_ = EVP_EC_gen("P-256");
  serverKey_ = EVP_EC_gen("P-256");
  check(caKey_ != nullptr && serverKey_ != nullptr, "key generation");
  caCert_ = makeCertificate(caKey_, "plyx test CA", nullptr, nullptr, 1);
  // The CA is made first with its subject key identifier, which the server certificate's authority
  // key identifier copies; serials 1 and 2 keep the two apart.
  serverCert_ = makeCertificate(serverKey_, "localhost", caCert_, caKey_, 2);

  caFile_ = dir_.path() + "/ca.pem";
  FILE* file = std::fopen(caFile_.c_str(), "w");
  check(file != nullptr, "writing the CA file");
  const bool written = PEM_write_X509(file, caCert_) == 1;
  // The file is closed before the result is checked, so a failed write does not leave it open.
  std::fclose(file);
  check(written, "writing the CA file");
}

TestCertificates::~TestCertificates() {
  X509_free(serverCert_);
  X509_free(caCert_);
  EVP_PKEY_free(serverKey_);
  EVP_PKEY_free(caKey_);
}

}  // namespace plyx::test
