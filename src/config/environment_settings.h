#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/user_config.h"

namespace plyx::config {

// Settings from the environment: every key of the settings file can be given as PLYX_ and
// the key in upper case with "-" as "_" (a leading "plyx-" dropped: "plyx-endpoint" is
// PLYX_ENDPOINT). They apply to the run only, over the file's values; a flag of the
// command still wins. An empty variable counts as not set.

/// One setting an environment variable can give.
struct EnvironmentSetting {
  std::string variable;  ///< "PLYX_REGION"
  std::string key;       ///< "region"
  bool secret = false;   ///< "sk", "password", "http-proxy": never stored, never shown
};

/// Every setting of the file, in file order, with its variable.
const std::vector<EnvironmentSetting>& environmentSettings();

/// The variable that names the current project for the run, as --project does.
inline constexpr const char* kProjectVariable = "PLYX_PROJECT";

/// Reads one environment variable; nullptr when unset. The process's is std::getenv.
using EnvironmentLookup = std::function<const char*(const char*)>;

/// Puts the values of the set variables into `config`, in memory only, and notes the
/// environment as their source. A secret given so stays in plain text in the record (the
/// code that uses secrets decrypts only cipher texts) and marks the record, so nothing
/// derived from it is written to disk.
void applyEnvironment(UserConfig& config, const EnvironmentLookup& lookup);

/// The project PLYX_PROJECT names, if it is set and not empty.
std::optional<std::string> projectFromEnvironment(const EnvironmentLookup& lookup);

/// Both of the above through std::getenv.
void applyProcessEnvironment(UserConfig& config);
std::optional<std::string> projectFromProcessEnvironment();

}  // namespace plyx::config
