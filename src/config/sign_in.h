#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/setting_source.h"
#include "config/user_config.h"

namespace plyx::config {

// Who a run signs in as. A token is asked for with the access key pair when both of its keys
// are set, else with the user name, password and domain name. The keys come from one place:
// a profile that holds any credential key holds all of the run's credentials (user_config.cc),
// and environment variables still lie over them key by key.

/// The account a token request names: the key that names it ("ak" or "user-name"), its value
/// and where that value came from.
struct SignInIdentity {
  const char* key;
  std::string name;
  SettingSource source;
};

/// The keys that say who signs in, those of every way of signing in: a key pair ("ak",
/// "sk") or a password ("user-name", "password", "domain-name"). A profile that holds any of
/// them holds all its credentials.
const std::vector<std::string_view>& credentialKeys();

/// Whether the token request goes with the access key pair ("ak" and "sk" both set).
bool signsInWithKeyPair(const UserConfig& settings);

/// The access key id when the key pair signs in, else the user name when one is set.
std::optional<SignInIdentity> signInIdentity(const UserConfig& settings);

/// When the run's credentials come from its profile and a way of signing in is begun but
/// lacks a key (a user name without a password, an "ak" without an "sk"): the error that
/// names the profile and the first missing key. Nothing otherwise.
std::optional<std::string> missingProfileCredential(const UserConfig& settings);

}  // namespace plyx::config
