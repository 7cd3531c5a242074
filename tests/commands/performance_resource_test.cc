// get resource --type performance / edit performance-resource against the platform emulator:
// the joined table with derived values, the edit bodies and how failures reach the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "admin_fixture.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Three resources. Used capacity is space minus free_space: pr-1 gives 100 - 25.5 = 74.50GB and
// 74.50%, and pr-3 gives 3 - 2 = 1.00GB and 1/3 = 33.33%. pr-2 has space 0 and still shows 0.00%.
// charge_mode "1", "2" and "3" show as Yearly/Monthly, Pay-per-use and an empty cell, and the
// empty create_time shows "--".
nlohmann::json resources() {
  return plyx::util::parseJson(R"([
    {"id": "pr-1", "name": "fast-a", "spec": {"code": "perf.ssd.1", "name": "SSD"},
     "az": "az-1", "space": 100, "free_space": 25.5, "charge_mode": "1", "period_num": 1,
     "job_quota": 10, "create_time": "2024-03-05T06:07:08Z", "status": "available",
     "schedulable": true},
    {"id": "pr-2", "name": "empty", "spec": {"code": "x", "name": "X"}, "az": "az-2",
     "space": 0, "free_space": 0, "charge_mode": "3", "period_num": 0, "job_quota": 1000,
     "create_time": "", "status": "creating", "schedulable": false},
    {"id": "pr-3", "name": "paid", "spec": {"code": "perf.ssd.2", "name": "SSD"}, "az": "az-1",
     "space": 3, "free_space": 2, "charge_mode": "2", "period_num": 0, "job_quota": 1,
     "create_time": "2024-01-02T03:04:05Z", "status": "available", "schedulable": true}
  ])");
}

nlohmann::json statistics() {
  // The later entry for pr-1 replaces the earlier one; pr-2 has none.
  return plyx::util::parseJson(R"([
    {"id": "pr-1", "name": "fast-a", "running_job_count": 3},
    {"id": "pr-3", "name": "paid", "running_job_count": 12},
    {"id": "pr-1", "name": "fast-a", "running_job_count": 7}
  ])");
}

class ResourceCommandsTest : public AdminTest {
 protected:
  // The base SetUp runs first, then both collections are seeded on top of its state.
  void SetUp() override {
    AdminTest::SetUp();
    seed("performance_resources", resources());
    seed("performance_statistics", statistics());
  }
  const std::string list = systemPath("/performance-resources");
  const std::string statisticsPath =
      std::string("/v1/") + kPlatformId + "/kestrune-projects/performance-resources-statistics";

  // Pads the cells with the eleven expected column widths and joins them through tabLine.
  static std::string row(const std::vector<std::string>& cells) {
    static const std::size_t widths[] = {8, 8, 14, 16, 13, 21, 13, 9, 25, 22, 12};
    std::vector<std::pair<std::string, std::size_t>> line;
    for (std::size_t i = 0; i < cells.size(); ++i) line.emplace_back(cells[i], widths[i]);
    return tabLine(line);
  }
};

// The Running Jobs cell comes from the statistics joined by id. pr-2 has no entry and shows 0.
TEST_F(ResourceCommandsTest, ListJoinsResourcesWithTheirRunningJobs) {
  const auto result = runProgram({"get", "resource", "--type", "performance"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(
      result.out,
      row({"ID", "Name", "Specifications", "Billing Mode", "Used Capacity", "Used Capacity Percent",
           "Max.Capacity", "Job Quota", "Status", "Purchased", "Running Jobs"}) +
          row({"pr-1", "fast-a", "perf.ssd.1", "Yearly/Monthly", "74.50GB", "74.50%", "100GB", "10",
               "available / Schedulable", "2024-03-05 06:07:08", "7"}) +
          row({"pr-2", "empty", "x", "", "0.00GB", "0.00%", "0GB", "1000",
               "creating / Non-Schedulable", "--", "0"}) +
          row({"pr-3", "paid", "perf.ssd.2", "Pay-per-use", "1.00GB", "33.33%", "3GB", "1",
               "available / Schedulable", "2024-01-02 03:04:05", "12"}));
  // The statistics are fetched once per listing, with limit=1000.
  const auto asked = requestsTo("GET", statisticsPath);
  ASSERT_THAT(asked, SizeIs(1));
  EXPECT_EQ(asked[0].query, "limit=1000");
}

TEST_F(ResourceCommandsTest, ListAnswersAndFailures) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string failPath;
    int status;
    std::string body;
    int wantStatus;
    std::string out;
    std::string err;
  };
  // Matching the type is case-sensitive, so "Performance" fails before any request. A count of 0
  // gives the empty message even though the resources array has an entry. A list failure stops the
  // command before the statistics are fetched.
  const Case cases[] = {
      {"type compared exactly",
       {"get", "resource", "-t", "Performance"},
       "",
       0,
       "",
       1,
       "",
       "Error: resource type only support performance\n"},
      {"count decides, not the list",
       {"get", "resource", "-t", "performance"},
       list,
       200,
       R"({"count":0,"resources":[{"id":"pr-1"}]})",
       0,
       "there is no performance resource currently\n",
       ""},
      {"list refused",
       {"get", "resource", "-t", "performance"},
       list,
       403,
       R"({"error_msg":"busy"})",
       1,
       "",
       "Error: list performance resource failed, error code is 403, response body is {\n"
       "\t\"error_msg\": \"busy\"\n}\n"},
      {"list undecodable",
       {"get", "resource", "-t", "performance"},
       list,
       200,
       R"({"count":"1"})",
       1,
       "",
       "Error: unmarshal performance list response failed, [json.exception.type_error.302] "
       "type must be number, but is string\n"},
      // No table without its statistics: the command fails instead of ending successfully.
      {"statistics refused",
       {"get", "resource", "-t", "performance"},
       statisticsPath,
       500,
       "internal",
       1,
       "",
       "Error: list performance resource statistics failed, error code is 500, response body "
       "is internal\n"},
      {"statistics undecodable",
       {"get", "resource", "-t", "performance"},
       statisticsPath,
       200,
       R"({"performance_resources":{}})",
       1,
       "",
       "Error: unmarshal performance list statistics response failed, "
       "[json.exception.type_error.302] type must be array, but is object\n"},
  };
  runCases(
      cases,
      [&](const Case& c) {
        // Arms a single failing answer on the case's path before the run; the type case arms
        // nothing.
        if (!c.failPath.empty()) platform->failRoute("GET", c.failPath, c.status, c.body, 1);
      },
      [&](const Case& c, const RunResult& result) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result.status, c.wantStatus);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        // The type check happens before the list is requested.
        if (c.failPath.empty()) {
          EXPECT_THAT(requestsTo("GET", list), IsEmpty());
        }
        // The list is requested before the statistics and ends the command on failure.
        if (c.failPath == list) {
          EXPECT_THAT(requestsTo("GET", statisticsPath), IsEmpty());
        }
      });

  // Every time: the client may retry a request that died on a reused connection.
  platform->dropRoute("GET", statisticsPath);
  const auto dropped = run({"get", "resource", "-t", "performance"});
  // dropRoute was armed without a count, so it is cleared here before the next run.
  platform->resetFaults();
  EXPECT_EQ(dropped.status, 1);
  EXPECT_EQ(dropped.out, "");
  EXPECT_THAT(dropped.err, StartsWith("Error: list performance resource statistics failed, error "
                                      "is get method, send request failed "));

  const auto noType = run({"get", "resource"});
  EXPECT_EQ(noType.status, 1);
  EXPECT_THAT(noType.err, StartsWith("Error: required flag(s) \"type\" not set"));
}

