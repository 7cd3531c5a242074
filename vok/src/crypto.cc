/*
 * Wraps OpenSSL for the library's primitives: secure random bytes, PBKDF2-HMAC-SHA1 key
 * derivation, PKCS#5 padding, AES-128-CBC, SHA-256 hex digests and version-4 UUIDs. Both AES entry
 * points check key, vector and block lengths, then share RunAes, which runs OpenSSL with its own
 * padding switched off. Decryption strips padding itself, so a bad length, an OpenSSL failure and
 * bad padding all end as the same "invalid encrypt text". Failures throw Error, except
 * GenRandomBytes and pkcs5Unpadding, which return none.
 */
#include "vok/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <memory>

#include "vok/encoding.h"
#include "vok/error.h"

namespace vok {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Padding is disabled, so `input` must already be whole blocks; both callers check this before
// calling.
std::string RunAes(bool encrypt, std::string_view key, std::string_view iv,
                   std::string_view input) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // One block of slack beyond the input leaves room for what the final step may write; the string
  // is cut to len + tail afterwards.
  std::string out(input.size() + kAesBlockSize, '\0');
  int len = 0;
  int tail = 0;
  auto* data = reinterpret_cast<const unsigned char*>(input.data());
  auto* dest = reinterpret_cast<unsigned char*>(out.data());
  // The chain stops at the first failing step, and a context that could not be allocated counts as
  // a failure too.
  bool ok = ctx &&
            EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.data()),
                              reinterpret_cast<const unsigned char*>(iv.data()), encrypt) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
            EVP_CipherUpdate(ctx.get(), dest, &len, data, static_cast<int>(input.size())) == 1 &&
            EVP_CipherFinal_ex(ctx.get(), dest + len, &tail) == 1;
  // The message follows the direction so that it matches the texts the public encrypt and decrypt
  // functions throw.
  if (!ok) throw Error(encrypt ? "encrypt fail" : "invalid encrypt text");
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

}  // namespace

std::optional<std::string> GenRandomBytes(size_t n) {
  std::string out(n, '\0');
  // A request for zero bytes skips RAND_bytes and returns an empty string.
  if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    return std::nullopt;
  return out;
}

std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                           size_t out_len) {
  std::string out(out_len, '\0');
  // An iteration count below 1 is refused before OpenSSL is called.
  if (iterations < 1 ||
      PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()),
                             static_cast<int>(salt.size()), iterations, static_cast<int>(out_len),
                             reinterpret_cast<unsigned char*>(out.data())) != 1) {
    throw Error("key derivation failed");
  }
  return out;
}

std::string pkcs5Padding(std::string_view data) {
  // A size of 20 gives 20 % 16 = 4, so n = 12; a size of 32 gives n = 16, a whole extra block.
  size_t n = kAesBlockSize - data.size() % kAesBlockSize;
  std::string out(data);
  out.append(n, static_cast<char>(n));
  return out;
}

std::optional<std::string> pkcs5Unpadding(std::string_view data) {
  if (data.empty()) return std::nullopt;
  size_t n = static_cast<unsigned char>(data.back());
  // A last byte of 0, above 16 or longer than the data cannot be padding.
  if (n < 1 || n > kAesBlockSize || n > data.size()) return std::nullopt;
  for (size_t i = data.size() - n; i < data.size(); ++i) {
    if (static_cast<unsigned char>(data[i]) != n) return std::nullopt;
  }
  return std::string(data.substr(0, data.size() - n));
}

std::string AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view padded) {
  if (key.size() != kAesBlockSize || iv.size() != kAesBlockSize ||
      padded.size() % kAesBlockSize != 0) {
    throw Error("encrypt fail");
  }
  return RunAes(true, key, iv, padded);
}

std::string AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  if (key.size() != kAesBlockSize || iv.size() != kAesBlockSize || cipher.empty() ||
      cipher.size() % kAesBlockSize != 0) {
    throw Error("invalid encrypt text");
  }
  // RunAes leaves the padding in place, so it is removed and checked here.
  auto plain = pkcs5Unpadding(RunAes(false, key, iv, cipher));
  if (!plain) throw Error("invalid encrypt text");
  return *plain;
}

std::string Sha256Hex(std::string_view text) {
  // Set-up's one digest (of a file name) uses the plain SHA-256 functions: the EVP route
  // loads OpenSSL's configuration and providers first, a quarter of a `plyx version` run's
  // work. They are deprecated, not removed, in OpenSSL 3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256_CTX context;
  const bool digested = SHA256_Init(&context) == 1 &&
                        SHA256_Update(&context, text.data(), text.size()) == 1 &&
                        SHA256_Final(digest, &context) == 1;
#pragma GCC diagnostic pop
  if (!digested) throw Error("sha256 failed");
  return HexEncode(std::string_view(reinterpret_cast<char*>(digest), sizeof digest));
}

std::string NewUuidV4() {
  auto bytes = GenRandomBytes(16);
  if (!bytes) throw Error("random source failed");
  std::string& b = *bytes;
  // Forces the high nibble of byte 6 to 4, the version.
  b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
  // Sets the top two bits of byte 8 to binary 10, the variant.
  b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
  std::string hex = HexEncode(b);
  // The 32 hex digits are cut 8-4-4-4-12, giving 36 characters with the dashes.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

bool IsUuidForm(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Offsets 8, 13, 18 and 23 are the dashes of the 8-4-4-4-12 grouping; every other offset needs
    // a hex digit of either case.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

long long NowMillis() {
  using namespace std::chrono;
  // Read from the wall clock, so the value moves if the system time is changed.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vok
