#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "emulator/model.h"

namespace emulator {

/// Who a token was issued to and until when.
struct Session {
  std::string userId;
  std::string userName;
  std::string domain;
  /// The region the token was scoped to.
  std::string scope;
  std::chrono::system_clock::time_point expiresAt;
};

/// A session of `user` scoped to `scope` that starts now and lasts the configured lifetime.
Session newSession(const PlatformSettings& settings, const User& user, const std::string& scope);

/// Tokens issued by the identity routes, checked by every platform route.
class TokenStore {
 public:
  /// Returns a fresh random token for the session.
  std::string issue(const Session& session);
  /// The session of a known, unexpired token.
  std::optional<Session> find(const std::string& token) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Session> sessions_;
};

}  // namespace emulator
