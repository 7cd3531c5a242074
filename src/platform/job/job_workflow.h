#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// The little of a workflow that a job is made from, read through the workflow family's call.

/// One task of the workflow a job runs.
struct JobBaseWorkflowTask {
  std::string TaskName;
  WorkflowResources Resource;
  std::optional<std::vector<WorkflowAppParameter>> Inputs;

  static constexpr auto fields = FieldTable{
      field("task_name", &JobBaseWorkflowTask::TaskName),
      field("resources", &JobBaseWorkflowTask::Resource),
      field("inputs", &JobBaseWorkflowTask::Inputs),
  };
};

/// The workflow a job runs, as far as the job copies it.
struct JobBaseWorkflow {
  std::string Id;
  std::string Name;
  std::int64_t Timeout = 0;
  std::string OutputDir;
  std::vector<JobBaseWorkflowTask> Tasks;

  static constexpr auto fields = FieldTable{
      field("id", &JobBaseWorkflow::Id),           field("name", &JobBaseWorkflow::Name),
      field("timeout", &JobBaseWorkflow::Timeout), field("output_dir", &JobBaseWorkflow::OutputDir),
      field("tasks", &JobBaseWorkflow::Tasks),
  };
};

/// The workflow `id` of the current project, its id filled in when the answer leaves it out.
/// Throws CallError: "failed to get workflow details. error information: <cause> " for a
/// call that failed, "json marshal get workflow res failed <reason>" for an answer it cannot
/// read.
JobBaseWorkflow getWorkflowForJob(const runtime::Context& ctx, const std::string& id);

// Compiled once, in job_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<JobBaseWorkflow>;

}  // namespace plyx::platform
