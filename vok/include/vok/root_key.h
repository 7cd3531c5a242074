#pragma once

#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vok/error.h"

namespace vok {

/// A configured component file is gone while key material may depend on it. Reported as is,
/// never replaced by a generic message, because regenerating would lose every stored secret.
class MissingComponentError : public Error {
 public:
  using Error::Error;
};

/// One root key component: hexadecimal random bytes and the generation time of its set.
struct rootKeyComponents {
  std::string value;
  long long timestamp = 0;
};

/// The Base64 text of a component file: "vok_rkc", 0x01, value, ";", decimal timestamp.
std::string EncodeComponentFile(const rootKeyComponents& component);

/// Inverse of EncodeComponentFile; the 8 header bytes are not examined. None when malformed.
std::optional<rootKeyComponents> DecodeComponentFile(std::string_view file_text);

/// The AES-128 root key, rebuilt for one operation, and the generation time of its set.
struct RootKey {
  std::string key;
  long long generation_time = 0;
};

/// Exclusive-or of all but the last component (as upper-case hexadecimal), then PBKDF2 with the
/// last component as salt. Throws Error for fewer than two components or bad values.
RootKey BuildRootKey(const std::vector<rootKeyComponents>& components, int iterations);

/// A new component set: `length` random bytes per path, one timestamp for all.
std::vector<rootKeyComponents> GenerateComponentSet(size_t count, size_t length);

/// The configured component files, in configured order.
class RootKeyComponentFiles {
 public:
  RootKeyComponentFiles(std::vector<std::filesystem::path> paths, size_t component_len)
      : paths_(std::move(paths)), component_len_(component_len) {}

  /// Reads every file. Throws Error naming the first missing, unreadable or malformed file.
  std::vector<rootKeyComponents> Read() const;

  /// Whether no configured file exists at all.
  bool NoneExists() const;

  /// Writes one component per path, each file replaced atomically.
  void Write(const std::vector<rootKeyComponents>& components);

  const std::vector<std::filesystem::path>& paths() const { return paths_; }
  size_t component_len() const { return component_len_; }

 private:
  std::vector<std::filesystem::path> paths_;
  size_t component_len_;
  mutable std::shared_mutex rkcLock_;
};

}  // namespace vok
