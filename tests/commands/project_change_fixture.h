#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace plyx::test {

/// What a case does to the platform before its command runs (a failing route, a dropped one).
using Fault = std::function<void(emulator::Emulator&)>;

/// The shared platform plus what the commands that change projects and members need: carol,
/// a user of alice's domain who belongs to no project; dave, a user of another domain; and
/// "shared", a project that bob owns and alice only develops in.
inline nlohmann::json projectChangeState() {
  auto state = platformState();
  state["users"].push_back({{"id", "u-carol"}, {"name", "carol"}, {"domain", "test-domain"}});
  state["users"].push_back({{"id", "u-dave"}, {"name", "dave"}, {"domain", "other-domain"}});
  state["projects"].push_back(
      {{"id", "p-shared"},
       {"name", "shared"},
       {"creator", "bob"},
       {"qarn_bucket_name", "bucket-shared"},
       {"roles",
        {{{"role_type", "Owner"}, {"users", {{{"id", "u-bob"}, {"name", "bob"}}}}},
         {{"role_type", "Developer"}, {"users", {{{"id", "u-alice"}, {"name", "alice"}}}}}}}});
  return state;
}

/// Signed in as alice, who owns every project of the shared platform except "shared".
class ProjectChangeTest : public PlatformTest {
 protected:
  void SetUp() override {
    platform->state().reset(projectChangeState());
    configureAccessKey();
  }

  /// Runs every case in order against one platform, each after the faults of the case before
  /// are removed, the request record is cleared and its own `fault` (when set) is in place;
  /// checks its status, output and error (a matcher), then hands it to `check` for what it
  /// sent. A failure names the case.
  template <class Cases, class Check>
  void runFaultCases(const Cases& cases, Check check) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      platform->resetFaults();
      platform->clearRequests();
      if (c.fault) c.fault(*platform);
      const auto result = run(c.args);
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.out, c.out);
      EXPECT_THAT(result.err, c.err);
      check(c);
    }
  }

  void switchTo(const std::string& name) {
    makeCurrent(name);
    platform->clearRequests();
  }

  /// Compares the bodies received with the expected ones: a change goes out exactly once,
  /// also when the platform dropped the kept-alive connection it came on (`dropped`), which a
  /// transfer library would otherwise answer by sending the change again.
  static void expectSent(const std::vector<std::string>& received,
                         const std::vector<std::string>& expected, bool dropped) {
    EXPECT_EQ(received, expected) << (dropped ? "after a dropped connection" : "");
  }

  /// The role that binds the user in the project, empty when none or no such project.
  std::string roleIn(const std::string& projectId, const std::string& userId) {
    const auto project = platform->state().project(projectId);
    return project ? project->roleOf(userId) : "";
  }

  static std::string projectPath(const std::string& rest = "") {
    return std::string("/v1/") + kPlatformId + "/kestrune-projects" + rest;
  }
};

}  // namespace plyx::test
