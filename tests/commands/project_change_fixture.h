#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_fixture.h"

namespace plyx::test {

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
