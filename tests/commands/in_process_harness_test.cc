// The in-process harness itself: a run that hangs fails its own case, naming it, instead of
// the suite; what a run changes in the test process (the pause, the environment) comes back
// after it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform_fixture.h"
#include "support/scoped_environment.h"
#include "util/pause.h"

namespace plyx::test {
namespace {

using namespace std::chrono_literals;

// Matches the project list route that `get project` calls; one test delays it and the other fails
// it once.
const std::string kProjectListPattern = ".*/kestrune-projects";

class InProcessHarnessTest : public PlatformTest {
 protected:
  void SetUp() override { configureAccessKey(); }
};

TEST_F(InProcessHarnessTest, ARunThatHangsFailsItsCaseByName) {
  // With a 1 s limit and a 5000 ms delay, the watchdog must fire well before the platform answers.
  // The expected message gives the limit as runLimit.count(), so 1s reads as 1000 ms.
  inProcess.runLimit = 1s;
  platform->delayRoute("GET", kProjectListPattern, 5000, 1);
  const auto started = std::chrono::steady_clock::now();
  RunResult result;
  // The harness reports an overrun with ADD_FAILURE, which is non-fatal, so it is caught here and
  // checked by its text; the assignment still leaves the run's result in `result`.
  EXPECT_NONFATAL_FAILURE(result = run({"get", "project"}),
                          "plyx get project ran longer than 1000 ms and was stopped");
  // Stopped at the limit, not after the platform's delay.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  // With its transfers abandoned, the command ends with status 1.
  EXPECT_EQ(result.status, 1);
}

TEST_F(InProcessHarnessTest, WhatARunChangesInTheTestProcessComesBack) {
  // These values differ from those a run sets (UTC, C.UTF-8, LC_ALL unset), so a run that failed
  // to put them back would show below.
  const ScopedEnvironment before({{"HOME", "/home-of-the-test"},
                                  {"TZ", "Asia/Shanghai"},
                                  {"LANG", "zh_CN.UTF-8"},
                                  {"LC_ALL", "zh_CN.UTF-8"},
                                  {"LANGUAGE", std::nullopt},
                                  {"LC_MESSAGES", "zh_CN.UTF-8"}});
  std::vector<std::chrono::milliseconds> outerPauses;
  // Installed before the run adds its own recorder; the run must leave this one in place, as the 3
  // ms pause below checks.
  const util::PauseReplacement outer(
      [&](std::chrono::milliseconds pause) { outerPauses.push_back(pause); });
  // One 503 answer makes the command try again. With the harness's jitter of 1.0, the single pause
  // recorded is the retry bound, 500 ms.
  platform->failRoute("GET", kProjectListPattern, 503, R"({"error_msg":"busy"})", 1);

  const RunResult result = run({"get", "project"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(inProcess.pauses(), std::vector<std::chrono::milliseconds>{500ms});
  util::pause(3ms);
  EXPECT_EQ(outerPauses, std::vector<std::chrono::milliseconds>{3ms});
  const ScopedEnvironment::Values expected = {
      {"HOME", "/home-of-the-test"}, {"TZ", "Asia/Shanghai"},    {"LANG", "zh_CN.UTF-8"},
      {"LC_ALL", "zh_CN.UTF-8"},     {"LANGUAGE", std::nullopt}, {"LC_MESSAGES", "zh_CN.UTF-8"}};
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    const char* now = std::getenv(name.c_str());
    // An unset variable reads as std::nullopt, matching the entries meant to stay unset.
    EXPECT_EQ(now == nullptr ? std::nullopt : std::optional<std::string>(now), value);
  }
}

}  // namespace
}  // namespace plyx::test
