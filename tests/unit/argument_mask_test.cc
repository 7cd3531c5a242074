#include "cli/argument_mask.h"

#include <gtest/gtest.h>

namespace plyx::cli {
namespace {

TEST(ArgumentMaskTest, HidesTheValuesOfSecretBearingFlagsOnly) {
  struct Case {
    std::vector<std::string> argv;
    std::string logged;
  };
  const Case cases[] = {
      {{"/bin/plyx", "config", "add", "-a", "A", "-s", "S", "-w", "W"},
       "[/bin/plyx config add -a A -s ************ -w ************]"},
      {{"plyx", "config", "add", "--password=W"}, "[plyx config add --password=************]"},
      {{"plyx", "config", "add", "--sk=abc", "-sabc", "--http-proxy", "http://u:p@h"},
       "[plyx config add --sk=************ -s************ --http-proxy ************]"},
      // The word after -s is masked whole even though it is a flag; what follows -w as typed
      // is masked too.
      {{"plyx", "config", "add", "-s", "-w", "X"},
       "[plyx config add -s ************ ************]"},
      {{"plyx", "create", "job", "--workflow", "wf1"}, "[plyx create job --workflow wf1]"},
      {{"plyx", "get", "x", "--skip", "1", "--sk"}, "[plyx get x --skip 1 --sk]"},
      {{"plyx", "edit", "member", "bob", "-p", "proj1", "-r", "admin"},
       "[plyx edit member bob -p ************ -r admin]"},
      {{"/opt/x-p", "-p"}, "[/opt/x-p -p]"},
      {{"-p", "secret"}, "[-p ************]"},
      {{"plyx", "--SK=abc", "--sk"}, "[plyx --SK=************ --sk]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bracketed(maskArguments(c.argv)), c.logged);
  }
}

// Spellings the parser rejects, or reads differently than meant, still carry the secret the
// user typed after them.
TEST(ArgumentMaskTest, HidesValuesAfterRejectedSpellingsOfSecretFlags) {
  struct Case {
    std::vector<std::string> argv;
    std::string logged;
  };
  const Case cases[] = {
      {{"plyx", "config", "add", "--s", "V"}, "[plyx config add --s ************]"},
      {{"plyx", "config", "add", "--pasword", "V"}, "[plyx config add --pasword ************]"},
      {{"plyx", "config", "add", "--Password", "V"}, "[plyx config add --Password ************]"},
      {{"plyx", "config", "add", "--http-prox=V"}, "[plyx config add --http-prox=************]"},
      {{"plyx", "config", "add", "--passwrod=V"}, "[plyx config add --passwrod=************]"},
      {{"plyx", "config", "add", "-dsV"}, "[plyx config add -ds************]"},
      {{"plyx", "config", "add", "-ds", "V"}, "[plyx config add -ds ************]"},
      // A long name typed with one dash: the parser reads "-w rong", the user meant V.
      {{"plyx", "config", "add", "-wrong", "V"}, "[plyx config add -w************ ************]"},
      {{"plyx", "config", "add", "-password", "V", "-r", "R"},
       "[plyx config add -p************ ************ -r R]"},
      {{"plyx", "config", "add", "-sk", "V"}, "[plyx config add -s************ ************]"},
      // Only a group that starts with a secret letter: "-dsV" carries its value inside.
      {{"plyx", "config", "add", "-dsV", "R"}, "[plyx config add -ds************ R]"},
      {{"plyx", "get", "x", "--skip", "1", "--ak", "A", "--help"},
       "[plyx get x --skip 1 --ak A --help]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bracketed(maskArguments(c.argv)), c.logged);
  }
}

}  // namespace
}  // namespace plyx::cli
