/*
 * Provides helpers shared by the vok tests. TempHome lays out a private home folder and opens the
 * library on it. The file helpers read, write and snapshot files and their permission bits. The
 * codec and crypto helpers rebuild Base64, hex, PBKDF2-HMAC-SHA1 and AES-128-CBC with OpenSSL
 * instead of the library. Envelope and ComponentFile combine these to write the library's two text
 * formats by hand, so tests can compare library output with bytes built here or feed it hand-made
 * input.
 */
#pragma once

#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "vok/vok_crypt.h"

namespace vok::testing {

namespace fs = std::filesystem;

/// A fresh home folder per test, removed afterwards.
class TempHome {
 public:
  TempHome() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/vok_test_XXXXXX";
    home_ = ::mkdtemp(pattern);
  }
  // Removes everything the test wrote, including backups, temporaries and lock files.
  ~TempHome() { fs::remove_all(home_); }
  const fs::path& home() const { return home_; }
  fs::path work() const { return home_ / ".vok"; }
  // The manager file, store and components sit at the locations named in the default manager file
  // written on first open.
  fs::path managerFile() const { return work() / "config" / "key_manager.json"; }
  fs::path storeFile() const { return work() / "config" / "rkc" / "keystore.xml"; }
  fs::path component(int i) const { return work() / "rkc" / ("rkc" + std::to_string(i)); }
  // Each call builds a new object from the files on disk, so a test calls it again to see what a
  // fresh process would see.
  std::unique_ptr<VokCrypt> Open() const { return InitVokCryptInHome(home_); }

 private:
  fs::path home_;
};

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void Spit(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Truncates, so shorter content replaces the old file rather than overlaying it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline unsigned Mode(const fs::path& path) {
  // st is zero-initialized, so a path that stat cannot read reports mode 0.
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps only the permission bits and drops the file type.
  return st.st_mode & 0777;
}

/// Every file below `folder` with its content, to show that nothing changed.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().string()] = Slurp(entry.path());
  }
  return files;
}

/// Base64 without padding, computed by OpenSSL rather than by the library.
inline std::string Base64(const std::string& bytes) {
  // EVP_EncodeBlock writes four characters for each started group of three bytes, plus a
  // terminating NUL. For example, 10 bytes take 16 characters plus 1.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

inline std::string Unbase64(std::string text) {
  // Restores the padding first: 14 characters need 2 "=" to make 16.
  size_t pad = (4 - text.size() % 4) % 4;
  text.append(pad, '=');
  std::string out(text.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  // EVP_DecodeBlock counts padded positions as zero bytes. The 16 characters decode to 12 bytes,
  // and removing the 2 pads gives back 10.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

inline std::string Hex(const std::string& bytes, bool upper = false) {
  static const char* lower_digits = "0123456789abcdef";
  static const char* upper_digits = "0123456789ABCDEF";
  const char* d = upper ? upper_digits : lower_digits;
  std::string out;
  for (unsigned char c : bytes) {
    // Writes the high nibble first, so byte 0x0A becomes "0a", or "0A" when upper is set.
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

inline std::string Unhex(const std::string& text) {
  std::string out;
  // Reads two digits at a time, so a trailing odd digit is ignored.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  }
  return out;
}

inline std::string Pbkdf2(const std::string& password, const std::string& salt, int iterations) {
  // 16 bytes is the AES-128 key length that Aes expects.
  std::string out(16, '\0');
  PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                         reinterpret_cast<const unsigned char*>(salt.data()),
                         static_cast<int>(salt.size()), iterations, 16,
                         reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

/// AES-128-CBC with OpenSSL's own PKCS#5 padding.
inline std::string Aes(bool encrypt, const std::string& key, const std::string& iv,
                       const std::string& input) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // CBC padding can add up to one block when encrypting, and the 32 spare bytes cover it.
  std::string out(input.size() + 32, '\0');
  int len = 0, tail = 0;
  EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                    reinterpret_cast<const unsigned char*>(key.data()),
                    reinterpret_cast<const unsigned char*>(iv.data()), encrypt);
  EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                   reinterpret_cast<const unsigned char*>(input.data()),
                   static_cast<int>(input.size()));
  // When encrypting, this writes the final padded block; when decrypting, it strips the padding.
  // tail counts those bytes.
  EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

/// The Base64 text of an envelope built by hand from raw field bytes.
inline std::string Envelope(const std::vector<std::string>& fields) {
  std::string payload = std::string("vok_crypt") + '\x01';
  // Every field, the last one included, is followed by ";"; the fields are written as lower-case
  // hex.
  for (const auto& f : fields) payload += Hex(f) + ";";
  return Base64(payload);
}

/// The Base64 text of a component file built by hand.
inline std::string ComponentFile(const std::string& value, long long timestamp) {
  // The header is "vok_rkc" plus the byte 0x01, eight bytes, followed by the value, ";" and the
  // decimal timestamp.
  return Base64(std::string("vok_rkc") + '\x01' + value + ";" + std::to_string(timestamp));
}

}  // namespace vok::testing
