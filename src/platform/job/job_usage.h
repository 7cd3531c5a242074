#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/job/job_records.h"

namespace plyx::platform {

// What a run used, worked out from the job detail alone:
// - a run's time is its finish time less its create time; a run with no finish time yet is
//   counted to now, one with no create time has not started (0); a time that does not read
//   gives no figure;
// - a task's running time is the sum of its sub-tasks' runs (the task's own times when it
//   has none);
// - CPU core-hours = the task's "cpu" (cores, "2C") x its running hours; memory GiB-hours =
//   its "memory" ("4G", taken as GiB) x hours; GPU-hours = its "gpu" x hours. A blank or
//   unreadable resource gives no figure: the platform fills it from the workflow or the app,
//   which the detail does not show;
// - a job's and the total's figures add up the figures that exist;
// - the estimated cost adds each given rate times its figure, and is shown only when rates
//   were given (no figure when one of the rated figures is missing).

/// Prices per unit-hour, each optional: "cpu" per core-hour, "memory" per GiB-hour, "gpu"
/// per GPU-hour.
struct UsageRates {
  std::optional<double> cpu;
  std::optional<double> memory;
  std::optional<double> gpu;

  bool any() const { return cpu || memory || gpu; }
};

/// Rates text that does not have the form "cpu=0.05,memory=0.01,gpu=2".
class UsageRatesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads "name=price" items separated by ","; names are cpu, memory and gpu, prices decimal
/// numbers not below zero. Throws UsageRatesError naming the item that does not read.
UsageRates parseUsageRates(std::string_view text);

/// The figures of one task, one job or the total; nothing where no figure can be given.
struct UsageFigures {
  std::optional<std::int64_t> runningSeconds;
  std::optional<double> cpuCoreHours;
  std::optional<double> memoryGibHours;
  std::optional<double> gpuHours;
  std::optional<double> cost;
};

/// One line of the usage report. `task` is empty on a job's line; `jobId` and `task` are
/// both empty on the total's line.
struct UsageRow {
  std::string jobId;
  std::string jobName;
  std::string task;
  UsageFigures figures;
};

/// The rows of the jobs in order: each job's tasks in the order of its "task_runtime_info",
/// then the job's line; last the total over every job.
std::vector<UsageRow> usageRows(const std::vector<JobDetail>& jobs,
                                std::chrono::system_clock::time_point now, const UsageRates& rates);

/// The rows as a table for people; the cost column only when rates were given; "--" where
/// there is no figure.
std::string renderUsageTable(const std::vector<UsageRow>& rows, bool withCost);

/// The rows as CSV (RFC 4180) with a header line; empty fields where there is no figure.
std::string renderUsageCsv(const std::vector<UsageRow>& rows, bool withCost);

/// The rows as JSON on one line (indented by `indent` blanks when not negative):
/// {"jobs": [{"id", "name", "tasks": [{"task_name", figures...}], figures...}], "total":
/// {figures...}}; null where there is no figure.
std::string usageJson(const std::vector<UsageRow>& rows, bool withCost, int indent);

}  // namespace plyx::platform
