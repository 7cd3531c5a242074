// How the shell turns the ways a command can end into output and exit statuses.
#include "cli/run_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/exit_error.h"
#include "cli/invocation.h"

namespace plyx::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() : root(CommandSpec{.use = "plyx", .shortText = "root text"}) {
    root.addChild({.use = "get", .shortText = "get things"});
    Command& get = *root.findPath("get");
    get.addChild({.parent = "get",
                  .use = "thing <id>",
                  .shortText = "get a thing",
                  .args = exactArgs(1),
                  .flags = {stringFlag("role", 'r', "", "the role", true),
                            int32Flag("limit", 'l', 10, "how many")},
                  .run = [this](Invocation& inv) {
                    seen = inv.args().front() + "/" + inv.str("role") + "/" +
                           std::to_string(inv.integer("limit"));
                    inv.out() << "ok\n";
                  },
                  .preRun = [this](Invocation&) { preRunCalls++; }});
    root.addChild({.use = "boom", .shortText = "fails", .run = [](Invocation&) {
                     throw std::out_of_range("index 7 out of range");
                   }});
    root.addChild({.use = "quit", .shortText = "exits", .run = [](Invocation&) {
                     ExitWithError("cannot go on");
                   }});
    root.addChild({.use = "refuse", .shortText = "refuses", .run = [](Invocation&) {
                     throw CommandError("refused");
                   }});
  }

  Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runCommand(root, args, out, err);
    return {status, out.str(), err.str()};
  }

  Command root;
  std::string seen;
  int preRunCalls = 0;
};

TEST_F(RunCommandTest, RunsTheLeafWithItsArgumentsAndFlags) {
  const auto outcome = run({"get", "-r", "admin", "thing", "42", "--limit=3"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "ok\n");
  EXPECT_EQ(seen, "42/admin/3");
}

TEST_F(RunCommandTest, RequiredFlagsAreCheckedAfterThePreRunStep) {
  const auto outcome = run({"get", "thing", "42"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Error: required flag(s) \"role\" not set\n");
  EXPECT_EQ(preRunCalls, 1);
  EXPECT_EQ(seen, "");
}

TEST_F(RunCommandTest, ArgumentRuleFailsBeforeThePreRunStep) {
  const auto outcome = run({"get", "thing", "-r", "x"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.err, StartsWith("Error: \"plyx get thing\" requires exactly 1 argument.\n"));
  EXPECT_EQ(preRunCalls, 0);
}

TEST_F(RunCommandTest, EveryEndingHasItsStatusAndText) {
  const auto unexpected = run({"boom"});
  EXPECT_EQ(unexpected.status, 1);
  EXPECT_THAT(unexpected.err, StartsWith("Usage:\n  plyx [command]\n"));
  EXPECT_THAT(unexpected.err, HasSubstr("Error: unexpected failure: index 7 out of range\n"));

  const auto exited = run({"quit"});
  EXPECT_EQ(exited.status, 1);
  EXPECT_EQ(exited.err, "Error: cannot go on\n");

  const auto refused = run({"refuse"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Error: refused\n");
}

}  // namespace
}  // namespace plyx::cli
