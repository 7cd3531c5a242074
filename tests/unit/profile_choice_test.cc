// Choosing a profile: what names it (flag, then PLYX_PROFILE), which names can be one, the
// section a run's changes go to, and the command line read before start-up exactly as the
// run reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/main_command.h"
#include "config/profile.h"

namespace plyx::config {
namespace {

EnvironmentLookup profileLookupIn(const std::map<std::string, std::string>& variables) {
  return [&variables](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

TEST(ChooseProfile, TheFlagWinsOverTheVariable) {
  struct Case {
    std::optional<std::string> flag;
    std::map<std::string, std::string> env;
    std::optional<std::string> name;
    SettingSource source;
  };
  const Case cases[] = {
      {std::nullopt, {}, std::nullopt, SettingSource::Default},
      {std::nullopt, {{"PLYX_PROFILE", "work"}}, "work", SettingSource::Environment},
      // An empty variable counts as not set; an empty flag is given (and refused later).
      {std::nullopt, {{"PLYX_PROFILE", ""}}, std::nullopt, SettingSource::Default},
      {"home", {{"PLYX_PROFILE", "work"}}, "home", SettingSource::Flag},
      {"", {{"PLYX_PROFILE", "work"}}, "", SettingSource::Flag},
  };
  for (const auto& c : cases) {
    const auto chosen = chooseProfile(c.flag, profileLookupIn(c.env));
    ASSERT_EQ(chosen.has_value(), c.name.has_value()) << c.flag.value_or("(no flag)");
    if (!chosen) continue;
    EXPECT_EQ(chosen->name, *c.name);
    EXPECT_EQ(chosen->source, c.source);
  }
}

TEST(ProfileNames, LettersDigitsDotsUnderscoresAndDashesButNotCommon) {
  const std::map<std::string, std::optional<std::string>> cases = {
      {"work", std::nullopt},
      {"Team-2.prod_eu", std::nullopt},
      {"", "a profile name cannot be empty"},
      {"common", "\"common\" holds the settings every profile shares; it is not a profile name"},
      {"a b", "the profile name \"a b\" may hold only letters, digits, \".\", \"_\" and \"-\""},
      {"x]\n[common",
       "the profile name \"x]\n[common\" may hold only letters, digits, \".\", "
       "\"_\" and \"-\""},
  };
  for (const auto& [name, problem] : cases) EXPECT_EQ(profileNameProblem(name), problem) << name;
  EXPECT_EQ(unknownProfileMessage("work", "/h/.plyx/config.ini"),
            "the profile \"work\" does not exist: /h/.plyx/config.ini has no section [work]");
}

TEST(SettingsSection, ChangesGoToTheProfileOrElseToCommon) {
  UserConfig settings;
  EXPECT_EQ(settingsSection(settings), "common");
  settings.Profile = ProfileChoice{"work", SettingSource::Environment};
  EXPECT_EQ(settingsSection(settings), "work");
}

// The profile start-up reads must be the one the run's parser sees: a word that is the value
// of another flag, or one after "--", names no profile.
TEST(CommandLineOutline, ReadsTheProfileAndCompletionAsTheRunWill) {
  unsetenv(kProfileVariable);
  const auto root = commands::newMainCommand(UserConfig{});
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> profile;
    bool completion = false;
  };
  const Case cases[] = {
      {{"get", "project"}, std::nullopt},
      {{"--profile", "work", "get", "project"}, "work"},
      {{"get", "--profile=work", "project"}, "work"},
      {{"get", "project", "--debug", "--profile", "a", "--profile", "b"}, "b"},
      {{"get", "job", "job-1", "--task", "--profile", "work"}, std::nullopt},
      {{"create", "label", "--", "--profile", "work"}, std::nullopt},
      // Flags that do not parse name nothing; the run reports them.
      {{"get", "project", "--bogus", "--profile", "work"}, std::nullopt},
      {{"--profile", "work", "completion", "bash"}, "work", true},
      {{"completion"}, std::nullopt, true},
      {{"--debug", "completion", "zsh"}, std::nullopt, true},
      {{"help", "completion"}, std::nullopt, false},
      {{"--", "completion"}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& word : c.args) line += " " + word;
    SCOPED_TRACE(line);
    const auto outline = commands::outlineCommandLine(*root, c.args);
    EXPECT_EQ(outline.completion, c.completion);
    ASSERT_EQ(outline.profile.has_value(), c.profile.has_value());
    if (outline.profile) {
      EXPECT_EQ(outline.profile->name, *c.profile);
      EXPECT_EQ(outline.profile->source, SettingSource::Flag);
    }
  }
  setenv(kProfileVariable, "team", 1);
  const auto fromVariable = commands::outlineCommandLine(*root, {"get", "project"});
  unsetenv(kProfileVariable);
  ASSERT_TRUE(fromVariable.profile);
  EXPECT_EQ(fromVariable.profile->name, "team");
  EXPECT_EQ(fromVariable.profile->source, SettingSource::Environment);
}

}  // namespace
}  // namespace plyx::config
