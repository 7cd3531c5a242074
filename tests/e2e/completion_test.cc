// The completion scripts work in the real shells, not just print.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The environment of a shell that finds the program under test as "plyx".
RunOptions shellOptions(const PlyxRunner& plyx) {
  const std::string folder = std::filesystem::path(plyx.program()).parent_path().string();
  return {.env = {{"HOME", plyx.home()}, {"PATH", folder + ":/usr/bin:/bin"}}};
}

// Sources the bash script and asks it to complete `line` (the cursor at its end).
std::string bashComplete(const PlyxRunner& plyx, const std::string& script,
                         const std::string& line) {
  const std::string scriptPath = plyx.home() + "/plyx.bash";
  std::ofstream(scriptPath) << script;
  const std::string program = "source '" + scriptPath +
                              "'\n"
                              "COMP_LINE='" +
                              line +
                              "'; COMP_POINT=${#COMP_LINE}\n"
                              "_plyx\n"
                              "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  return runProcess({"/bin/bash", "--norc", "-c", program}, shellOptions(plyx)).out;
}

TEST(CompletionTest, BashCompletesCommandWordsAliasesAndFlags) {
  PlyxRunner plyx;
  const auto script = plyx.run({"completion", "bash"});
  ASSERT_EQ(script.status, 0);
  EXPECT_EQ(bashComplete(plyx, script.out, "plyx ge"), "get\n");
  EXPECT_EQ(bashComplete(plyx, script.out, "plyx get ar"), "archive\narchive-config\n");
  EXPECT_EQ(bashComplete(plyx, script.out, "plyx del wf --pro"), "--project\n");
  EXPECT_EQ(bashComplete(plyx, script.out, "plyx edit member bob --ro"), "--role\n");
  // A flag's value is not taken for a command word.
  EXPECT_EQ(bashComplete(plyx, script.out, "plyx get --project get jo"), "job\n");
  const auto topLevel = bashComplete(plyx, script.out, "plyx ");
  EXPECT_THAT(topLevel, HasSubstr("config\n"));
  EXPECT_THAT(topLevel, HasSubstr("version\n"));
  EXPECT_THAT(topLevel, Not(HasSubstr("job\n")));
}

TEST(CompletionTest, ZshAndFishScriptsLoadInTheirShells) {
  PlyxRunner plyx;
  const auto zsh = plyx.run({"completion", "zsh"});
  const auto fish = plyx.run({"completion", "fish"});
  ASSERT_EQ(zsh.status, 0);
  ASSERT_EQ(fish.status, 0);
  std::ofstream(plyx.home() + "/_plyx") << zsh.out;
  std::ofstream(plyx.home() + "/plyx.fish") << fish.out;
  const auto zshRun =
      runProcess({"/usr/bin/zsh", "-f", "-c",
                  "source " + plyx.home() + "/_plyx && print -r -- ${_comps[plyx]}"},
                 shellOptions(plyx));
  EXPECT_EQ(zshRun.status, 0) << zshRun.err;
  EXPECT_EQ(zshRun.out, "_plyx\n");
  const auto bashRun = runProcess(
      {"/bin/bash", "--norc", "-c", "source <(plyx completion bash) && complete -p plyx"},
      shellOptions(plyx));
  EXPECT_EQ(bashRun.out, "complete -F _plyx plyx\n") << bashRun.err;
  const auto fishRun =
      runProcess({"/usr/bin/fish", "--no-config", "-c",
                  "source " + plyx.home() + "/plyx.fish; complete -C 'plyx get jo'"},
                 shellOptions(plyx));
  EXPECT_EQ(fishRun.status, 0) << fishRun.err;
  EXPECT_THAT(fishRun.out, HasSubstr("job\t"));
}

// Packagers generate the scripts while building, under a HOME that belongs to nobody: the
// completion commands must not leave settings, key material or a log behind.
TEST(CompletionTest, CompletionCommandsLeaveHomeAndTheProgramFolderEmpty) {
  PlyxRunner plyx;
  TempDir home;
  const std::vector<std::vector<std::string>> commands = {
      {"completion", "bash"},
      {"completion", "zsh"},
      {"completion", "fish"},
      {"completion"},
      {"-h", "completion"},
      {"completion", "bash", "--help"},
      {"--profile", "work", "completion", "zsh"},
      // The hidden command the scripts call, for a command word and for a name.
      {"__complete", "get", ""},
      {"__complete", "switch", "project", "g"},
  };
  for (const auto& args : commands) {
    const auto result = plyx.run(args, {.env = {{"HOME", home.path()}}, .cwd = home.path()});
    EXPECT_EQ(result.status, 0) << args.back() << ": " << result.err;
    EXPECT_EQ(result.out.empty(), args.back() == "g") << args.back();
  }
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
  const auto programFolder = std::filesystem::path(plyx.program()).parent_path();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(programFolder),
                          std::filesystem::directory_iterator()),
            1);  // the program alone
}

}  // namespace
}  // namespace plyx::test
