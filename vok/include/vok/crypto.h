#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vok {

/// Length in bytes of an AES-128 key, block and initialisation vector.
inline constexpr size_t kAesBlockSize = 16;

/// `n` bytes from the operating system's secure random source; none when it fails.
std::optional<std::string> GenRandomBytes(size_t n);

/// PBKDF2 (RFC 8018) with HMAC-SHA1 giving `out_len` bytes; throws Error on failure.
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                           size_t out_len = kAesBlockSize);

/// Appends n bytes of value n, n = 16 - (size % 16): always 1 to 16 bytes.
std::string pkcs5Padding(std::string_view data);

/// Removes the padding of pkcs5Padding. Every padding byte is checked, so data decrypted with a
/// wrong key is rejected (none) instead of yielding garbage.
std::optional<std::string> pkcs5Unpadding(std::string_view data);

/// AES-128-CBC over data that is already padded to whole blocks; no padding is added.
std::string AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view padded);

/// AES-128-CBC decryption followed by strict unpadding. Throws Error("invalid encrypt text")
/// for a bad vector or key length, partial blocks, empty input or bad padding.
std::string AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

/// Lower-case hexadecimal SHA-256 digest of `text`.
std::string Sha256Hex(std::string_view text);

/// A random version-4 UUID in its 36-character lower-case form; throws Error when the random
/// source fails.
std::string NewUuidV4();

/// Whether `text` has the 8-4-4-4-12 hexadecimal UUID form, so it is safe to use as an id.
bool IsUuidForm(std::string_view text);

/// Milliseconds since 1970-01-01 00:00 UTC.
long long NowMillis();

}  // namespace vok
