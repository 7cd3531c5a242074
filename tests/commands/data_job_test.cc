// Data jobs against the platform emulator: the list query and table, the detail, checkpoints
// and log file, cancel, retry and delete (import data: data_import_test.cc).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Two jobs in p-1: dj-1, a finished import with a log and two checkpoints, one with the unparsable
// timestamp "bad"; and dj-22, a running backup with an empty end_time.
class DataJobCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    auto document = platform->state().seed();
    document["data_jobs"] = {
        {{"id", "dj-1"},
         {"project_id", "p-1"},
         {"name", "copy"},
         {"type", "IMPORT"},
         {"status", "SUCCESS"},
         {"creator", "alice"},
         {"create_time", "2024-03-01T10:00:00Z"},
         {"end_time", "2024-03-01T11:30:05Z"},
         {"emulator_log", "line 1\nline 2\n"},
         {"emulator_checkpoints",
          {{{"source", "s"}, {"timestamp", "2024-03-01T10:00:01Z"}, {"message", "started"}},
           {{"source", "s"}, {"timestamp", "bad"}, {"message", "done"}}}}},
        {{"id", "dj-22"},
         {"project_id", "p-1"},
         {"name", "archive"},
         {"type", "BACKUP"},
         {"status", "RUNNING"},
         {"creator", "bob"},
         {"create_time", "2024-03-01T10:00:00Z"},
         {"end_time", ""}}};
    platform->state().reset(document);
    platform->clearRequests();
  }

  // The suffix "/.*" is added to it where a request for one job is expected, so list requests do
  // not match there.
  std::string dataJobsPath = std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/data-jobs";
};

TEST_F(DataJobCommandsTest, ListSendsTheGivenFiltersInOrder) {
  struct Case {
    std::vector<std::string> args;
    std::string query;
  };
  // Flags go into the query in a fixed order, with the name URL-encoded. -1 for -b and -e, and an
  // empty -x, are left out. -x and -y become epoch milliseconds read as UTC. For example,
  // 2024-03-01 10:00:00 is midnight 1709251200 s plus 36000 s, times 1000, which gives
  // 1709287200000.
  const Case cases[] = {
      {{"get", "data-job"}, "limit=10&offset=0"},
      {{"get", "data-job",
        "-l",  "5",
        "-o",  "1",
        "-c",  "bob",
        "-n",  "a b",
        "-s",  "RUNNING",
        "-t",  "BACKUP",
        "-b",  "0",
        "-e",  "99",
        "-x",  "2024-03-01 10:00:00",
        "-y",  "2024-03-02 00:00:01"},
       "limit=5&offset=1&creator=bob&name=a%20b&status=RUNNING&type=BACKUP&from_time=0&to_time=99&"
       "finish_from_time=1709287200000&finish_to_time=1709337601000"},
      {{"get", "data-job", "-b", "-1", "-e", "-1", "-x", ""}, "limit=10&offset=0"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.err, "");
    const auto sent = requestsTo("GET", dataJobsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, c.query);
  });
}

