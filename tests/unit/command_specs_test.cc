/*
 * Checks the command table and the tree the CLI builds from it. Group specs come first and hang
 * off the root, every leaf names a known parent, and siblings never share a word or alias. Usage
 * lines and flags follow fixed rules, and each changing command declares what it changes and
 * carries the matching flags. The whole tree from newMainCommand is compared against a fixed list
 * of paths, and the version handler is run directly on captured streams.
 */
#include "commands/command_specs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/main_command.h"
#include "commands/version.h"
#include "commands/version_number.h"
#include "config/user_config.h"
#include "net/http_client.h"
#include "runtime/context.h"

namespace plyx::commands {
namespace {

std::string wordOf(const cli::CommandSpec& spec) {
  // The command word is the usage text up to the first blank: "job <name>" gives "job", and a
  // usage with no blank gives the whole string because find returns npos.
  return spec.use.substr(0, spec.use.find(' '));
}

/// Everything after the groups, which allCommands() lists first.
std::vector<cli::CommandSpec> leaves() {
  auto all = allCommands();
  // Drops the first groupCommands().size() entries; this relies on allCommands() listing the
  // groups first, which the next test checks.
  all.erase(all.begin(), all.begin() + static_cast<long>(groupCommands().size()));
  return all;
}

std::set<std::string> groupWords() {
  std::set<std::string> words;
  for (const auto& group : groupCommands()) words.insert(wordOf(group));
  return words;
}

TEST(CommandSpecs, GroupsComeFirstAndSitUnderTheRoot) {
  const auto groups = groupCommands();
  const auto all = allCommands();
  // Checked before all[i] is indexed below, so a short list stops the test instead of reading past
  // its end.
  ASSERT_GE(all.size(), groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(all[i].use, groups[i].use);
    EXPECT_EQ(groups[i].parent, "") << groups[i].use;
    EXPECT_TRUE(groups[i].flags.empty()) << groups[i].use;
    EXPECT_FALSE(groups[i].projectFlag) << groups[i].use;
  }
}

TEST(CommandSpecs, EveryLeafHangsUnderAKnownGroupOrTheRoot) {
  const auto groups = groupWords();
  for (const auto& leaf : leaves()) {
    // An empty parent places the leaf directly under the root.
    EXPECT_TRUE(leaf.parent.empty() || groups.count(leaf.parent) == 1)
        << leaf.use << " names unknown parent " << leaf.parent;
  }
}

void collectPaths(const cli::Command& node, std::vector<std::string>& paths) {
  // Records each node before its children, depth first; the caller sorts the list, so the order
  // here does not matter.
  paths.push_back(node.path());
  for (const auto& child : node.children()) collectPaths(*child, paths);
}

// Every node of the command tree by its full path (aliases aside). A command that appears,
// disappears or moves shows up here by name.
TEST(CommandTree, HasExactlyTheseCommands) {
  const std::vector<std::string> expected = {
      "plyx",
      "plyx add",
      "plyx add member",
      "plyx cancel",
      "plyx cancel data-job",
      "plyx cancel job",
      "plyx clear",
      "plyx completion",
      "plyx completion bash",
      "plyx completion fish",
      "plyx completion zsh",
      "plyx config",
      "plyx config add",
      "plyx config clear",
      "plyx config view",
      "plyx create",
      "plyx create app",
      "plyx create archive",
      "plyx create job",
      "plyx create label",
      "plyx create notebook",
      "plyx create project",
      "plyx create workflow",
      "plyx delete",
      "plyx delete app",
      "plyx delete archive",
      "plyx delete data-job",
      "plyx delete job",
      "plyx delete label",
      "plyx delete member",
      "plyx delete notebook",
      "plyx delete project",
      "plyx delete workflow",
      "plyx docker",
      "plyx docker images",
      "plyx docker import",
      "plyx docker pull",
      "plyx docker push",
      "plyx docker rmi",
      "plyx docker tag",
      "plyx docker update",
      "plyx edit",
      "plyx edit app",
      "plyx edit archive-region",
      "plyx edit member",
      "plyx edit notebook",
      "plyx edit performance-resource",
      "plyx edit project",
      "plyx edit vendor-config",
      "plyx edit workflow",
      "plyx export",
      "plyx export job",
      "plyx get",
      "plyx get app",
      "plyx get archive",
      "plyx get archive-config",
      "plyx get data-job",
      "plyx get job",
      "plyx get label",
      "plyx get notebook",
      "plyx get project",
      "plyx get resource",
      "plyx get task",
      "plyx get vendor-config",
      "plyx get workflow",
      "plyx help",
      "plyx import",
      "plyx import app",
      "plyx import data",
      "plyx import workflow",
      "plyx retry",
      "plyx retry data-job",
      "plyx retry job",
      "plyx start",
      "plyx start notebook",
      "plyx stop",
      "plyx stop notebook",
      "plyx switch",
      "plyx switch project",
      "plyx transfer",
      "plyx transfer project",
      "plyx version",
      "plyx wait",
      "plyx wait job",
  };
  std::vector<std::string> actual;
  // A default UserConfig is enough to build the tree; sorting makes the comparison independent of
  // the order in which commands were added.
  collectPaths(*newMainCommand(config::UserConfig{}), actual);
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

TEST(CommandSpecs, SiblingsNeverShareAWordOrAlias) {
  // Keyed by parent, so one word may appear under several parents, such as "job" under create and
  // get, but never twice under the same one.
  std::map<std::string, std::set<std::string>> taken;  // parent -> words and aliases in use
  for (const auto& spec : allCommands()) {
    auto& names = taken[spec.parent];
    // The second member of insert's result is false when the name is already in the set; words and
    // aliases share one set, so an alias clashing with a sibling's word is caught too.
    EXPECT_TRUE(names.insert(wordOf(spec)).second)
        << "\"" << wordOf(spec) << "\" twice under \"" << spec.parent << "\"";
    for (const auto& alias : spec.aliases) {
      EXPECT_TRUE(names.insert(alias).second)
          << "alias \"" << alias << "\" clashes under \"" << spec.parent << "\"";
    }
  }
}

TEST(CommandSpecs, UsageLinesStartWithALowerCaseCommandWord) {
  // The usage must open with a lower-case word of letters and hyphens, ended by a blank, a line
  // break or the end of the text: "data-job <id>" passes, while "Job" or "-x" fails.
  const std::regex leading(R"(^[a-z][a-z-]*( |\n|$))");
  for (const auto& spec : allCommands()) {
    EXPECT_TRUE(std::regex_search(spec.use, leading)) << "\"" << spec.use << "\"";
    EXPECT_FALSE(spec.shortText.empty()) << spec.use;
  }
}

TEST(CommandSpecs, FlagsOfALeafAreDistinctAndLeaveReservedNamesFree) {
  for (const auto& leaf : leaves()) {
    const std::string where = leaf.parent + " " + wordOf(leaf);
    std::set<std::string> names;
    std::set<char> shorts;
    for (const auto& flag : leaf.flags) {
      // Names and shorthands are tracked in separate sets; a shorthand of 0 means the flag has
      // none, so it is skipped.
      EXPECT_TRUE(names.insert(flag.name).second) << where << ": --" << flag.name << " twice";
      if (flag.shorthand != 0) {
        EXPECT_TRUE(shorts.insert(flag.shorthand).second)
            << where << ": -" << flag.shorthand << " twice";
      }
      // "help" and 'h' must stay free on every leaf, and "project" must also stay free on leaves
      // that take the project flag.
      EXPECT_NE(flag.name, "help") << where;
      EXPECT_NE(flag.shorthand, 'h') << where;
      if (leaf.projectFlag) {
        EXPECT_NE(flag.name, "project") << where;
      }
      if (flag.type == cli::FlagType::Bool) {
        // A Bool flag's default must be the literal text "false" or "true".
        EXPECT_TRUE(flag.defaultValue == "false" || flag.defaultValue == "true") << where;
      }
    }
  }
}

bool hasFlag(const cli::CommandSpec& spec, const std::string& name) {
  return std::any_of(spec.flags.begin(), spec.flags.end(),
                     [&](const cli::FlagSpec& flag) { return flag.name == name; });
}

// Every leaf under a verb that names a change declares that it changes the platform, the
// image commands each say what they change, and the flags that show or answer for a change
// follow the declaration alone.
TEST(CommandSpecs, DeclareWhatTheyChangeAndCarryItsFlags) {
  const std::set<std::string> changingVerbs = {"add",    "cancel", "create", "delete", "edit",
                                               "import", "retry",  "start",  "stop",   "transfer"};
  const std::map<std::string, cli::Changes> imageCommands = {
      {"pull", cli::Changes::LocalEngine}, {"push", cli::Changes::Platform},
      {"rmi", cli::Changes::Platform},     {"update", cli::Changes::Platform},
      {"import", cli::Changes::Platform},
  };
  for (const auto& leaf : leaves()) {
    // Adds the leaf's parent and word to any failure reported by the checks below.
    SCOPED_TRACE(leaf.parent + " " + wordOf(leaf));
    cli::Changes expected = cli::Changes::Nothing;
    // Leaves under a changing verb expect Platform, and docker leaves listed in imageCommands take
    // their own value, so "docker pull" expects LocalEngine. Every other leaf expects Nothing.
    if (changingVerbs.count(leaf.parent) == 1) expected = cli::Changes::Platform;
    if (leaf.parent == "docker" && imageCommands.count(wordOf(leaf)) == 1) {
      expected = imageCommands.at(wordOf(leaf));
    }
    EXPECT_EQ(leaf.changes, expected);
    // Only changing commands take --dry-run; of those, only Platform ones also take --output and
    // --jq, so "docker pull" has --dry-run but neither of the other two.
    EXPECT_EQ(hasFlag(leaf, "dry-run"), expected != cli::Changes::Nothing);
    if (expected != cli::Changes::Nothing) {
      EXPECT_EQ(hasFlag(leaf, "output"), expected == cli::Changes::Platform);
      EXPECT_EQ(hasFlag(leaf, "jq"), expected == cli::Changes::Platform);
    }
  }
}

/// A context with captured streams, for running one handler directly.
struct CapturedRun {
  config::UserConfig settings;
  net::HttpClient http{net::HttpClientOptions{}};
  std::istringstream in;
  std::ostringstream out, err;
  // Declared last on purpose: members are built in declaration order, and the context binds
  // references to the streams and settings above it, which must already exist.
  runtime::Context context{.settings = settings, .http = http, .in = in, .out = out, .err = err};
};

TEST(VersionCommand, PrintsTheBanner) {
  const auto specs = versionCommands();
  ASSERT_EQ(specs.size(), 1u);
  ASSERT_TRUE(specs[0].run);
  cli::Command version(specs[0]);
  CapturedRun run;
  // The braces after the command hold the arguments, here none, so the handler should print only
  // the banner to run.out.
  cli::Invocation inv(version, {}, {}, {}, run.context);
  specs[0].run(inv);
  // The expected banner is joined with PLYX_VERSION by literal concatenation; the regex then
  // checks that the macro holds three dot-separated numbers.
  EXPECT_EQ(run.out.str(), "plyx version v" PLYX_VERSION "\n");
  EXPECT_TRUE(
      std::regex_match(run.out.str(), std::regex(R"(plyx version v[0-9]+\.[0-9]+\.[0-9]+\n)")))
      << run.out.str();
}

TEST(VersionCommand, RefusesArgumentsWithStatusOne) {
  const auto specs = versionCommands();
  cli::Command version(specs[0]);
  CapturedRun run;
  cli::Invocation inv(version, {"x"}, {}, {}, run.context);
  try {
    specs[0].run(inv);
    FAIL() << "an argument was accepted";
  } catch (const cli::ExitRequest& exit) {
    EXPECT_EQ(exit.status(), 1);
    // rfind from position 0 can match only at the start, so this checks that the text begins with
    // the message, whatever follows it.
    EXPECT_EQ(exit.text().rfind("Error: the version command does not require any argument \n", 0),
              0u)
        << exit.text();
  }
  // A refused argument leaves standard output empty.
  EXPECT_EQ(run.out.str(), "");
}

}  // namespace
}  // namespace plyx::commands
