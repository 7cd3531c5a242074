// `get job --usage` against the platform emulator: the report of one job and of the list,
// its forms (table, CSV with rates, JSON) and the flags it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "job_fixture.h"

namespace plyx::test {
namespace {

using nlohmann::json;
using ::testing::IsEmpty;

// Fixture for the usage report; it adds only usedJob, whose numbers every expected row in this
// file is worked from.
class JobUsageTest : public JobCommandsTest {
 protected:
  /// A finished job: align (2 cores, 4G) ran an hour, train (1 GPU, blank cpu) two runs of 15
  /// minutes.
  static json usedJob(const std::string& id) {
    // A task's resource request as the job's task list carries it; gpu_type is always left blank
    // here.
    const auto resources = [](const char* cpu, const char* memory, const char* gpu) {
      return json{{"cpu", cpu}, {"memory", memory}, {"gpu_type", ""}, {"gpu", gpu}};
    };
    // One successful run with its start and finish; a task's running time is built from these.
    const auto run = [](const char* create, const char* finish) {
      return json{{"create_time", create}, {"finish_time", finish}, {"status", "SUCCEEDED"}};
    };
    json align = run("2024-05-06T08:00:00Z", "2024-05-06T09:00:00Z");
    align["task_name"] = "align";
    json train = run("2024-05-06T09:00:00Z", "2024-05-06T10:00:00Z");
    train["task_name"] = "train";
    // train's own entry spans 09:00–10:00, yet the report shows 30m, the sum of these two
    // 15-minute runs; so 8G × 0.5 h = 4.00 GiB-hours and 1 GPU × 0.5 h = 0.50 GPU-hours.
    train["sub_tasks"] = {run("2024-05-06T09:00:00Z", "2024-05-06T09:15:00Z"),
                          run("2024-05-06T09:30:00Z", "2024-05-06T09:45:00Z")};
    // The task list gives each task's cores, memory and GPUs; task_runtime_info gives its times. A
    // blank cpu for train shows as "--" in the table and as an empty CSV field.
    return job(id, "used-" + id,
               {{"status", "Succeeded"},
                {"finish_time", "2024-05-06T10:00:00Z"},
                {"tasks",
                 {{{"task_name", "align"}, {"resources", resources("2C", "4G", "0")}},
                  {{"task_name", "train"}, {"resources", resources("", "8G", "1")}}}},
                {"task_runtime_info", {align, train}}});
  }
};

TEST_F(JobUsageTest, ReportsEachTaskTheJobAndTheTotalInTheFormAskedFor) {
  seedJobs({usedJob("job-1")});
  // Rows traced: align is 2 cores × 1 h = 2.00 and 4G × 1 h = 4.00. In the CSV, costs are align
  // 4.00 × 0.5 = 2.00 and train 4.00 × 0.5 + 0.50 × 3 = 3.50, so 5.50 in all; with no cpu rate,
  // cores add nothing.
  const std::vector<CommandCase> cases = {
      {{"get", "job", "job-1", "--usage"},
       0,
       "JOB ID     TASK       RUNNING    CPU CORE-HOURS  MEMORY GIB-HOURS  GPU-HOURS  \n"
       "job-1      align      1h         2.00            4.00              0.00       \n"
       "job-1      train      30m        --              4.00              0.50       \n"
       "job-1                 1h30m      2.00            8.00              0.50       \n"
       "TOTAL                 1h30m      2.00            8.00              0.50       \n",
       ""},
      {{"get", "job", "job-1", "--usage", "--rates", "memory=0.5,gpu=3", "--output", "csv"},
       0,
       "JOB ID,TASK,RUNNING,CPU CORE-HOURS,MEMORY GIB-HOURS,GPU-HOURS,EST. COST\r\n"
       "job-1,align,1h,2.00,4.00,0.00,2.00\r\n"
       "job-1,train,30m,,4.00,0.50,3.50\r\n"
       "job-1,,1h30m,2.00,8.00,0.50,5.50\r\n"
       "TOTAL,,1h30m,2.00,8.00,0.50,5.50\r\n",
       ""},
  };
  runCases(cases, [&](const CommandCase& c, const RunResult& result) {
    expectAnswer(c, result);
    // The report for one job comes from a single read of that job.
    EXPECT_EQ(requestsTo("GET", ".*/jobs/job-1.*").size(), 1u);
  });
}

TEST_F(JobUsageTest, TheListIsReportedWithItsFilters) {
  // job-3 is Pending, so --status Succeeded keeps it out of the report.
  seedJobs({usedJob("job-1"), usedJob("job-2"), job("job-3", "pending", {{"status", "Pending"}})});
  const auto result = run({"get", "job", "--usage", "--status", "Succeeded", "--output", "json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const json report = json::parse(result.out);
  ASSERT_EQ(report["jobs"].size(), 2u);
  // Both succeeded jobs, in the list's order, and not the pending one.
  EXPECT_EQ(std::set<std::string>({report["jobs"][0]["id"], report["jobs"][1]["id"]}),
            std::set<std::string>({"job-1", "job-2"}));
  // Task 1 is train: its two 15-minute runs make 1800 s.
  EXPECT_EQ(report["jobs"][1]["tasks"][1]["running_seconds"], 1800);
  // Each used job runs 3600 + 1800 = 5400 s, and the total is the sum over both jobs.
  EXPECT_EQ(report["total"]["running_seconds"], 2 * 5400);
  // 0.5 GPU-hours per job, two jobs.
  EXPECT_EQ(report["total"]["gpu_hours"], 1.0);
  // With no --rates given, the JSON has no cost field at all.
  EXPECT_FALSE(report["total"].contains("estimated_cost"));
}

TEST_F(JobUsageTest, RefusesFlagsThatAskForAnotherAnswerBeforeAnyRequest) {
  // The same message answers each of the conflicting flags.
  const std::string alone =
      "Error: --usage prints a report of its own; it cannot be used with --sample, --detail, "
      "--event, --task, --log, --follow or --jq\n";
  const std::vector<CommandCase> cases = {
      {{"get", "job", "job-1", "--usage", "-d"}, 1, "", alone},
      {{"get", "job", "job-1", "--usage", "--log", "-"}, 1, "", alone},
      {{"get", "job", "job-1", "--usage", "--jq", ".total"}, 1, "", alone},
      {{"get", "job", "job-1", "--rates", "cpu=1"}, 1, "", "Error: --rates needs --usage\n"},
      {{"get", "job", "job-1", "--output", "csv"}, 1, "", "Error: --output csv needs --usage\n"},
      {{"get", "job", "job-1", "--usage", "--rates", "disk=1"},
       1,
       "",
       "Error: the rate \"disk=1\" does not read; rates are given as "
       "cpu=PRICE,memory=PRICE,gpu=PRICE (per core-hour, GiB-hour and GPU-hour)\n"},
  };
  runCases(cases, [&](const CommandCase& c, const RunResult& result) {
    expectAnswer(c, result);
    // Every refusal, bad rate keys such as disk included, comes before the emulator sees any
    // request.
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
}

}  // namespace
}  // namespace plyx::test
