#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace plyx::net {

/// The token cache folder: one owner-only JSON file per entry, named by the entry's key,
/// holding {"expiration_time": <RFC 3339>, "content": <value>}. Loaded into an expiring
/// in-memory store at start-up; expired files are deleted then.
class TokenCache {
 public:
  /// Start-up: creates the folder (owner-only) when missing and loads its files. Throws
  /// when the folder cannot be created or listed; unreadable entries are logged and skipped.
  static void Init(const std::string& folder);

  /// The live value stored under `key`, if any.
  static std::optional<std::string> Get(const std::string& key);

  /// Keeps `value` until `expiresAt`, in memory and in the folder (written atomically).
  /// A failure to write the file is logged: the value is then only kept for this run.
  static void Store(const std::string& key, const std::string& value,
                    std::chrono::system_clock::time_point expiresAt);
};

}  // namespace plyx::net
