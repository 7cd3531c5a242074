#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::platform {

// The records of jobs as the platform shows them: the list, the detail and the detail list
// that `get job -d` prints. Integers are 64 bits wide so that whatever the platform sends is
// shown exactly; lists the platform may send as null stay optional so they print as null.

/// The component a job runs.
struct ToolInfo {
  std::string ToolId;
  std::string ToolName;
  std::string ToolVersion;
  std::string ToolType;

  static constexpr auto fields = FieldTable{
      field("tool_id", &ToolInfo::ToolId),
      field("tool_name", &ToolInfo::ToolName),
      field("tool_version", &ToolInfo::ToolVersion),
      field("tool_type", &ToolInfo::ToolType),
  };
};

/// One job of the list.
struct JobListContent {
  std::string Id;
  std::string Name;
  std::string Description;
  std::int64_t Priority = 0;
  std::int64_t Timeout = 0;
  std::string OutputDir;
  std::string Status;
  std::string CreateTime;
  std::string FinishTime;
  std::string UserName;
  std::string IoAccId;
  ToolInfo Tool;
  std::vector<std::string> Labels;

  static constexpr auto fields = FieldTable{
      field("id", &JobListContent::Id),
      field("name", &JobListContent::Name),
      field("description", &JobListContent::Description),
      field("priority", &JobListContent::Priority),
      field("timeout", &JobListContent::Timeout),
      field("output_dir", &JobListContent::OutputDir),
      field("status", &JobListContent::Status),
      field("create_time", &JobListContent::CreateTime),
      field("finish_time", &JobListContent::FinishTime),
      field("user_name", &JobListContent::UserName),
      field("io_acc_id", &JobListContent::IoAccId),
      field("tool_info", &JobListContent::Tool),
      field("labels", &JobListContent::Labels),
  };
};

/// One page of the job list; "count" is the platform's total.
struct GetJobListResponse {
  std::vector<JobListContent> Jobs;
  std::int64_t Count = 0;

  static constexpr auto fields = FieldTable{field("jobs", &GetJobListResponse::Jobs),
                                            field("count", &GetJobListResponse::Count)};
};

/// The app a job task runs, as the job was submitted.
struct JobWorkflowTaskAppInfo {
  std::string AppId;
  std::string AppName;
  std::string AppVersion;
  std::string AppSrcProjectName;
  std::optional<std::vector<std::string>> AppLabels;
  std::optional<std::vector<std::string>> AppNodeLabels;
  std::string AppSummary;
  std::string AppDescription;
  std::string AppImage;
  std::optional<std::vector<std::string>> AppCommands;
  std::optional<std::vector<AppInputParameter>> AppInputParameters;
  std::optional<std::vector<AppOutputParameter>> AppOutputParameters;

  static constexpr auto fields = FieldTable{
      field("app_id", &JobWorkflowTaskAppInfo::AppId),
      field("app_name", &JobWorkflowTaskAppInfo::AppName),
      field("app_version", &JobWorkflowTaskAppInfo::AppVersion),
      field("app_src_project_name", &JobWorkflowTaskAppInfo::AppSrcProjectName),
      field("app_labels", &JobWorkflowTaskAppInfo::AppLabels),
      field("app_node_labels", &JobWorkflowTaskAppInfo::AppNodeLabels),
      field("app_summary", &JobWorkflowTaskAppInfo::AppSummary),
      field("app_description", &JobWorkflowTaskAppInfo::AppDescription),
      field("app_image", &JobWorkflowTaskAppInfo::AppImage),
      field("app_commands", &JobWorkflowTaskAppInfo::AppCommands),
      field("app_input_parameters", &JobWorkflowTaskAppInfo::AppInputParameters),
      field("app_output_parameters", &JobWorkflowTaskAppInfo::AppOutputParameters),
  };
};

/// One task of a job as submitted.
struct JobWorkflowTask {
  std::string TaskName;
  std::string DisplayName;
  std::string OutputDir;
  std::string WholeOutputDir;
  WorkflowResources Resource;
  std::optional<std::vector<WorkflowAppParameter>> Inputs;
  JobWorkflowTaskAppInfo AppInfo;
  std::string IoAccType;

