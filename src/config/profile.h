#pragma once

#include <optional>
#include <string>

#include "config/environment_settings.h"
#include "config/user_config.h"

namespace plyx::config {

// Profiles keep several accounts in one settings file: besides "common", one section per
// account ("[work]"). A run that chooses one reads the keys its section holds over those of
// "common" (a key the section holds wins, even when empty; the rest come from "common"),
// except the credentials, which come all from the section once it holds any (sign_in.h), and
// the commands that change settings change that section only.

/// The variable that chooses the profile when the command line does not.
inline constexpr const char* kProfileVariable = "PLYX_PROFILE";

/// The flag's value when the command line gives the flag (even empty, which
/// profileNameProblem then refuses), else PLYX_PROFILE when it is set and not empty, else
/// none.
std::optional<ProfileChoice> chooseProfile(const std::optional<std::string>& flagValue,
                                           const EnvironmentLookup& lookup);

/// Why `name` cannot be a profile: empty, a character other than ASCII letters, digits, ".",
/// "_" and "-", or "common", the section every profile shares. Nothing when it can.
std::optional<std::string> profileNameProblem(const std::string& name);

/// The error for a profile whose section the settings file lacks, naming both.
std::string unknownProfileMessage(const std::string& name, const std::string& settingsFile);

/// The section a change of this run's settings goes to: the profile's, or "common".
std::string settingsSection(const UserConfig& settings);

}  // namespace plyx::config
