// What a run used: the figures of tasks with known resources and times, the rates, and the
// forms the report is written in.
#include "platform/job/job_usage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace plyx::platform {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

// Builds a task's runtime info, where an empty finish time marks the run as RUNNING and any other
// time marks it SUCCEEDED. Sub-task runs are optional.
TaskRuntimeInfo run(const std::string& task, const std::string& create, const std::string& finish,
                    std::optional<std::vector<SubTask>> subTasks = std::nullopt) {
  return {task, create, finish, finish.empty() ? "RUNNING" : "SUCCEEDED", 0, subTasks};
}

JobWorkflowTask task(const std::string& name, const std::string& cpu, const std::string& memory,
                     const std::string& gpu) {
  JobWorkflowTask t;
  t.TaskName = name;
  // The GPU type is set only when a count string is given, so "" means no GPU field at all while
  // "0" means zero GPUs, and the two give different figures.
  t.Resource = {cpu, memory, gpu.empty() ? "" : "GPU", gpu};
  return t;
}

/// A job seen at 12:00: every kind of task the report meets.
JobDetail fixtureJob() {
  JobDetail job;
  job.Id = "job-1";
  job.Name = "align";
  // "queued" has runtime info but no task entry, so it has no resources.
  job.Tasks = std::vector{task("align", "2C", "4G", "0"), task("train", "4C", "16G", "2"),
                          task("report", "", "", ""), task("live", "1C", "2G", ""),
                          task("broken", "1C", "1G", "0")};
  job.TaskRuntimeInfos = std::vector{
      run("align", "2024-05-06T10:00:00Z", "2024-05-06T11:00:00Z"),
      run("train", "2024-05-06T10:00:00Z", "2024-05-06T11:10:00Z",
          std::vector<SubTask>{
              {"train-0", "2024-05-06T10:00:00Z", "2024-05-06T10:30:00.5Z", 0, "SUCCEEDED", ""},
              {"train-1", "2024-05-06T10:40:00Z", "2024-05-06T11:10:00Z", 0, "SUCCEEDED", ""}}),
      run("report", "2024-05-06T11:00:00Z", "2024-05-06T11:30:00Z"),
      run("live", "2024-05-06T11:30:00Z", ""),
      run("broken", "yesterday", "2024-05-06T11:00:00Z"),
      run("queued", "", ""),
  };
  return job;
}

// The time usageRows treats as now: "live" started at 11:30, so it is counted as running for 1800
// seconds.
const auto kNoon = sys_days{std::chrono::year{2024} / 5 / 6} + 12h;

TEST(JobUsage, SumsEachTasksResourcesOverItsRunningTime) {
  struct Case {
    const char* task;  // "" for the job's line
    std::optional<std::int64_t> seconds;
    std::optional<double> cpu, memory, gpu, cost;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      {"align", 3600, 2.0, 4.0, 0.0, 0.2},
      {"train", 3600, 4.0, 16.0, 2.0, 2.4},      // two sub-task runs of 30 minutes
      {"report", 1800, none, none, none, none},  // no resources: no figures, no cost
      {"live", 1800, 0.5, 1.0, none, none},      // running: counted to noon; no gpu, no cost
      {"broken", none, none, none, none, none},  // a time that does not read
      {"queued", 0, none, none, none, none},     // not started, no resources given
      {"", 10800, 6.5, 21.0, 2.0, 2.6},          // the job adds the figures that exist
  };
  // The rates are cpu, memory and gpu, in that order. With no memory rate, memory adds nothing to
  // cost.
  const UsageRates rates{0.1, std::nullopt, 1.0};
  const auto rows = usageRows({fixtureJob()}, kNoon, rates);
  // One row per task, then the job's row, then a final total row over all jobs.
  ASSERT_EQ(rows.size(), std::size(cases) + 1);
  // Both figures absent, or both present and within 1e-9, since the figures are sums of doubles.
  const auto near = [](std::optional<double> got, std::optional<double> want) {
    return got.has_value() == want.has_value() && (!got || std::abs(*got - *want) < 1e-9);
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const UsageFigures& f = rows[i].figures;
    SCOPED_TRACE(c.task);
    EXPECT_EQ(rows[i].task, c.task);
    EXPECT_EQ(f.runningSeconds, c.seconds);
    EXPECT_TRUE(near(f.cpuCoreHours, c.cpu));
    EXPECT_TRUE(near(f.memoryGibHours, c.memory));
    EXPECT_TRUE(near(f.gpuHours, c.gpu));
    EXPECT_TRUE(near(f.cost, c.cost));
  }
  // The total over one job is that job's line, and no cost is invented without rates.
  EXPECT_TRUE(rows.back().jobId.empty());
  EXPECT_EQ(rows.back().figures.runningSeconds, 10800);
  // With empty rates, no row gets a cost.
  for (const auto& row : usageRows({fixtureJob()}, kNoon, {})) EXPECT_FALSE(row.figures.cost);
}

