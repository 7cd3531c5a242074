#pragma once

namespace plyx::config {

/// Where the value of a setting in effect came from, from the weakest to the strongest: the
/// program's own default, the settings file's "common" section, the section of the chosen
/// profile, a PLYX_* environment variable, or a flag of the command line.
enum class SettingSource { Default, Common, Profile, Environment, Flag };

/// The word `config view` shows for a source: "default", "common", "profile", "environment"
/// or "flag".
constexpr const char* settingSourceWord(SettingSource source) {
  switch (source) {
    case SettingSource::Common:
      return "common";
    case SettingSource::Profile:
      return "profile";
    case SettingSource::Environment:
      return "environment";
    case SettingSource::Flag:
      return "flag";
    case SettingSource::Default:
      break;
  }
  return "default";
}

}  // namespace plyx::config