// Only flags that were given appear in the body, so no flags sends {}. job_quota comes before
// schedulable, and an empty -s value sends true. pr and performance-resource both name the
// command.
TEST_F(ResourceCommandsTest, EditSendsOnlyTheFlagsGiven) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  const Case cases[] = {
      {{"edit", "pr", "pr-1"}, "{}"},
      {{"edit", "pr", "pr-1", "-j", "1000"}, R"({"job_quota":1000})"},
      {{"edit", "pr", "pr-1", "-j", "1"}, R"({"job_quota":1})"},
      {{"edit", "performance-resource", "pr-1", "-s", "false", "-j", "5"},
       R"({"job_quota":5,"schedulable":false})"},
      {{"edit", "pr", "pr-1", "--schedulable", "true"}, R"({"schedulable":true})"},
      {{"edit", "pr", "pr-1", "-s", ""}, R"({"schedulable":true})"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "edit performance-resource succeed!\n");
    const auto sent = requestsTo("PUT", list + "/pr-1");
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  });
  // After the cases, pr-1 holds job quota 5 and is schedulable again. pr-2 is edited here, and the
  // table shows both changes together with the recomputed derived cells.
  EXPECT_THAT(run({"edit", "pr", "pr-2", "-j", "42", "-s", "true"}).status, 0);
  const auto table = run({"get", "resource", "-t", "performance"});
  EXPECT_THAT(table.out,
              ::testing::HasSubstr(
                  row({"pr-1", "fast-a", "perf.ssd.1", "Yearly/Monthly", "74.50GB", "74.50%",
                       "100GB", "5", "available / Schedulable", "2024-03-05 06:07:08", "7"})));
  EXPECT_THAT(table.out, ::testing::HasSubstr("42       \tcreating / Schedulable"));
}

TEST_F(ResourceCommandsTest, EditRefusals) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool sent;
  };
  // Job quota must lie in [1, 1000], and schedulable must be exactly true or false; "TRUE" is
  // refused. When both are invalid, the schedulable message wins, so schedulable is checked first.
  // Only the unknown pr-9 reaches the platform.
  const Case cases[] = {
      {{"edit", "pr", "pr-1", "-j", "0"},
       "Error: the range of job quota number is [1, 1000]\n",
       false},
      {{"edit", "pr", "pr-1", "-j", "1001"},
       "Error: the range of job quota number is [1, 1000]\n",
       false},
      {{"edit", "pr", "pr-1", "-j", "-1"},
       "Error: the range of job quota number is [1, 1000]\n",
       false},
      {{"edit", "pr", "pr-1", "-s", "yes"},
       "Error: schedulable value is invalid,please input true|false\n",
       false},
      {{"edit", "pr", "pr-1", "-s", "TRUE", "-j", "0"},
       "Error: schedulable value is invalid,please input true|false\n",
       false},
      {{"edit", "pr", "pr-9", "-j", "3"},
       "Error: edit  performance-resource failed statusCode 404 resp: {\n"
       "\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"performance resource pr-9 does not exist\"\n}\n",
       true},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(requestsTo("PUT", list + "/.*").size(), c.sent ? 1u : 0u);
  });
  // With the PUT dropped, the transport error follows the prefix, so only the start is compared.
  platform->dropRoute("PUT", list + "/pr-1");
  const auto dropped = run({"edit", "pr", "pr-1"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: send edit  performance-resource request failed send "
                                      "request failed "));
}

TEST_F(ResourceCommandsTest, EditEncodesTheIdAsOnePathSegment) {
  // The id holds a blank and a slash. The command ends with status 1, and exactly one PUT matching
  // list + "/a b/c" is recorded.
  const auto result = run({"edit", "pr", "a b/c"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(requestsTo("PUT", list + "/a b/c"), SizeIs(1));
}

}  // namespace
}  // namespace plyx::test