// Rates are comma-separated name=value pairs for cpu, memory and gpu. A repeated name keeps the
// last value, and names left out stay unset. Unknown names, empty, negative or trailing-text
// values, a missing "=" and a trailing comma all throw UsageRatesError.
TEST(JobUsage, RatesReadOnlyTheirDocumentedForm) {
  struct Case {
    const char* text;
    std::optional<double> cpu, memory, gpu;
    bool refused;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      {"cpu=0.05,memory=0.01,gpu=2", 0.05, 0.01, 2.0, false},
      {"gpu=3", none, none, 3.0, false},
      {"cpu=1,cpu=2", 2.0, none, none, false},
      {"disk=1", none, none, none, true},
      {"cpu=", none, none, none, true},
      {"cpu=-1", none, none, none, true},
      {"cpu=1x", none, none, none, true},
      {"cpu", none, none, none, true},
      {"cpu=1,", none, none, none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.refused) {
      EXPECT_THROW(parseUsageRates(c.text), UsageRatesError);
      continue;
    }
    const UsageRates rates = parseUsageRates(c.text);
    EXPECT_EQ(rates.cpu, c.cpu);
    EXPECT_EQ(rates.memory, c.memory);
    EXPECT_EQ(rates.gpu, c.gpu);
  }
}

TEST(JobUsage, FormsShowMissingFiguresAsTheirOwnBlank) {
  JobDetail job = fixtureJob();
  // Only cpu is given, so memory and GPU figures are absent. The 90-minute run gives 1.5 h × 2
  // cores = 3.00 core-hours.
  job.Tasks = std::vector{task("a,b", "2C", "", "")};
  job.TaskRuntimeInfos = std::vector{run("a,b", "2024-05-06T10:00:00Z", "2024-05-06T11:30:00Z")};
  const auto rows = usageRows({job}, kNoon, {});
  // In CSV, lines end in CRLF, the task name containing a comma is quoted, a missing figure is an
  // empty field, and the job's own row has an empty task. 5400 s is shown as 1h30m.
  EXPECT_EQ(renderUsageCsv(rows, false),
            "JOB ID,TASK,RUNNING,CPU CORE-HOURS,MEMORY GIB-HOURS,GPU-HOURS\r\n"
            "job-1,\"a,b\",1h30m,3.00,,\r\n"
            "job-1,,1h30m,3.00,,\r\n"
            "TOTAL,,1h30m,3.00,,\r\n");
  // The table pads each column to a fixed width and shows a missing figure as "--".
  EXPECT_EQ(renderUsageTable(rows, false),
            "JOB ID     TASK   RUNNING    CPU CORE-HOURS  MEMORY GIB-HOURS  GPU-HOURS  \n"
            "job-1      a,b    1h30m      3.00            --                --         \n"
            "job-1             1h30m      3.00            --                --         \n"
            "TOTAL             1h30m      3.00            --                --         \n");
  // JSON sorts keys, writes a missing figure as null, and nests the task rows under their job
  // beside a separate total.
  EXPECT_EQ(usageJson(rows, true, -1),
            R"({"jobs":[{"cpu_core_hours":3.0,"estimated_cost":null,"gpu_hours":null,"id":"job-1",)"
            R"("memory_gib_hours":null,"name":"align","running_seconds":5400,"tasks":[{)"
            R"("cpu_core_hours":3.0,"estimated_cost":null,"gpu_hours":null,"memory_gib_hours":)"
            R"(null,"running_seconds":5400,"task_name":"a,b"}]}],"total":{"cpu_core_hours":3.0,)"
            R"("estimated_cost":null,"gpu_hours":null,"memory_gib_hours":null,"running_seconds":)"
            R"(5400}})");
}

}  // namespace
}  // namespace plyx::platform
