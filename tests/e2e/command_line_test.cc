// The command shell as a user meets it: help, typos, argument rules, flag errors, exit statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "commands/main_command.h"
#include "config/user_config.h"
#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test runs the program through PlyxRunner and checks its status, stdout and stderr.
class CommandLineTest : public ::testing::Test {
 protected:
  PlyxRunner plyx;
};

// Walks the whole command tree built from a default UserConfig and runs each command's --help,
// which must give status 0, an empty stderr, the usage line after two spaces, and every flag's
// name and help text.
TEST_F(CommandLineTest, EveryCommandWordAnswersHelpWithItsUsageLineAndFlags) {
  auto root = commands::newMainCommand(config::UserConfig{});
  int checked = 0;
  std::function<void(const cli::Command&)> visit = [&](const cli::Command& node) {
    std::vector<std::string> words;
    const std::string path = node.path();
    // Splits the path at spaces: "plyx get job" gives plyx, get, job. When no space is left, next
    // is set to the size, so pos passes the end and the loop stops.
    for (std::size_t pos = 0, next; pos < path.size(); pos = next + 1) {
      next = path.find(' ', pos);
      if (next == std::string::npos) next = path.size();
      words.push_back(path.substr(pos, next - pos));
    }
    // The first word is the program's own name; dropping it leaves get job --help to pass.
    words.erase(words.begin());
    words.push_back("--help");
    const auto result = plyx.run(words);
    EXPECT_EQ(result.status, 0) << path;
    EXPECT_EQ(result.err, "") << path;
    if (!node.isRoot()) {
      EXPECT_THAT(result.out, HasSubstr("  " + node.useLine() + "\n")) << path;
    }
    for (const auto& flag : node.flags()) {
      EXPECT_THAT(result.out, HasSubstr("--" + flag.name)) << path;
      EXPECT_THAT(result.out, HasSubstr(flag.help)) << path;
    }
    ++checked;
    // Children are visited depth first, in sorted order.
    for (const auto* child : node.sortedChildren()) visit(*child);
  };
  visit(*root);
  // A lower bound on the nodes visited, so a walk that stops early fails.
  EXPECT_GT(checked, 80);
}

TEST_F(CommandLineTest, GroupWordAlonePrintsItsHelpAndSucceeds) {
  // No words, a group word, an alias of a group, help with a group and -h after one all print help
  // with status 0.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"get"}, {"docker"}, {"del"}, {"help", "get"}, {"get", "-h"}}) {
    const auto result = plyx.run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("Usage:"));
    EXPECT_THAT(result.out, HasSubstr("Available Commands:"));
  }
  const auto get = plyx.run({"get"});
  // Help starts with the group's description; each subcommand appears on its own line after two
  // spaces and is followed by a space.
  EXPECT_THAT(get.out, StartsWith("get project, app, workflow\n"));
  for (const char* child : {"project", "app", "workflow", "job", "label", "archive", "notebook",
                            "resource", "vendor-config", "data-job", "archive-config", "task"}) {
    EXPECT_THAT(get.out, HasSubstr(std::string("\n  ") + child + " ")) << child;
  }
}

