/*
 * Generates a P-256 certificate authority and a localhost server certificate signed by it, then
 * writes both certificates and the server key as PEM files. Every OpenSSL object sits in a
 * unique_ptr with its matching free function, so a failure anywhere throws through fail and still
 * releases what was built. The CA key exists only in memory and is freed on return. Each
 * certificate is built by newCertificate, given its issuer name and extensions, and signed last,
 * since the signature covers all of them.
 */
#include "emulator/certificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace emulator {
namespace {

// Free is an OpenSSL release function passed as a template value, so each unique_ptr alias needs
// no deleter object at construction.
template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

// 30 × 24 × 3600 = 2,592,000 seconds from now.
constexpr long kValiditySeconds = 30L * 24 * 3600;

[[noreturn]] void fail(const std::string& what) {
  // The detail is the earliest error OpenSSL has queued for this thread.
  char detail[256] = "";
  ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
  throw std::runtime_error("certificate generation: " + what + " failed: " + detail);
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

KeyPtr newKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The issuer certificate supplies the authority key identifier and the subject certificate the
  // subject key hash; for the CA both are the CA itself.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
  check(extension != nullptr, "certificate extension");
  // X509_add_ext stores its own copy, so the local extension is freed on return.
  check(X509_add_ext(cert, extension.get(), -1) == 1, "adding a certificate extension");
}

// A certificate for `key` named `commonName`; the issuer name and extensions come later.
CertPtr newCertificate(EVP_PKEY* key, const char* commonName) {
  CertPtr cert(X509_new());
  check(cert != nullptr, "certificate allocation");
  // Version value 2 means X.509 v3, which extensions require.
  check(X509_set_version(cert.get(), 2) == 1, "certificate version");
  BignumPtr serial(BN_new());
  // 64 random bits, with no constraint on the top or bottom bit.
  check(serial && BN_rand(serial.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1,
        "serial number");
  check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr,
        "serial number");
  // notBefore lies an hour in the past, so a client clock running slightly behind still accepts
  // the certificate.
  check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "validity");
  check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValiditySeconds) != nullptr, "validity");
  check(X509_set_pubkey(cert.get(), key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("plyx emulator"), -1, -1,
                                   0) == 1,
        "subject name");
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                   0) == 1,
        "subject name");
  return cert;
}

void writeFile(const std::filesystem::path& path, mode_t mode,
               const std::function<int(FILE*)>& write) {
  // O_EXCL makes an existing file an error instead of overwriting it; the mode applies at
  // creation, reduced by the process umask.
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) throw std::runtime_error("cannot create " + path.string());
  // Once fdopen succeeds the FILE owns the descriptor and fclose closes it; only the failure path
  // closes it directly.
  FILE* file = fdopen(descriptor, "w");
  if (file == nullptr) {
    ::close(descriptor);
    throw std::runtime_error("cannot open " + path.string());
  }
  // The PEM writers return 1 on success. fclose is checked as well, since buffered output reaches
  // the file there.
  bool written = write(file) == 1;
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

CertificateFiles generateCertificates(const std::filesystem::path& folder) {
  KeyPtr caKey = newKey();
  CertPtr ca = newCertificate(caKey.get(), "plyx emulator CA");
  check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1, "issuer name");
  // CA:TRUE and keyCertSign let clients accept the CA as an issuer; its subject key identifier
  // must exist before the server's authority key identifier is derived from it.
  addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "signing the CA certificate");

  KeyPtr serverKey = newKey();
  CertPtr server = newCertificate(serverKey.get(), "localhost");
  // The server's issuer name must equal the CA's subject name for clients to build the chain.
  check(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())) == 1, "issuer name");
  addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  addExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
  addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  // Signed with the CA's key, not the server's own.
  check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "signing the server certificate");

  CertificateFiles files{folder / "ca.pem", folder / "server-cert.pem", folder / "server-key.pem"};
  // Files are written in order, so a failure on a later one leaves the earlier ones in folder.
  // Only the private key gets owner-only mode 0600.
  writeFile(files.caCert, 0644, [&](FILE* file) { return PEM_write_X509(file, ca.get()); });
  writeFile(files.serverCert, 0644, [&](FILE* file) { return PEM_write_X509(file, server.get()); });
  writeFile(files.serverKey, 0600, [&](FILE* file) {
    return PEM_write_PrivateKey(file, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return files;
}

}  // namespace emulator
