// How the shell turns the ways a command can end into output and exit statuses.
#include "cli/run_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "cli/options.h"
#include "config/user_config.h"
#include "net/http_client.h"
#include "runtime/context.h"

namespace plyx::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// What run() captured: the exit status and the full standard output and error text.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Filled by withOptions from pick's flags. limit is optional so a case can tell a typed value from
// the default; count's default 0 lies outside its checked range 1 to 9.
struct PickOptions {
  std::string color;
  std::int32_t count = 0;
  std::optional<std::int64_t> limit;
  bool all = false;
};

// Builds a command tree under "plyx" whose callbacks record into the fixture's members, so each
// test reads back which steps ran and with what values.
class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() : root(CommandSpec{.use = "plyx", .shortText = "root text"}) {
    root.addChild({.use = "get", .shortText = "get things"});
    Command& get = *root.findPath("get");
    // "thing" takes exactly one argument, requires --role (the true) and defaults --limit to 10.
    get.addChild({.parent = "get",
                  .use = "thing <id>",
                  .shortText = "get a thing",
                  .args = exactArgs(1),
                  .flags = {stringFlag("role", 'r', "", "the role", true),
                            int32Flag("limit", 'l', 10, "how many")},
                  .run =
                      [this](Invocation& inv) {
                        // Joins argument, role and limit, so "42", "admin" and 3 give
                        // "42/admin/3".
                        seen = inv.args().front() + "/" + inv.str("role") + "/" +
                               std::to_string(inv.integer("limit"));
                        inv.out() << "ok\n";
                      },
                  .preRun = [this](Invocation&) { preRunCalls++; }});
    // A standard exception from run is shown as an unexpected failure after the usage text.
    root.addChild({.use = "boom", .shortText = "fails", .run = [](Invocation&) {
                     throw std::out_of_range("index 7 out of range");
                   }});
    root.addChild({.use = "quit", .shortText = "exits", .run = [](Invocation&) {
                     // With Logged::no the message is printed once as "Error: cannot go on", with
                     // no usage.
                     fail("cannot go on", Logged::no);
                   }});
    root.addChild({.use = "refuse", .shortText = "refuses", .run = [](Invocation&) {
                     // A CommandError prints only "Error: " and its text.
                     throw CommandError("refused");
                   }});
    // The color check runs at CheckStage::BeforePreRun, ahead of everything; the count check runs
    // just after preRun; both apply only to flags typed out. The cases at 500 trace each stage.
    root.addChild(withOptions<PickOptions>(
        {.use = "pick",
         .shortText = "picks",
         .needsCurrentProject = true,
         .needsToken = true,
         .preRun = [this](Invocation&) { steps += "preRun;"; }},
        {option(&PickOptions::color, {.name = "color",
                                      .shorthand = 'c',
                                      .defaultValue = "red",
                                      .help = "the color",
                                      .check = oneOfWords({"red", "blue"}, "color is red or blue",
                                                          CheckStage::BeforePreRun)}),
         option(&PickOptions::count, {.name = "count",
                                      .defaultValue = "0",
                                      .help = "how many",
                                      .check = inRange(1, 9, "count is 1 to 9")}),
         option(&PickOptions::limit, {.name = "limit", .defaultValue = "5", .help = "at most"}),
         option(&PickOptions::all, {.name = "all", .defaultValue = "false", .help = "all"})},
        {.run =
             [this](Invocation&, const PickOptions& o) {
               steps += "run;";
               picked = o;
             },
         .check =
             [this](Invocation&, const PickOptions& o) {
               steps += "check;";
               if (o.limit == 0) throw CommandError("a limit of 0 picks nothing");
             },
         .checkBeforeProject =
             [this](Invocation&, const PickOptions& o) {
               steps += "early;";
               if (o.limit == 7) throw CommandError("7 is no limit");
             }}));
    // Because pick sets needsCurrentProject and needsToken, these hooks join its steps in the
    // order preRun, early, project, check, token, run.
    root.setRequirements({.currentProject = [this](Invocation&) { steps += "project;"; },
                          .token = [this](Invocation&) { steps += "token;"; }});
  }

  // Fresh streams and default settings on each call; the context holds them only for this call,
  // and the status with captured text is returned.
  Outcome run(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    config::UserConfig settings;
    runtime::Context context{.settings = settings, .http = http, .in = in, .out = out, .err = err};
    const int status = runCommand(root, args, context);
    return {status, out.str(), err.str()};
  }

  net::HttpClient http{net::HttpClientOptions{}};
  Command root;
  std::string steps;
  PickOptions picked;
  std::string seen;
  int preRunCalls = 0;
};

