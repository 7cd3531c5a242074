/*
 * Picks the run's profile from the flag or PLYX_PROFILE, checks profile names, and builds the
 * error text and section name that the settings code uses.
 */
#include "config/profile.h"

#include <algorithm>

namespace plyx::config {

std::optional<ProfileChoice> chooseProfile(const std::optional<std::string>& flagValue,
                                           const EnvironmentLookup& lookup) {
  if (flagValue) return ProfileChoice{*flagValue, SettingSource::Flag};
  const char* variable = lookup(kProfileVariable);
  if (variable == nullptr || *variable == '\0') return std::nullopt;
  return ProfileChoice{variable, SettingSource::Environment};
}

std::optional<std::string> profileNameProblem(const std::string& name) {
  if (name.empty()) return "a profile name cannot be empty";
  // The comparison is exact, so a name differing from kSection only in letter case passes.
  if (name == kSection) {
    return std::string("\"") + kSection +
           "\" holds the settings every profile shares; it is not a profile name";
  }
  // Tests each byte against ASCII ranges, so "work-2" passes and any non-ASCII name fails.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
  if (plain) return std::nullopt;
  return "the profile name \"" + name + "\" may hold only letters, digits, \".\", \"_\" and \"-\"";
}

std::string unknownProfileMessage(const std::string& name, const std::string& settingsFile) {
  return "the profile \"" + name + "\" does not exist: " + settingsFile + " has no section [" +
         name + "]";
}

std::string settingsSection(const UserConfig& settings) {
  return settings.Profile ? settings.Profile->name : std::string(kSection);
}

}  // namespace plyx::config