  static constexpr auto fields = FieldTable{
      field("task_name", &JobWorkflowTask::TaskName),
      field("display_name", &JobWorkflowTask::DisplayName),
      field("output_dir", &JobWorkflowTask::OutputDir),
      field("whole_output_dir", &JobWorkflowTask::WholeOutputDir),
      field("resources", &JobWorkflowTask::Resource),
      field("inputs", &JobWorkflowTask::Inputs),
      field("app_info", &JobWorkflowTask::AppInfo),
      field("io_acc_type", &JobWorkflowTask::IoAccType, omitEmpty),
  };
};

/// One run of a task (a task runs once per value of a concurrent input).
struct SubTask {
  std::string SubTaskName;
  std::string CreateTime;
  std::string FinishTime;
  std::int64_t ActualRunningTime = 0;
  std::string Status;
  std::string LogStorageLink;

  static constexpr auto fields = FieldTable{
      field("sub_task_name", &SubTask::SubTaskName),
      field("create_time", &SubTask::CreateTime),
      field("finish_time", &SubTask::FinishTime),
      field("actual_running_time", &SubTask::ActualRunningTime),
      field("status", &SubTask::Status),
      field("log_storage_link", &SubTask::LogStorageLink),
  };
};

/// The run state of one task.
struct TaskRuntimeInfo {
  std::string TaskName;
  std::string CreateTime;
  std::string FinishTime;
  std::string Status;
  std::int64_t ActualRunningTime = 0;
  std::optional<std::vector<SubTask>> SubTasks;

  static constexpr auto fields = FieldTable{
      field("task_name", &TaskRuntimeInfo::TaskName),
      field("create_time", &TaskRuntimeInfo::CreateTime),
      field("finish_time", &TaskRuntimeInfo::FinishTime),
      field("status", &TaskRuntimeInfo::Status),
      field("actual_running_time", &TaskRuntimeInfo::ActualRunningTime),
      field("sub_tasks", &TaskRuntimeInfo::SubTasks),
  };
};

/// The I/O acceleration a job uses; members that are empty or zero are not written.
struct IoAccInfo {
  std::string Id;
  std::string Type;
  std::int64_t Space = 0;
  double FreeSpace = 0;

  static constexpr auto fields = FieldTable{
      field("id", &IoAccInfo::Id, omitEmpty),
      field("type", &IoAccInfo::Type, omitEmpty),
      field("space", &IoAccInfo::Space, omitZero),
      field("free_space", &IoAccInfo::FreeSpace, omitZero),
  };
};

/// The full detail of one job.
struct JobDetail {
  std::string Id;
  std::string Name;
  std::string Description;
  std::int64_t Priority = 0;
  std::optional<std::vector<std::string>> Labels;
  std::int64_t Timeout = 0;
  std::string OutputDir;
  std::string Status;
  std::string CreateTime;
  std::string FinishTime;
  ToolInfo Tool;
  std::optional<std::vector<JobWorkflowTask>> Tasks;
  std::optional<std::vector<TaskRuntimeInfo>> TaskRuntimeInfos;
  std::optional<std::map<std::string, std::map<std::string, std::string>>> Dag;
  IoAccInfo IoAcc;
  std::optional<std::vector<std::string>> NodeLabels;

  static constexpr auto fields = FieldTable{
      field("id", &JobDetail::Id),
      field("name", &JobDetail::Name),
      field("description", &JobDetail::Description),
      field("priority", &JobDetail::Priority),
      field("labels", &JobDetail::Labels),
      field("timeout", &JobDetail::Timeout),
      field("output_dir", &JobDetail::OutputDir),
      field("status", &JobDetail::Status),
      field("create_time", &JobDetail::CreateTime),
      field("finish_time", &JobDetail::FinishTime),
      field("tool_info", &JobDetail::Tool),
      field("tasks", &JobDetail::Tasks),
      field("task_runtime_info", &JobDetail::TaskRuntimeInfos),
      field("dag", &JobDetail::Dag),
      field("io_acc_info", &JobDetail::IoAcc),
      field("node_labels", &JobDetail::NodeLabels),
  };
};

/// The details `get job -d` prints; "count" is the number of records.
struct JobDetailList {
  std::int64_t Count = 0;
  std::vector<JobDetail> Jobs;

  static constexpr auto fields =
      FieldTable{field("count", &JobDetailList::Count), field("jobs", &JobDetailList::Jobs)};
};

// Compiled once, in job_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<GetJobListResponse>;
extern template struct RecordCodec<JobDetail>;
extern template struct RecordCodec<JobDetailList>;

}  // namespace plyx::platform
