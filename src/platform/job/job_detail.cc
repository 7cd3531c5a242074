/*
 * Prepares job details for `get job` and export. It rewrites the local disk acceleration id as its
 * word and refuses jobs that are not workflow jobs. It renders a list of details as tab-indented
 * JSON with "<", ">" and "&" escaped, and turns a detail back into the definition form that
 * `create job --yaml` reads.
 */
#include "platform/job/job_detail.h"

#include "platform/json_format.h"
#include "platform/record.h"
#include "util/json_text.h"

namespace plyx::platform {

void nameLocalDisk(JobDetail& job) {
  // Only an exact match is replaced, and the record is changed in place.
  if (job.IoAcc.Id == kLocalDiskId) job.IoAcc.Id = kLocalDiskWord;
}

std::optional<std::string> toolTypeRefusal(const JobDetail& job) {
  // An "app" job gets its own message, and any other non-workflow type gets a general one.
  if (job.Tool.ToolType == "workflow") return std::nullopt;
  if (job.Tool.ToolType == "app") return "only support submit job with workflow this version";
  return "only support submit job type with app or workflow";
}

std::string jobDetailListJson(const std::vector<JobDetail>& jobs) {
  // The count is taken from the list's size, so it always equals the number of jobs written.
  const JobDetailList list{static_cast<std::int64_t>(jobs.size()), jobs};
  const std::string dumped = util::dumpJsonReplacingInvalid(encodeRecord(list));
  // These characters only occur inside strings, where an HTML-safe escape means the same.
  std::string safe;
  safe.reserve(dumped.size());
  for (const char c : dumped) {
    switch (c) {
      case '<':
        safe += "\\u003c";
        break;
      case '>':
        safe += "\\u003e";
        break;
      case '&':
        safe += "\\u0026";
        break;
      default:
        safe += c;
    }
  }
  // The escaping runs before indentation, on the compact text.
  return indentJson(safe, "\t");
}

JobYaml jobDetailToYaml(const JobDetail& job) {
  JobYamlContent content;
  content.Description = job.Description;
  content.IoAccId = job.IoAcc.Id;
  content.JobId = job.Id;
  content.Labels = job.Labels;
  content.Name = job.Name;
  content.NodeLabels = job.NodeLabels;
  content.OutputDir = job.OutputDir;
  content.Priority = job.Priority;
  content.Timeout = job.Timeout;
  content.ToolId = job.Tool.ToolId;
  content.ToolType = job.Tool.ToolType;
  // The tool id is written both as tool_id and as workflow_id, because reading a file back
  // requires workflow_id.
  content.WorkflowId = job.Tool.ToolId;
  if (job.Tasks) {
    content.Tasks.emplace();
    for (const auto& task : *job.Tasks) {
      content.Tasks->push_back(
          {task.TaskName, task.Inputs, task.Resource,
           task.IoAccType.empty() ? std::nullopt : std::optional(task.IoAccType)});
    }
  }
  return {content};
}

}  // namespace plyx::platform
