/*
 * Tests the table that ties each PLYX_ environment variable to a configuration key and a secret
 * flag. It also tests applyEnvironment, which lets non-empty variables replace the values read
 * from the file for one run, and projectFromEnvironment, which reads the project on its own.
 */
#include "config/environment_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace plyx::config {
namespace {

EnvironmentLookup lookupIn(const std::map<std::string, std::string>& variables) {
  // The lambda holds a reference to the map and returns c_str pointers into it, so the map must
  // outlive every call and stay unchanged while a result is in use.
  return [&variables](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

TEST(EnvironmentSettingsTest, EverySettingHasItsVariable) {
  std::map<std::string, std::pair<std::string, bool>> byVariable;
  for (const auto& s : environmentSettings()) byVariable[s.variable] = {s.key, s.secret};
  // The table has 16 distinct variables, and only eight of them are checked one by one below.
  EXPECT_EQ(byVariable.size(), 16u);
  const std::map<std::string, std::pair<std::string, bool>> expected = {
      {"PLYX_REGION", {"region", false}},
      {"PLYX_PLATFORM_ID", {"platform-id", false}},
      {"PLYX_ENDPOINT", {"plyx-endpoint", false}},
      {"PLYX_IAM_ENDPOINT", {"iam-endpoint", false}},
      {"PLYX_SK", {"sk", true}},
      {"PLYX_PASSWORD", {"password", true}},
      {"PLYX_HTTP_PROXY", {"http-proxy", true}},
      {"PLYX_DEBUG", {"debug", false}},
  };
  for (const auto& [variable, setting] : expected)
    EXPECT_EQ(byVariable[variable], setting) << variable;
}

TEST(EnvironmentSettingsTest, SetVariablesReplaceTheFilesValuesForTheRun) {
  UserConfig config;
  config.Region = "from-file";
  config.AK = "file-ak";
  config.SK = "dm9rX2Ncipher";
  config.Debug = true;
  const std::map<std::string, std::string> env = {
      {"PLYX_REGION", "env-region"}, {"PLYX_AK", ""},       {"PLYX_SK", "plain-secret"},
      {"PLYX_DEBUG", "0"},           {"PLYX_PROJECT", "p"}, {"REGION", "ignored"}};
  // PLYX_AK is empty, so it is treated as unset. PLYX_SK replaces the stored secret with plain
  // text and sets SecretFromEnvironment. PLYX_DEBUG "0" turns debugging off. REGION lacks the
  // PLYX_ prefix and is ignored.
  applyEnvironment(config, lookupIn(env));
  EXPECT_EQ(config.Region, "env-region");
  EXPECT_EQ(config.AK, "file-ak");  // empty counts as not set
  EXPECT_EQ(config.SK, "plain-secret");
  EXPECT_TRUE(config.SecretFromEnvironment);
  EXPECT_FALSE(config.Debug);
  EXPECT_EQ(projectFromEnvironment(lookupIn(env)), "p");

  UserConfig untouched;
  // The temporary map lives until the end of this statement, which covers the whole call.
  applyEnvironment(untouched, lookupIn({{"PLYX_DEBUG", "true"}}));
  EXPECT_TRUE(untouched.Debug);
  EXPECT_FALSE(untouched.SecretFromEnvironment);
  EXPECT_EQ(projectFromEnvironment(lookupIn({})), std::nullopt);
}

}  // namespace
}  // namespace plyx::config
