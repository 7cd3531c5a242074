/*
 * Builds the text of the job export table. csvField quotes one value, csvLine joins a row's fields
 * with commas and ends it with "\n", and jobCsvHeader and jobCsvRow give the same fourteen columns
 * in the same order. runningSteps and logLinks each flatten a job detail's task lists into one
 * ";"-joined field, with orEmpty treating a list the platform sent as null like an empty one.
 */
#include "platform/job/job_export_csv.h"

#include <algorithm>
#include <set>
#include <vector>

namespace plyx::platform {
namespace {

// Every field goes through csvField, so a comma inside a value is quoted and cannot shift the
// columns. An empty field list gives just "\n".
std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(fields[i]);
  }
  return line + "\n";
}

// Returns a function-local static empty vector for an absent list, so the loops below need no null
// check and the reference never dangles.
template <class T>
const std::vector<T>& orEmpty(const std::optional<std::vector<T>>& list) {
  static const std::vector<T> kNone;
  return list ? *list : kNone;
}

}  // namespace

// Examples: `abc` stays `abc`; `a"b` becomes `"a""b"`; ` x` becomes `" x"`. Empty text is not
// quoted.
std::string csvField(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.front() == '\t'));
  if (!quoted) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A task counts when any runtime entry with its name has status exactly "RUNNING". Names are taken
// from "tasks", so a running task that only the runtime infos name is left out. For example,
// running tasks with display names "Align" and "" (app "bwa") give "Align;bwa", because std::set
// sorts by byte order.
std::string runningSteps(const JobDetail& job) {
  std::set<std::string> running;
  for (const auto& info : orEmpty(job.TaskRuntimeInfos)) {
    if (info.Status == "RUNNING") running.insert(info.TaskName);
  }
  // Each name once; sorted, so the same job always gives the same text.
  std::set<std::string> names;
  for (const auto& task : orEmpty(job.Tasks)) {
    if (!running.contains(task.TaskName)) continue;
    names.insert(task.DisplayName.empty() ? task.AppInfo.AppName : task.DisplayName);
  }
  std::string joined;
  for (const auto& name : names) joined += (joined.empty() ? "" : ";") + name;
  return joined;
}

// Follows runtime-entry order, then sub-task order, and keeps duplicate links.
std::string logLinks(const JobDetail& job) {
  std::string joined;
  for (const auto& info : orEmpty(job.TaskRuntimeInfos)) {
    for (const auto& sub : orEmpty(info.SubTasks)) {
      if (sub.LogStorageLink.empty()) continue;
      joined += (joined.empty() ? "" : ";") + sub.LogStorageLink;
    }
  }
  return joined;
}

// The column order here must match the field order of jobCsvRow.
std::string jobCsvHeader() {
  return csvLine({"Job ID", "Job Name", "Status", "Created Time", "Finished Time", "Workflow ID",
                  "Workflow Name", "Workflow Version", "Running Steps", "Output Directory",
                  "Priority", "Time Out", "IO Acceleration  Info", "Log Link"});
}

// Priority and timeout are written as decimal integers, and the I/O acceleration column holds only
// the accelerator's ID.
std::string jobCsvRow(const JobDetail& job) {
  return csvLine({job.Id, job.Name, job.Status, job.CreateTime, job.FinishTime, job.Tool.ToolId,
                  job.Tool.ToolName, job.Tool.ToolVersion, runningSteps(job), job.OutputDir,
                  std::to_string(job.Priority), std::to_string(job.Timeout), job.IoAcc.Id,
                  logLinks(job)});
}

}  // namespace plyx::platform
