/*
 * Describes the two ways of signing in as ordered lists of keys bound to UserConfig members. From
 * these it derives the flat list of credential keys, the identity a token request names, and the
 * error for a profile that holds only part of one way. Sources come from the record's Sources map.
 */
#include "config/sign_in.h"

#include <algorithm>
#include <vector>

namespace plyx::config {
namespace {

struct CredentialKey {
  const char* key;
  std::string UserConfig::*member;
};

// Each way of signing in with the keys it needs, in the order the errors name them.
const std::vector<std::vector<CredentialKey>>& signInMethods() {
  static const std::vector<std::vector<CredentialKey>> methods = {
      {{"ak", &UserConfig::AK}, {"sk", &UserConfig::SK}},
      {{"user-name", &UserConfig::UserName},
       {"password", &UserConfig::Password},
       {"domain-name", &UserConfig::DomainName}},
  };
  return methods;
}

// A key with no recorded source counts as the program's default.
SettingSource sourceOf(const UserConfig& settings, const char* key) {
  const auto found = settings.Sources.find(key);
  return found == settings.Sources.end() ? SettingSource::Default : found->second;
}

}  // namespace

// Flattened in method order: ak, sk, user-name, password, domain-name.
const std::vector<std::string_view>& credentialKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all;
    for (const auto& method : signInMethods()) {
      for (const CredentialKey& credential : method) all.push_back(credential.key);
    }
    return all;
  }();
  return keys;
}

bool signsInWithKeyPair(const UserConfig& settings) {
  return !settings.AK.empty() && !settings.SK.empty();
}

std::optional<SignInIdentity> signInIdentity(const UserConfig& settings) {
  if (signsInWithKeyPair(settings)) {
    // The key pair wins even when a user name is also set.
    return SignInIdentity{"ak", settings.AK, sourceOf(settings, "ak")};
  }
  if (settings.UserName.empty()) return std::nullopt;
  return SignInIdentity{"user-name", settings.UserName, sourceOf(settings, "user-name")};
}

std::optional<std::string> missingProfileCredential(const UserConfig& settings) {
  if (!settings.CredentialsFromProfile || !settings.Profile) return std::nullopt;
  const auto isSet = [&](const CredentialKey& k) { return !(settings.*k.member).empty(); };
  for (const auto& method : signInMethods()) {
    // A way with no key set, or with all keys set, is skipped. The first way with a gap names its
    // first set key and first empty key: a set user-name with no password names password.
    const auto given = std::find_if(method.begin(), method.end(), isSet);
    if (given == method.end()) continue;
    const auto missing = std::find_if_not(method.begin(), method.end(), isSet);
    if (missing == method.end()) continue;
    const std::string& name = settings.Profile->name;
    return "the profile \"" + name + "\" has \"" + given->key + "\" but no \"" + missing->key +
           "\": a profile that holds any credential takes all of them from its own section, "
           "none from [common]; add it with plyx --profile " +
           name + " config add --" + missing->key;
  }
  return std::nullopt;
}

}  // namespace plyx::config
