/*
 * Issues random bearer tokens and maps each one to the Session it was issued for, all behind one
 * mutex. newSession fixes the expiry when a session is made, and find treats a token as unknown
 * once that time has passed.
 */
#include "emulator/token_store.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace emulator {
namespace {

std::string randomToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("random source failed");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token = "EMU";
  // Each of the 32 random bytes becomes two hex digits, so a token is "EMU" plus 64 characters, 67
  // in all.
  for (unsigned char byte : bytes) {
    token.push_back(kDigits[byte >> 4]);
    token.push_back(kDigits[byte & 0x0f]);
  }
  return token;
}

}  // namespace

Session newSession(const PlatformSettings& settings, const User& user, const std::string& scope) {
  return {user.id, user.name, user.domain, scope,
          std::chrono::system_clock::now() + settings.tokenLifetime};
}

std::string TokenStore::issue(const Session& session) {
  std::string token = randomToken();
  std::lock_guard lock(mutex_);
  sessions_[token] = session;
  return token;
}

std::optional<Session> TokenStore::find(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(token);
  // Expiry is inclusive: a session whose expiresAt equals now is already refused.
  if (it == sessions_.end() || it->second.expiresAt <= std::chrono::system_clock::now()) {
    return std::nullopt;
  }
  return it->second;
}

void TokenStore::clear() {
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

}  // namespace emulator
