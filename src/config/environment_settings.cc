/*
 * Maps each settings-file key to a PLYX_ environment variable and lays the variables that are set
 * over a UserConfig. Text settings take the variable's text and record the environment as their
 * source. Debug is read as a boolean. The process variants pass std::getenv as the lookup.
 */
#include "config/environment_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace plyx::config {
namespace {

constexpr const char* kDebugSettingKey = "debug";
constexpr const char* kSecretSettingKeys[] = {"sk", "password", "http-proxy"};

// For example, "current-project-id" gives PLYX_CURRENT_PROJECT_ID.
std::string variableFor(std::string_view key) {
  if (key.starts_with("plyx-")) key.remove_prefix(5);
  std::string name = "PLYX_";
  for (char c : key) {
    name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

bool isSecret(std::string_view key) {
  return std::find(std::begin(kSecretSettingKeys), std::end(kSecretSettingKeys), key) !=
         std::end(kSecretSettingKeys);
}

// The words a boolean flag takes as true; anything else is false.
bool readsTrue(std::string_view value) {
  // Only these six spellings count as true; "yes" or "tRUE" read as false.
  return value == "1" || value == "t" || value == "T" || value == "true" || value == "TRUE" ||
         value == "True";
}

std::optional<std::string> valueOf(const EnvironmentLookup& lookup, const std::string& variable) {
  const char* value = lookup(variable.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

const char* processLookup(const char* name) {
  return std::getenv(name);
}

}  // namespace

const std::vector<EnvironmentSetting>& environmentSettings() {
  // Built on the first call only: the text settings in their order, then debug last.
  static const std::vector<EnvironmentSetting> settings = [] {
    std::vector<EnvironmentSetting> list;
    for (const auto& field : textSettings()) {
      list.push_back({variableFor(field.key), field.key, isSecret(field.key)});
    }
    list.push_back({variableFor(kDebugSettingKey), kDebugSettingKey, false});
    return list;
  }();
  return settings;
}

void applyEnvironment(UserConfig& config, const EnvironmentLookup& lookup) {
  for (const auto& field : textSettings()) {
    const auto value = valueOf(lookup, variableFor(field.key));
    if (!value) continue;
    config.*field.member = *value;
    config.Sources[field.key] = SettingSource::Environment;
    // One secret from the environment is enough to mark the whole record.
    if (isSecret(field.key)) config.SecretFromEnvironment = true;
  }
  if (const auto debug = valueOf(lookup, variableFor(kDebugSettingKey))) {
    // A set debug variable replaces the file's value even when it reads false.
    config.Debug = readsTrue(*debug);
    config.Sources[kDebugSettingKey] = SettingSource::Environment;
  }
}

std::optional<std::string> projectFromEnvironment(const EnvironmentLookup& lookup) {
  return valueOf(lookup, kProjectVariable);
}

void applyProcessEnvironment(UserConfig& config) {
  applyEnvironment(config, processLookup);
}

std::optional<std::string> projectFromProcessEnvironment() {
  return projectFromEnvironment(processLookup);
}

}  // namespace plyx::config