TEST_F(CommandLineTest, UnknownWordsFailWithSuggestions) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Close typos get a Did you mean block between the error and the usage hint; words near nothing,
  // like zzzzzz, get the error and hint alone. Under a group, the message and the hint name the
  // group.
  const Case cases[] = {
      {{"getx"},
       "Error: unknown command \"getx\" for \"plyx\"\n\nDid you mean this?\n\tget\n\n"
       "Run 'plyx --help' for usage.\n"},
      {{"zzzzzz"},
       "Error: unknown command \"zzzzzz\" for \"plyx\"\nRun 'plyx --help' for usage.\n"},
      {{"cr"},
       "Error: unknown command \"cr\" for \"plyx\"\n\nDid you mean this?\n\tcreate\n\n"
       "Run 'plyx --help' for usage.\n"},
      {{"delete", "jb", "123"},
       "Error: unknown command \"jb\" for \"plyx delete\"\n\nDid you mean this?\n\tjob\n\n"
       "Run 'plyx delete --help' for usage.\n"},
      {{"get", "nothing"},
       "Error: unknown command \"nothing\" for \"plyx get\"\n"
       "Run 'plyx get --help' for usage.\n"},
  };
  for (const auto& c : cases) {
    const auto result = plyx.run(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0];
    // Errors leave stdout empty.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CommandLineTest, ArgumentRulesPrintTheirExactMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Argument count errors name the command, point to its help and repeat its usage and short
  // description; a missing required flag gets the error line alone.
  const Case cases[] = {
      {{"get", "job", "a", "b"},
       "Error: \"plyx get job\" requires only 0 or 1 argument.\nSee 'plyx get job --help'.\n\n"
       "Usage:  plyx get job <job-id> [flags]\n\nget a job template or description...\n"},
      {{"create", "project"},
       "Error: \"plyx create project\" requires exactly 1 argument.\n"
       "See 'plyx create project --help'.\n\nUsage:  plyx create project <project-name> "
       "[flags]\n\ncreate a new project\n"},
      {{"export", "job", "x"},
       "Error: \"plyx export job\" requires exactly 0 arguments.\nSee 'plyx export job --help'."
       "\n\nUsage:  plyx export job\n\nexport job [flag]\n"},
      {{"get", "label", "x"},
       "Error: \"plyx get label\" accepts no arguments.\nSee 'plyx get label --help'.\n\n"
       "Usage:  plyx get label\n\nget label list...\n"},
      {{"edit", "member", "bob"}, "Error: required flag(s) \"role\" not set\n"},
  };
  for (const auto& c : cases) {
    const auto result = plyx.run(c.args);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CommandLineTest, FlagErrorsAreReportedWithoutUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Flag errors never print usage. --limit takes a 32-bit integer, so 99999999999 fails the same
  // way as ten; a boolean flag accepts only true or false.
  const Case cases[] = {
      {{"get", "job", "--nope"}, "Error: unknown flag: --nope\n"},
      {{"get", "job", "-Z"}, "Error: unknown shorthand flag: 'Z' in -Z\n"},
      {{"get", "job", "--limit"}, "Error: flag needs an argument: --limit\n"},
      {{"get", "job", "-l"}, "Error: flag needs an argument: 'l' in -l\n"},
      {{"get", "job", "--limit=ten"},
       "Error: invalid argument \"ten\" for \"-l, --limit\" flag: must be a whole number from "
       "-2147483648 to 2147483647\n"},
      {{"get", "job", "-l", "99999999999"},
       "Error: invalid argument \"99999999999\" for \"-l, --limit\" flag: must be a whole number "
       "from -2147483648 to 2147483647\n"},
      {{"get", "job", "--detail=maybe"},
       "Error: invalid argument \"maybe\" for \"-d, --detail\" flag: must be true or false\n"},
  };
  for (const auto& c : cases) {
    const auto result = plyx.run(c.args);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CommandLineTest, FlagsParseInEveryFormAndPosition) {
  // Each form is parsed fully: the command only then reaches its first own step, the check
  // for a current project, which shows each form of flag was accepted.
  const std::vector<std::vector<std::string>> accepted = {
      {"get", "job", "--limit=5", "abc"},          {"get", "job", "abc", "--limit", "5", "-d"},
      {"get", "--limit", "3", "job", "-d"},        {"get", "job", "-dl", "5"},
      {"get", "job", "-l=5", "--", "-not-a-flag"}, {"get", "job", "--task=t1", "-g", "out.log"},
  };
  for (const auto& args : accepted) {
    const auto result = plyx.run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Error: not in any project currently, please use switch project command to enter "
              "project first\n")
        << args.back();
  }
}

TEST_F(CommandLineTest, VersionAndItsAlias) {
  // version, its alias ver and --version on the root print the same line.
  for (const char* word : {"version", "ver", "--version"}) {
    const auto result = plyx.run({word});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "plyx version v1.2.0\n");
    EXPECT_EQ(result.err, "");
  }
  const auto extra = plyx.run({"version", "x"});
  EXPECT_EQ(extra.status, 1);
  EXPECT_EQ(extra.out, "");
  // An argument to version fails with the command's own message, ending in a space before the
  // newline, followed by usage.
  EXPECT_THAT(extra.err, StartsWith("Error: the version command does not require any argument \n"
                                    "Usage:\n  plyx version\n"));
  // Only alone: with a command it is an unknown flag, as any other.
  EXPECT_EQ(plyx.run({"get", "project", "--version"}).status, 1);
}

TEST_F(CommandLineTest, AliasesReachTheSameCommand) {
  const auto canonical = plyx.run({"delete", "workflow", "--help"});
  // The aliases del and wf give help identical to that of delete workflow, which lists wf as its
  // alias.
  const auto aliased = plyx.run({"del", "wf", "--help"});
  EXPECT_EQ(aliased.status, 0);
  EXPECT_EQ(aliased.out, canonical.out);
  EXPECT_THAT(aliased.out, HasSubstr("Aliases:\n  workflow, wf\n"));
}

}  // namespace
}  // namespace plyx::test