TEST_F(DataJobCommandsTest, ListShowsTheTableWithDurations) {
  // Each cell is padded with spaces to its column's width and followed by a tab. A cell at or
  // beyond its width gets no padding.
  const auto line = [](const std::vector<std::string>& cells) {
    const std::size_t widths[] = {9, 7, 10, 11, 9, 22, 22, 22};
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      text += cells[i] +
              std::string(widths[i] > cells[i].size() ? widths[i] - cells[i].size() : 0, ' ') +
              "\t";
    }
    return text + "\n";
  };
  const auto result = run({"get", "data-job"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Duration runs from create_time to end_time, so 10:00:00 to 11:30:05 gives 1h30m5s. A job with
  // an empty end_time shows an empty duration and "--".
  EXPECT_EQ(
      result.out,
      line({"Name", "ID", "Type", "Status", "Creator", "Created", "Duration", "end_time"}) +
          line({"copy", "dj-1", "IMPORT", "SUCCESS", "alice", "2024-03-01 10:00:00", "1h30m5s",
                "2024-03-01 11:30:05"}) +
          line({"archive", "dj-22", "BACKUP", "RUNNING", "bob", "2024-03-01 10:00:00", "", "--"}));
  // A filter that matches nothing prints a message instead of an empty table.
  EXPECT_EQ(run({"get", "data-job", "-n", "none"}).out, "there is no data job currently!\n");
}

TEST_F(DataJobCommandsTest, OneJobDetailCheckpointsAndLogFile) {
  TempDir folder;
  const std::string path = folder.path() + "/job.log";
  // A longer file already at the path shows that the download replaces the contents rather than
  // writing over their start.
  std::ofstream(path) << "an older and longer file";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string path;
  };
  // With -g, checkpoints print as the timestamp, the message and a blank line, "--" standing for a
  // timestamp that does not parse, and -f is not used. A job without checkpoints gets a message.
  // -f alone fetches /logs into the file.
  const Case cases[] = {
      {{"get", "data-job", "dj-1", "-g", "-f", path},
       "2024-03-01 10:00:01\nstarted\n\n--\ndone\n\n",
       "/dj-1/checkpoints"},
      {{"get", "data-job", "dj-22", "--log"},
       "there is no data job execution log currently!\n",
       "/dj-22/checkpoints"},
      {{"get", "data-job", "dj-1", "-f", path},
       "download the log file of data job to " + path + " successfully!\n",
       "/dj-1/logs"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    const auto sent = requestsTo("GET", dataJobsPath + "/.*");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, dataJobsPath + c.path);
  });
  std::stringstream written;
  written << std::ifstream(path).rdbuf();
  // Only the log remains, with none of the older, longer text.
  EXPECT_EQ(written.str(), "line 1\nline 2\n");
  // The detail as the platform sent it (the emulator sorts its keys), two blanks per level.
  const auto detail = run({"get", "data-job", "dj-1"});
  EXPECT_THAT(detail.out, StartsWith("{\n  \"create_time\": \"2024-03-01T10:00:00Z\",\n"));
  EXPECT_THAT(detail.out, HasSubstr("\n  \"id\": \"dj-1\",\n"));
}

TEST_F(DataJobCommandsTest, LocalChecksComeBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // -g and -f need a job id. -x written with "T" is refused, and so is February 30 although its
  // shape matches.
  const Case cases[] = {
      {{"get", "data-job", "-g", "-f", "x"},
       "the flag `log` needs to be used with the argument `data-job-id`"},
      {{"get", "data-job", "-f", "x"},
       "the flag `file` needs to be used with the argument `data-job-id`"},
      {{"get", "data-job", "-x", "2024-03-01T10:00:00"},
       "invalid time format:2024-03-01T10:00:00, please enter YYYY-MM-DD HH:MM:SS"},
      {{"get", "data-job", "-y", "2024-02-30 10:00:00"},
       "invalid time format:2024-02-30 10:00:00, please enter YYYY-MM-DD HH:MM:SS"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
}

TEST_F(DataJobCommandsTest, CancelRetryDeleteAcceptOnly202) {
  struct Case {
    std::vector<std::string> args;
    std::string method;
    std::string target;
    std::string out;
  };
  // delete sends delete_related_data=false in its query.
  const Case cases[] = {
      {{"cancel", "data-job", "dj-22"},
       "POST",
       "/dj-22/cancel",
       "cancel data job dj-22 successfully!\n"},
      {{"retry", "data-job", "dj-22"},
       "POST",
       "/dj-22/retry",
       "retry data job dj-22 successfully!\n"},
      {{"delete", "data-job", "dj-22"},
       "DELETE",
       "/dj-22?delete_related_data=false",
       "delete data job dj-22 successfully!\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    // Exactly one request, and none of them carries a body: the address says it all.
    const auto sent = requestsTo(c.method, dataJobsPath + "/.*");
    ASSERT_EQ(sent.size(), 1u);
    // Path and query are joined so the whole address is compared to the target.
    EXPECT_EQ(sent[0].path + (sent[0].query.empty() ? "" : "?" + sent[0].query),
              dataJobsPath + c.target);
    EXPECT_EQ(sent[0].body, "");
  });
  // A retry answered with 200 and "{}" counts as a failure, and the message carries both the
  // status and the body.
  platform->failRoute("POST", dataJobsPath + "/dj-1/retry", 200, "{}", 1);
  EXPECT_EQ(run({"retry", "data-job", "dj-1"}).err,
            "Error: retry data job failed, statusCode is 200, response is {}\n");
}

}  // namespace
}  // namespace plyx::test
