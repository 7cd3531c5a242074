#include <gtest/gtest.h>

#include "emulator/state.h"
#include "emulator_client.h"

namespace emulator {
namespace {

using nlohmann::json;

TEST(StateDocumentTest, DemoStateSeedsUsersProjectsAndSettings) {
  State state(testing::demoState());

  EXPECT_EQ(state.settings().platformId, "demo-platform");
  EXPECT_EQ(state.settings().tokenLifetime, std::chrono::hours(24));
  ASSERT_TRUE(state.userByAccessKey(testing::kDemoAccessKey));
  EXPECT_EQ(state.userByAccessKey(testing::kDemoAccessKey)->secretKey, testing::kDemoSecretKey);
  EXPECT_TRUE(state.userByPassword("bob", "demo-domain", "Demo-Passw0rd"));
  EXPECT_FALSE(state.userByAccessKey(""));
  EXPECT_FALSE(state.userByPassword("alice", "demo-domain", ""));
  ASSERT_EQ(state.projects().size(), 3u);
  EXPECT_EQ(state.project("p-archive-2023")->status, "INACTIVE");
  EXPECT_EQ(state.project("p-genomics")->roleOf("u-bob"), "Developer");
}

TEST(StateDocumentTest, ProjectsRoundTripThroughTheDocumentFormat) {
  for (const auto& project : State(testing::demoState()).projects()) {
    SCOPED_TRACE(project.id);
    EXPECT_EQ(projectToJson(projectFromJson(projectToJson(project))), projectToJson(project));
  }
}

TEST(StateDocumentTest, SnapshotLeavesSecretsOut) {
  std::string snapshot = State(testing::demoState()).snapshot().dump();
  EXPECT_EQ(snapshot.find(testing::kDemoSecretKey), std::string::npos);
  EXPECT_EQ(snapshot.find("Demo-Passw0rd"), std::string::npos);
}

TEST(StateDocumentTest, MalformedDocumentsAreRefused) {
  const char* documents[] = {
      R"([])",
      R"({"users":{}})",
      R"({"users":[{"name":"no id"}]})",
      R"({"projects":[{"id":"p"}]})",
      R"({"projects":[{"id":"p","name":"n","size":"big"}]})",
      R"({"projects":[{"id":"p","name":"n","roles":[{"users":[]}]}]})",
      R"({"token_lifetime_seconds":0})",
      R"({"platform_id":7})",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_THROW(State(json::parse(document)), StateError);
  }
}

TEST(StateDocumentTest, ResetWithABadDocumentKeepsTheOldData) {
  State state(testing::demoState());
  EXPECT_THROW(state.reset(json::parse(R"({"projects":[{}]})")), StateError);
  EXPECT_EQ(state.projects().size(), 3u);
}

TEST(StateDocumentTest, UnreadableOrNonJsonFileIsAStateError) {
  EXPECT_THROW(readStateFile("/nonexistent/state.json"), StateError);
  EXPECT_THROW(readStateFile("/proc/self/cmdline"), StateError);
}

}  // namespace
}  // namespace emulator
