#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace plyx::net {

/// The most an entry file may hold; a larger one is skipped as damaged.
inline constexpr std::size_t kMaxTokenCacheEntryBytes = 64 * 1024;

/// Bounds of the start-up sweep; tests make them small.
struct CacheLimits {
  /// Entry files read per sweep to confirm an expiry (each at most kMaxTokenCacheEntryBytes).
  std::size_t maxReadsPerSweep = 64;
  /// Age from which a temporary file of a killed writer is removed.
  std::chrono::seconds staleTemporaryAge{60};
};

/// The token cache folder: one owner-only JSON file per entry, named by the entry's key,
/// holding {"expiration_time": <RFC 3339>, "content": <value>}, with the expiry also as the
/// file's modification time. A run reads only the entry it asks for; start-up sweeps expired
/// entries by their modification time without reading live ones.
class TokenCache {
 public:
  /// Start-up: creates the folder (owner-only) when missing, removes expired entries and
  /// stale temporary files. Throws when the folder cannot be created; unreadable entries are
  /// logged and skipped.
  static void Init(const std::string& folder, const CacheLimits& limits = {});

  /// Reads entries from `folder` from now on without creating it or sweeping it: for a
  /// process that must leave the folder as it found it (shell completion).
  static void Open(const std::string& folder);

  /// The live value stored under `key`, if any, read from its file on first use.
  static std::optional<std::string> Get(const std::string& key);

  /// Keeps `value` until `expiresAt`, in memory and in the folder (written atomically).
  /// A failure to write the file is logged: the value is then only kept for this run.
  static void Store(const std::string& key, const std::string& value,
                    std::chrono::system_clock::time_point expiresAt);

  /// Drops `value` from `key`, in memory and in the folder, once the platform has refused it.
  /// The file goes only while it still holds that value: another run may have stored a
  /// fresh one meanwhile.
  static void Forget(const std::string& key, const std::string& value);
};

}  // namespace plyx::net
