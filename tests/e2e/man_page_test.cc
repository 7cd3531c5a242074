// The manual pages the build installs: written by the program itself, one per command, and
// each reads as a manual page in man.
#include "cli/man_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "cli/command.h"
#include "commands/main_command.h"
#include "commands/manual_pages.h"
#include "config/user_config.h"
#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::set<std::string> filesIn(const std::string& folder) {
  // File names only, in a set, so the comparison ignores order and full paths.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The page as a reader sees it: plain text (nothing is emphasised into a pipe), with the
// formatter's warnings on standard error. man where it is installed, else groff alone.
RunResult rendered(const std::string& page) {
  // MANWIDTH fixes the line width. The pager and formatting variables are unset so that man
  // neither pages nor keeps emphasis codes.
  const RunOptions options{.env = {{"MANWIDTH", "100"}, {"LC_ALL", "C.UTF-8"}},
                           .unsetEnv = {"MANPAGER", "PAGER", "MAN_KEEP_FORMATTING", "MANOPT"}};
  if (fs::exists("/usr/bin/man")) {
    return runProcess({"/usr/bin/man", "--warnings=w", "-l", page}, options);
  }
  // Status 127 signals that no formatter is available, and the callers skip their test on it.
  if (!fs::exists("/usr/bin/groff")) return {.status = 127};
  // -ww turns on all warnings, so any warning fails the empty-stderr check. -P hands -cbou to the
  // output driver so no bold or underline is added.
  return runProcess({"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-P-cbou", page}, options);
}

bool hasLine(const std::string& text, const std::string& line) {
  // The leading newline lets the first line match too, and only whole lines match, so "NAME" is
  // not found inside "NAMES".
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class ManPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hidden man subcommand writes the pages. HOME and the working folder are an empty
    // temporary folder, to check that nothing is left there.
    const auto result = plyx.run({"completion", "man", folder()},
                                 {.env = {{"HOME", home.path()}}, .cwd = home.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
  }

  std::string folder() const { return pages.path() + "/man1"; }

  PlyxRunner plyx;
  TempDir home;
  TempDir pages;
  // A command tree built in-process with default user settings supplies the list the pages must
  // match.
  const std::unique_ptr<cli::Command> root = commands::newMainCommand(config::UserConfig{});
};

TEST_F(ManPageTest, EveryCommandHasAPageAndNothingElseIsWritten) {
  std::set<std::string> expected{"plyx.1"};
  // One page per leaf command, plus plyx.1 for the program itself.
  for (const auto* leaf : cli::leafCommands(*root)) expected.insert(cli::manPageName(*leaf) + ".1");
  EXPECT_GT(expected.size(), 50u);
  EXPECT_EQ(filesIn(folder()), expected);
  // Packagers run it while building, under a HOME that belongs to nobody.
  EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST_F(ManPageTest, CommandPagesReadAsManualPages) {
  const auto examples = commands::plyxManual().examples;
  for (const std::string path : {"get job", "create job", "wait job", "docker push", "config add",
                                 "get label", "import app", "completion bash", "version"}) {
    SCOPED_TRACE(path);
    const cli::Command* leaf = root->findPath(path);
    ASSERT_NE(leaf, nullptr);
    const auto page = rendered(folder() + "/" + cli::manPageName(*leaf) + ".1");
    if (page.status == 127) GTEST_SKIP() << "neither man nor groff is installed";
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.err, "");
    for (const std::string heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SEE ALSO"}) {
      EXPECT_TRUE(hasLine(page.out, heading)) << heading << "\n" << page.out;
    }
    // An EXAMPLES section appears exactly for the command paths that have examples.
    EXPECT_EQ(hasLine(page.out, "EXAMPLES"), examples.contains(path)) << page.out;
    EXPECT_THAT(page.out, HasSubstr(cli::manPageName(*leaf) + " - " + leaf->spec().shortText));
    std::istringstream useLines(leaf->useLine());
    for (std::string line; std::getline(useLines, line);) {
      line.erase(0, line.find_first_not_of(' '));
      // For a line of spaces only, find_first_not_of gives npos and erases everything, and npos +
      // 1 wraps to 0, so the line ends empty. Other lines are trimmed and must appear with man's
      // seven-space indent.
      line.erase(line.find_last_not_of(' ') + 1);
      EXPECT_TRUE(hasLine(page.out, "       " + line)) << line << "\n" << page.out;
    }
    EXPECT_THAT(page.out, HasSubstr("-h, --help"));
    EXPECT_THAT(page.out, HasSubstr("Global options"));
    EXPECT_THAT(page.out, HasSubstr("--debug"));
    EXPECT_THAT(page.out, HasSubstr("plyx(1)"));
  }
}

TEST_F(ManPageTest, ProgramPageHasTheTopicsFilesAndEveryCommandPage) {
  const auto page = rendered(folder() + "/plyx.1");
  if (page.status == 127) GTEST_SKIP() << "neither man nor groff is installed";
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.err, "");
  for (const std::string heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS",
                                    "ENVIRONMENT", "EXIT STATUS", "FILES", "SEE ALSO"}) {
    EXPECT_TRUE(hasLine(page.out, heading)) << heading << "\n" << page.out;
  }
  for (const std::string text : {"PLYX_PROJECT", "PLYX_MAX_ATTEMPTS", "130", "--debug",
                                 "~/.plyx/config.ini", "~/.plyx/cache", "~/.vok", "plyx.log"}) {
    EXPECT_THAT(page.out, HasSubstr(text));
  }
  for (const auto* leaf : cli::leafCommands(*root)) {
    EXPECT_THAT(page.out, HasSubstr(cli::manPageName(*leaf) + "(1)"));
  }
}

// The writer of the pages and the completion scripts' own command are offered nowhere: not in
// help, not by completion.
TEST_F(ManPageTest, WriterOfThePagesIsHidden) {
  const auto help = plyx.run({"completion", "--help"}, {.env = {{"HOME", home.path()}}});
  // Subcommands are listed indented by two spaces, so "\n  man " would mean the writer is shown.
  EXPECT_THAT(help.out, HasSubstr("\n  bash "));
  EXPECT_THAT(help.out, Not(HasSubstr("\n  man ")));
  // The completion output has a tab after each offered word, so bash appears as "bash\t".
  const auto offered = plyx.run({"__complete", "completion", ""}, {.env = {{"HOME", home.path()}}});
  EXPECT_THAT(offered.out, HasSubstr("bash\t"));
  EXPECT_THAT(offered.out, Not(HasSubstr("man")));
  const auto rootHelp = plyx.run({"help"}, {.env = {{"HOME", home.path()}}});
  const auto rootWords = plyx.run({"__complete", ""}, {.env = {{"HOME", home.path()}}});
  EXPECT_THAT(rootWords.out, HasSubstr("completion\t"));
  for (const auto* text : {&rootHelp.out, &rootWords.out}) {
    EXPECT_THAT(*text, Not(HasSubstr("__complete")));
  }
}

}  // namespace
}  // namespace plyx::test
