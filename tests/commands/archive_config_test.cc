// get archive-config / edit archive-region against the platform emulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "admin_fixture.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Three archive configs, exactly one of which is the current region, so an edit can be seen moving
// the flag from one row to another.
class ArchiveConfigTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // The tables below list rows in this seeded order, and the edit test expects the flag to leave
    // cn-north-77 for region1.
    seed("archive_configs", plyx::util::parseJson(R"([
      {"region_id": "region1", "current_region": false},
      {"region_id": "cn-north-77", "current_region": true},
      {"region_id": "r2", "current_region": false}
    ])"));
  }
  // Serves as the route for canned list answers and as the prefix of the per-region PUT route.
  const std::string list = systemPath("/archive-configs");
};

TEST_F(ArchiveConfigTest, ListShowsOneRowPerRegion) {
  // "region1" is 7 bytes: 7 + 2 equals the start width 9, which grows to 11; "cn-north-77"
  // then asks for 13.
  const std::string table = tabLine({{"Region Id", 13}, {"Current Region", 14}}) +
                            tabLine({{"region1", 13}, {"false", 14}}) +
                            tabLine({{"cn-north-77", 13}, {"true", 14}}) +
                            tabLine({{"r2", 13}, {"false", 14}});
  // Each alias must print the byte-identical table, so one expected string covers all three words.
  for (const char* word : {"archive-config", "ac", "backup-config"}) {
    const auto result = runProgram({"get", word});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, table) << word;
    EXPECT_EQ(result.err, "");
  }
}

// Each case gives a canned list answer and the exit status and exact stdout/stderr it must
// produce.
TEST_F(ArchiveConfigTest, ListAnswersAndFailures) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    int wantStatus;
    std::string out;
    std::string err;
  };
  // The count field decides emptiness over the configs array, and a count of 1 with no rows prints
  // the bare header with no padding. Two 7-byte ids take the width from 9 to 11 ("Region Id" plus
  // two blanks), and a non-boolean current_region fails decoding with exit 1.
  const Case cases[] = {
      {"count decides", 200, R"({"count":0,"configs":[{"region_id":"r1"}]})", 0,
       "there is no  archive config currently\n", ""},
      {"header alone", 200, R"({"count":1,"configs":[]})", 0, "Region Id\tCurrent Region\t\n", ""},
      {"equal width grows", 200,
       R"({"count":2,"configs":[{"region_id":"region1"},{"region_id":"region2","current_region":true}]})",
       0,
       "Region Id  \tCurrent Region\t\n"
       "region1    \tfalse         \t\n"
       "region2    \ttrue          \t\n",
       ""},
      {"refused", 500, R"({"error_msg":"boom"})", 1, "",
       "Error: list  archive confige failed, error code is 500, response body is {\n"
       "\t\"error_msg\": \"boom\"\n}\n"},
      {"undecodable", 200, R"({"count":1,"configs":[{"current_region":"yes"}]})", 1, "",
       "Error: unmarshal  archive config list response failed, [json.exception.type_error.302] "
       "type must be boolean, but is string\n"},
  };
  for (const auto& c : cases) {
    // The canned answer is installed fresh before each case's single run, so every case sees only
    // its own body.
    platform->failRoute("GET", list, c.status, c.body, 1);
    const auto result = run({"get", "ac"});
    EXPECT_EQ(result.status, c.wantStatus) << c.name;
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
  // With the route gone no status code exists, so only the prefix is checked; the rest carries the
  // transport error text.
  platform->dropRoute("GET", list);
  const auto dropped = run({"get", "ac"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: list archive config failed, error is send request "
                                      "failed "));
}

TEST_F(ArchiveConfigTest, EditMakesTheRegionTheArchiveRegion) {
  for (const char* word : {"archive-region", "ar", "backup-region"}) {
    // Clearing per alias lets the size check below count exactly the one PUT that this word sent.
    platform->clearRequests();
    const auto result = run({"edit", word, "region1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "update archive region successfully!\n");
    const auto sent = requestsTo("PUT", list + "/region1");
    ASSERT_THAT(sent, SizeIs(1)) << word;
    // The region travels only in the path; the body is empty even though the Content-Type header
    // says JSON.
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  }
  // Same ids as before, so the widths stay at 13 and 14; only the true/false cells swap between
  // region1 and cn-north-77.
  EXPECT_EQ(run({"get", "ac"}).out, tabLine({{"Region Id", 13}, {"Current Region", 14}}) +
                                        tabLine({{"region1", 13}, {"true", 14}}) +
                                        tabLine({{"cn-north-77", 13}, {"false", 14}}) +
                                        tabLine({{"r2", 13}, {"false", 14}}));
}

TEST_F(ArchiveConfigTest, EditFailures) {
  // An id with no config gets the platform's 404 body echoed, pretty-printed with tab indents.
  const auto unknown = run({"edit", "ar", "a b#c"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "Error: update archive region failed, statusCode is 404, response is {\n"
            "\t\"error_code\": \"KS.0404\",\n"
            "\t\"error_msg\": \"region a b#c has no archive config\"\n}\n");
  // The region travels as one path segment, blank and "#" included.
  EXPECT_THAT(requestsTo("PUT", list + "/a b#c"), SizeIs(1));

  // Only r2's PUT route is dropped, leaving the rest of the emulator answering.
  platform->dropRoute("PUT", list + "/r2");
  const auto dropped = run({"edit", "ar", "r2"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: update archive region, err is send request failed "));

  // Without the region argument the command is rejected by argument-count checking.
  const auto noRegion = run({"edit", "ar"});
  EXPECT_EQ(noRegion.status, 1);
  EXPECT_THAT(noRegion.err,
              StartsWith("Error: \"plyx edit archive-region\" requires exactly 1 argument."));
}

}  // namespace
}  // namespace plyx::test
