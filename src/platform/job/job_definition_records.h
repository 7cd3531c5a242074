#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::platform {

// A job as a definition file holds it (read by `create job --yaml`, written by `get job
// <id>`), and the records of the create call.

/// One task of a job to submit, as a job definition holds it and the create request sends
/// it. The acceleration type is left out of a definition whose task has none, while the
/// request always carries it: every job made to be sent (jobFromWorkflow, jobFromDefinition)
/// sets it, "" for none.
struct JobWorkflowTaskReq {
  std::string TaskName;
  std::optional<std::vector<WorkflowAppParameter>> Inputs;
  WorkflowResources Resource;
  std::optional<std::string> IoAccType;

  static constexpr auto fields = std::tuple{
      field("task_name", &JobWorkflowTaskReq::TaskName),
      field("inputs", &JobWorkflowTaskReq::Inputs),
      field("resources", &JobWorkflowTaskReq::Resource),
      field("io_acc_type", &JobWorkflowTaskReq::IoAccType, omitUnset),
  };
};

/// The content of a job definition, under its "job" key.
struct JobYamlContent {
  std::string JobId;
  std::string Name;
  std::string Description;
  std::int64_t Priority = 0;
  std::int64_t Timeout = 0;
  std::string OutputDir;
  std::string WorkflowId;
  std::string IoAccId;
  std::optional<std::vector<std::string>> NodeLabels;
  std::optional<std::vector<JobWorkflowTaskReq>> Tasks;
  std::string ToolType;
  std::string ToolId;
  std::optional<std::vector<std::string>> Labels;

  static constexpr auto fields = FieldTable{
      field("job_id", &JobYamlContent::JobId),
      field("name", &JobYamlContent::Name),
      field("description", &JobYamlContent::Description),
      field("priority", &JobYamlContent::Priority),
      field("timeout", &JobYamlContent::Timeout),
      field("output_dir", &JobYamlContent::OutputDir),
      field("workflow_id", &JobYamlContent::WorkflowId),
      field("io_acc_id", &JobYamlContent::IoAccId),
      field("node_labels", &JobYamlContent::NodeLabels),
      field("tasks", &JobYamlContent::Tasks),
      field("tool_type", &JobYamlContent::ToolType),
      field("tool_id", &JobYamlContent::ToolId),
      field("labels", &JobYamlContent::Labels),
  };
};

/// A job definition file: the definition under the key "job".
struct JobYaml {
  JobYamlContent Job;

  static constexpr auto fields = FieldTable{field("job", &JobYaml::Job)};
};

/// The create request body, every key in this order.
struct JobDto {
  std::string JobId;
  std::string Name;
  std::string Description;
  std::int64_t Priority = 0;
  std::int64_t Timeout = 0;
  std::string OutputDir;
  std::string ToolId;
  std::string ToolName;
  std::string ToolVersion;
  std::string ToolType = "workflow";
  std::string IoAccId;
  std::vector<JobWorkflowTaskReq> Tasks;
  std::optional<std::vector<std::string>> NodeLabels;
  std::optional<std::vector<std::string>> Labels;

  static constexpr auto fields = FieldTable{
      field("job_id", &JobDto::JobId),
      field("name", &JobDto::Name),
      field("description", &JobDto::Description),
      field("priority", &JobDto::Priority),
      field("timeout", &JobDto::Timeout),
      field("output_dir", &JobDto::OutputDir),
      field("tool_id", &JobDto::ToolId),
      field("tool_name", &JobDto::ToolName),
      field("tool_version", &JobDto::ToolVersion),
      field("tool_type", &JobDto::ToolType),
      field("io_acc_id", &JobDto::IoAccId),
      field("tasks", &JobDto::Tasks),
      field("node_labels", &JobDto::NodeLabels),
      field("labels", &JobDto::Labels),
  };
};

/// An app of a new job whose node labels no compute node carries.
struct CreateJobInfoResponse {
  std::string AppId;
  std::string AppName;
  std::string AppVersion;
  std::vector<std::string> AppNodeLabels;

  static constexpr auto fields = FieldTable{
      field("app_id", &CreateJobInfoResponse::AppId),
      field("app_name", &CreateJobInfoResponse::AppName),
      field("app_version", &CreateJobInfoResponse::AppVersion),
      field("app_node_labels", &CreateJobInfoResponse::AppNodeLabels),
  };
};

/// The new job itself when its node labels are unbound.
struct JobInfoResponse {
  std::string JobName;
  std::vector<std::string> JobNodeLabels;

  static constexpr auto fields = FieldTable{
      field("job_name", &JobInfoResponse::JobName),
      field("job_node_labels", &JobInfoResponse::JobNodeLabels),
  };
};

/// The answer to a created job.
struct CreateJobResponse {
  std::string Id;
  std::vector<CreateJobInfoResponse> AppInfos;
  std::optional<JobInfoResponse> JobInfo;

  static constexpr auto fields = FieldTable{
      field("id", &CreateJobResponse::Id),
      field("app_infos", &CreateJobResponse::AppInfos),
      field("job_info", &CreateJobResponse::JobInfo),
  };
};

/// The body of a cancel request.
struct TerminateJobReq {
  bool Force = false;

  static constexpr auto fields = FieldTable{field("force", &TerminateJobReq::Force)};
};

// Compiled once, in job_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<JobYaml>;
extern template struct RecordCodec<JobYamlContent>;
extern template void RecordCodec<JobYamlContent, DefinitionDecoding>::decode(
    const nlohmann::json& value, JobYamlContent& record);

}  // namespace plyx::platform
