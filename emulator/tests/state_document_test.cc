/*
 * Tests State and the project document format: seeding users, projects and settings from the demo
 * state, reading and writing projects with projectFromJson and projectToJson, round trips through
 * that format, snapshots without secrets, refusing malformed documents with StateError, and reset
 * keeping the old data when the new document is refused.
 */
#include <gtest/gtest.h>

#include "emulator/state.h"
#include "emulator_client.h"
#include "util/json_text.h"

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
  // An empty access key finds no user, and alice, who has no password, is not found with an empty
  // one.
  EXPECT_FALSE(state.userByAccessKey(""));
  EXPECT_FALSE(state.userByPassword("alice", "demo-domain", ""));
  ASSERT_EQ(state.projects().size(), 3u);
  EXPECT_EQ(state.project("p-archive-2023")->status, "INACTIVE");
  EXPECT_EQ(state.project("p-genomics")->roleOf("u-bob"), "Developer");
}

// Every member of a project set, in the order the document writer puts them (by name).
constexpr const char* kFullProject =
    R"({"create_time":"2024-01-02T03:04:05Z","creator":"alice",)"
    R"("delete_time":"2024-03-04T05:06:07Z","description":"reads","id":"p-1",)"
    R"("kovi_namespace":"ns-1","name":"genomics","qarn_bucket_name":"bucket-1",)"
    R"("roles":[{"role_type":"Owner","users":[{"id":"u-1","name":"alice"}]},)"
    R"({"role_type":"Developer","users":[{"id":"u-2","name":"bob"},{"id":"u-3","name":""}]}],)"
    R"("size":9007199254740993,"status":"INACTIVE","update_time":"2024-02-03T04:05:06Z"})";

// The size 9007199254740993 is 2^53 + 1, which a double cannot hold, so it checks that the integer
// survives both parsing and writing.
TEST(StateDocumentTest, ProjectsAreReadAndWrittenInTheDocumentFormat) {
  const Project full = projectFromJson(plyx::util::parseJson(kFullProject));
  EXPECT_EQ(full.id, "p-1");
  EXPECT_EQ(full.name, "genomics");
  EXPECT_EQ(full.status, "INACTIVE");
  EXPECT_EQ(full.description, "reads");
  EXPECT_EQ(full.creator, "alice");
  EXPECT_EQ(full.size, 9007199254740993);
  EXPECT_EQ(full.koviNamespace, "ns-1");
  EXPECT_EQ(full.bucketName, "bucket-1");
  EXPECT_EQ(full.createTime, "2024-01-02T03:04:05Z");
  EXPECT_EQ(full.updateTime, "2024-02-03T04:05:06Z");
  EXPECT_EQ(full.deleteTime, "2024-03-04T05:06:07Z");
  ASSERT_EQ(full.roles.size(), 2u);
  EXPECT_EQ(full.roles[1].roleType, "Developer");
  ASSERT_EQ(full.roles[1].users.size(), 2u);
  EXPECT_EQ(full.roles[1].users[0].id, "u-2");
  EXPECT_EQ(full.roles[1].users[0].name, "bob");
  EXPECT_EQ(full.roleOf("u-1"), "Owner");
  // The written project must match the input byte for byte, including the member order by name and
  // the user with an empty name.
  EXPECT_EQ(projectToJson(full).dump(), kFullProject);

  // Members left out take their defaults, and are written all the same.
  const Project bare = projectFromJson(plyx::util::parseJson(R"({"id":"p-2","name":"bare"})"));
  // Missing members are written with their defaults: empty strings, an empty roles array, size 0
  // and status ACTIVE.
  EXPECT_EQ(projectToJson(bare).dump(),
            R"({"create_time":"","creator":"","delete_time":"","description":"","id":"p-2",)"
            R"("kovi_namespace":"","name":"bare","qarn_bucket_name":"","roles":[],"size":0,)"
            R"("status":"ACTIVE","update_time":""})");
}

TEST(StateDocumentTest, ProjectsRoundTripThroughTheDocumentFormat) {
  for (const auto& project : State(testing::demoState()).projects()) {
    SCOPED_TRACE(project.id);
    // Writing what was read back from a written project must give the same JSON as writing it
    // once.
    EXPECT_EQ(projectToJson(projectFromJson(projectToJson(project))), projectToJson(project));
  }
}

TEST(StateDocumentTest, SnapshotLeavesSecretsOut) {
  // Neither the demo secret key nor bob's password may appear in the snapshot.
  std::string snapshot = State(testing::demoState()).snapshot().dump();
  EXPECT_EQ(snapshot.find(testing::kDemoSecretKey), std::string::npos);
  EXPECT_EQ(snapshot.find("Demo-Passw0rd"), std::string::npos);
}

TEST(StateDocumentTest, MalformedDocumentsAreRefused) {
  // Refused in turn: a top level that is not an object, users that are not an array, a user
  // without id, a project without name, a size given as a string, a role without role_type, a
  // token lifetime of 0 and a platform id that is a number.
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
    EXPECT_THROW(State(plyx::util::parseJson(document)), StateError);
  }
}

TEST(StateDocumentTest, ResetWithABadDocumentKeepsTheOldData) {
  State state(testing::demoState());
  // reset either takes the whole new document or nothing: after the failure all three projects are
  // still there.
  EXPECT_THROW(state.reset(plyx::util::parseJson(R"({"projects":[{}]})")), StateError);
  EXPECT_EQ(state.projects().size(), 3u);
}

TEST(StateDocumentTest, UnreadableOrNonJsonFileIsAStateError) {
  EXPECT_THROW(readStateFile("/nonexistent/state.json"), StateError);
  // /proc/self/cmdline is readable but holds NUL-separated arguments, not JSON.
  EXPECT_THROW(readStateFile("/proc/self/cmdline"), StateError);
}

}  // namespace
}  // namespace emulator
