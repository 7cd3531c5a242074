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
      {{"plyx", "config", "add", "-s", "-w", "X"}, "[plyx config add -s ************ ************]"},
      {{"plyx", "create", "job", "--workflow", "wf1"}, "[plyx create job --workflow wf1]"},
      {{"plyx", "get", "x", "--skip", "1", "--sk"}, "[plyx get x --skip 1 --sk]"},
      {{"plyx", "edit", "member", "bob", "-p", "proj1", "-r", "admin"},
       "[plyx edit member bob -p ************ -r admin]"},
      {{"/opt/x-p", "-p"}, "[/opt/x-p -p]"},
      {{"-p", "secret"}, "[-p ************]"},
      {{"plyx", "--SK=abc", "--sk"}, "[plyx --SK=abc --sk]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bracketed(maskArguments(c.argv)), c.logged);
  }
}

}  // namespace
}  // namespace plyx::cli