TEST_F(RunCommandTest, RunsTheLeafWithItsArgumentsAndFlags) {
  // The role flag belongs to "thing" yet is accepted before that word, and "--limit=3" after the
  // argument.
  const auto outcome = run({"get", "-r", "admin", "thing", "42", "--limit=3"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "ok\n");
  EXPECT_EQ(seen, "42/admin/3");
}

// Missing --role: preRun runs once, then the required-flag error stops the command before run.
TEST_F(RunCommandTest, RequiredFlagsAreCheckedAfterThePreRunStep) {
  const auto outcome = run({"get", "thing", "42"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Error: required flag(s) \"role\" not set\n");
  EXPECT_EQ(preRunCalls, 1);
  EXPECT_EQ(seen, "");
}

TEST_F(RunCommandTest, ArgumentRuleFailsBeforeThePreRunStep) {
  // "-r x" leaves no id, so the exactly-one-argument rule fails before preRun is ever called.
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

TEST_F(RunCommandTest, TypedOptionsCarryTheFlagValuesAndWhetherAnOptionalOneWasGiven) {
  struct Case {
    std::vector<std::string> args;
    std::string color;
    std::int32_t count;
    std::optional<std::int64_t> limit;
    bool all;
  };
  const Case cases[] = {
      {{"pick"}, "red", 0, std::nullopt, false},
      {{"pick", "-c", "blue", "--count=3", "--all"}, "blue", 3, std::nullopt, true},
      // A value typed out counts as given even when it equals the default.
      {{"pick", "--limit", "5"}, "red", 0, 5, false},
      {{"pick", "--limit=-1"}, "red", 0, -1, false},
  };
  for (const auto& c : cases) {
    // Reset so values from an earlier case cannot pass a later one.
    picked = {};
    const auto outcome = run(c.args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(picked.color, c.color);
    EXPECT_EQ(picked.count, c.count);
    EXPECT_EQ(picked.limit, c.limit);
    EXPECT_EQ(picked.all, c.all);
  }
}

TEST_F(RunCommandTest, StepsRunInTheirOrderAndFlagChecksStopAtTheirStage) {
  struct Case {
    std::vector<std::string> args;
    std::string steps;
    std::string err;
  };
  // "--limit 0" passes the early check and fails at check, so project ran but token and run did
  // not; "--limit 7" stops at early. "-c Red" fails at BeforePreRun before count 10 is looked at,
  // so no step ran.
  const Case cases[] = {
      {{"pick", "-c", "red", "--count", "9"}, "preRun;early;project;check;token;run;", ""},
      // Checked only when given: the default count 0 is out of range but passes.
      {{"pick"}, "preRun;early;project;check;token;run;", ""},
      {{"pick", "--limit", "0"},
       "preRun;early;project;check;",
       "Error: a limit of 0 picks nothing\n"},
      {{"pick", "--limit", "7"}, "preRun;early;", "Error: 7 is no limit\n"},
      {{"pick", "-c", "green"}, "", "Error: color is red or blue\n"},
      {{"pick", "--count", "0"}, "preRun;", "Error: count is 1 to 9\n"},
      {{"pick", "--count", "10", "-c", "Red"}, "", "Error: color is red or blue\n"},
  };
  for (const auto& c : cases) {
    steps.clear();
    const auto outcome = run(c.args);
    // Status 1 exactly when an error text is expected, 0 otherwise.
    EXPECT_EQ(outcome.status, c.err.empty() ? 0 : 1) << c.args.back();
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(steps, c.steps) << c.args.back();
  }
}

}  // namespace
}  // namespace plyx::cli
