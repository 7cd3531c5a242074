/*
 * Checks the project routes against the demo state: refusing missing or unknown tokens, listing
 * the caller's projects with roles and paging, the detail view with storage names only on request,
 * refusal statuses, and that edits to the server's state show up in the next answer. The fixture
 * starts an emulator and a verifying client and issues tokens for alice and bob directly. get adds
 * the token, checks the status and returns the parsed body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator_client.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using namespace emulator::testing;
using nlohmann::json;

class ProjectRoutesTest : public ::testing::Test {
 protected:
  // headers is taken by value, so adding the token leaves the caller's headers alone.
  json get(const std::string& path, const std::string& token, int expectedStatus,
           httplib::Headers headers = {}) {
    headers.emplace("X-Auth-Token", token);
    auto result = client->Get(path, headers);
    EXPECT_TRUE(result);
    // A failed request returns null, so later field checks fail instead of reading a missing
    // response.
    if (!result) return nullptr;
    EXPECT_EQ(result->status, expectedStatus) << path << ": " << result->body;
    return plyx::util::parseJsonOrDiscarded(result->body);
  }

  // Declared before client and the two tokens, which are built from it.
  Emulator server{demoState()};
  std::unique_ptr<httplib::SSLClient> client = trustingClient(server);
  std::string alice = server.issueToken("u-alice");
  std::string bob = server.issueToken("u-bob");
};

TEST_F(ProjectRoutesTest, PlatformRoutesRefuseAMissingOrUnknownToken) {
  for (const std::string& path :
       {std::string(kProjectsPath), kProjectsPath + std::string("/p-genomics")}) {
    SCOPED_TRACE(path);
    auto without = client->Get(path);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->status, 401);
    // An unknown token gets the same 401 as a missing one, with KS.0401 as its error code.
    json error = get(path, "EMU-not-a-token", 401);
    EXPECT_EQ(error["error_code"], "KS.0401");
  }
}

TEST_F(ProjectRoutesTest, ListShowsTheCallersProjectsInStateOrderWithTheirRole) {
  json list = get(kProjectsPath, alice, 200);

  EXPECT_EQ(list["count"], 3);
  ASSERT_EQ(list["projects"].size(), 3u);
  const json& first = list["projects"][0];
  EXPECT_EQ(first["id"], "p-genomics");
  EXPECT_EQ(first["role"], "Owner");
  // The size does not fit in 32 bits, hence the long long literal.
  EXPECT_EQ(first["size"], 5368709120LL);
  EXPECT_EQ(first["kovi_namespace"], "ns-genomics");
  EXPECT_EQ(first["create_time"], "2024-03-05T06:07:08Z");
  EXPECT_EQ(list["projects"][1]["role"], "Viewer");
  EXPECT_EQ(list["projects"][1]["description"], "蛋白质组学分析项目");
  EXPECT_EQ(list["projects"][2]["status"], "INACTIVE");

  json bobs = get(kProjectsPath, bob, 200);
  EXPECT_EQ(bobs["count"], 2);
  EXPECT_EQ(bobs["projects"][0]["role"], "Developer");
}

TEST_F(ProjectRoutesTest, ListPagesWithOffsetAndLimitButCountsEverything) {
  // offset=1 with limit=1 returns only the second project, while count still gives all three.
  json page = get(kProjectsPath + std::string("?offset=1&limit=1"), alice, 200);
  EXPECT_EQ(page["count"], 3);
  ASSERT_EQ(page["projects"].size(), 1u);
  EXPECT_EQ(page["projects"][0]["id"], "p-proteomics");

  get(kProjectsPath + std::string("?limit=-1"), alice, 400);
}

TEST_F(ProjectRoutesTest, DetailGivesRolesAndOnlyTheStorageNamesAskedFor) {
  const std::string path = kProjectsPath + std::string("/p-genomics");
  json plain = get(path, alice, 200);
  EXPECT_EQ(plain["name"], "genomics");
  EXPECT_EQ(plain["role"], "Owner");
  EXPECT_EQ(plain["status"], "ACTIVE");
  ASSERT_EQ(plain["roles"].size(), 2u);
  EXPECT_EQ(plain["roles"][1]["role_type"], "Developer");
  EXPECT_EQ(plain["roles"][1]["users"][0]["name"], "bob");
  // Without the two request headers the detail leaves both storage names out.
  EXPECT_FALSE(plain.contains("kovi_namespace"));
  EXPECT_FALSE(plain.contains("qarn_bucket_name"));

  json full = get(path, alice, 200, {{"X-Bucket-Name", "want"}, {"X-Namespace-Name", "want"}});
  EXPECT_EQ(full["kovi_namespace"], "ns-genomics");
  EXPECT_EQ(full["qarn_bucket_name"], "bucket-genomics");
}

TEST_F(ProjectRoutesTest, DetailRefusalsCarryTheirStatus) {
  struct Case {
    const char* name;
    std::string path;
    int status;
  };
  const Case cases[] = {
      {"unknown project", kProjectsPath + std::string("/p-nothing"), 404},
      {"not a member", kProjectsPath + std::string("/p-archive-2023"), 403},
      {"other platform id", "/v1/other-platform/kestrune-projects/p-genomics", 404},
      {"unknown route", "/v1/demo-platform/kestrune-projects/p-genomics/nothing", 404},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    json error = get(test.path, bob, test.status);
    EXPECT_TRUE(error.contains("error_msg")) << error.dump();
  }
}

TEST_F(ProjectRoutesTest, StateChangesAreServedAtOnce) {
  // The state is edited directly through the server, not through a route.
  auto project = server.state().project("p-genomics");
  ASSERT_TRUE(project);
  project->status = "INACTIVE";
  server.state().putProject(*project);
  server.state().removeProject("p-proteomics");

  json list = get(kProjectsPath, alice, 200);

  // The next list already shows both changes: one project removed and the other marked INACTIVE.
  EXPECT_EQ(list["count"], 2);
  EXPECT_EQ(list["projects"][0]["status"], "INACTIVE");
}

}  // namespace
}  // namespace emulator
