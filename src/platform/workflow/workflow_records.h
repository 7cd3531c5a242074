#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/app/app_records.h"
#include "platform/record_codec.h"
#include "platform/record_fields.h"
#include "platform/tool_records.h"

namespace plyx::platform {

// The records of workflows. Definition files, request bodies and YAML output share them;
// members keep the key order of the platform's bodies (every key sent, absent texts as "",
// absent lists as null).

/// Task-level resources of a workflow or job task; every value is text ("0.5C", "2G", ...).
/// A blank value takes the level below (job task over workflow task over app), which the
/// platform resolves: the client sends the four values as they stand.
struct WorkflowResources {
  std::string Cpu;
  std::string Memory;
  std::string GpuType;
  std::string Gpu;

  static constexpr auto fields = FieldTable{
      field("cpu", &WorkflowResources::Cpu),
      field("memory", &WorkflowResources::Memory),
      field("gpu_type", &WorkflowResources::GpuType),
      field("gpu", &WorkflowResources::Gpu),
  };
};

/// The values given to one input of a task's app. A value "${<task>.<output>}" takes the
/// output of another task of the workflow, which then runs first.
struct WorkflowAppParameter {
  std::string Name;
  std::optional<std::vector<std::string>> Values;

  static constexpr auto fields = FieldTable{
      field("name", &WorkflowAppParameter::Name),
      field("values", &WorkflowAppParameter::Values),
  };
};

/// A task of a workflow definition file. "app_id" is the app's id or
/// "<name>::<version>[::<source project>]"; the app's name, version and source project are
/// written by downloads for the reader and never sent.
struct WorkflowYamlTask {
  std::string TaskName;
  std::string AppId;
  std::string AppName;
  std::string AppVersion;
  std::string AppSrcProjectName;
  std::string DisplayName;
  WorkflowResources Resources;
  std::optional<std::vector<WorkflowAppParameter>> Inputs;
  std::string OutputDir;

  static constexpr auto fields = FieldTable{
      field("task_name", &WorkflowYamlTask::TaskName),
      field("app_id", &WorkflowYamlTask::AppId),
      field("app_name", &WorkflowYamlTask::AppName),
      field("app_version", &WorkflowYamlTask::AppVersion),
      field("app_src_project_name", &WorkflowYamlTask::AppSrcProjectName),
      field("display_name", &WorkflowYamlTask::DisplayName),
      field("resources", &WorkflowYamlTask::Resources),
      field("inputs", &WorkflowYamlTask::Inputs),
      field("output_dir", &WorkflowYamlTask::OutputDir),
  };
};

/// The content of a workflow definition file (under its "workflow" key). The source
/// project is written by downloads and never sent. An empty id is left out of the YAML, so
/// a downloaded file ties itself to no workflow.
struct WorkflowYamlContent {
  std::string WorkflowId;
  std::string Name;
  std::string Version;
  std::string Summary;
  std::string Description;
  std::optional<std::vector<std::string>> Labels;
  std::int64_t Timeout = 0;
  std::string OutputDir;
  std::optional<std::vector<WorkflowYamlTask>> Tasks;
  std::string SourceProjectName;

  static constexpr auto fields = FieldTable{
      field("workflow_id", &WorkflowYamlContent::WorkflowId, omitEmpty),
      field("name", &WorkflowYamlContent::Name),
      field("version", &WorkflowYamlContent::Version),
      field("summary", &WorkflowYamlContent::Summary),
      field("description", &WorkflowYamlContent::Description),
      field("labels", &WorkflowYamlContent::Labels),
      field("timeout", &WorkflowYamlContent::Timeout),
      field("output_dir", &WorkflowYamlContent::OutputDir),
      field("tasks", &WorkflowYamlContent::Tasks),
      field("source_project_name", &WorkflowYamlContent::SourceProjectName),
  };
};

/// A workflow definition file: the definition under the key "workflow".
struct WorkflowYaml {
  WorkflowYamlContent Workflow;

  static constexpr auto fields = FieldTable{field("workflow", &WorkflowYaml::Workflow)};
};

/// A task as the create and edit requests carry it.
struct WorkflowTaskReq {
  std::string TaskName;
  std::string AppId;
  std::string DisplayName;
  WorkflowResources Resources;
  std::optional<std::vector<WorkflowAppParameter>> Inputs;
  std::string OutputDir;

  static constexpr auto fields = FieldTable{
      field("task_name", &WorkflowTaskReq::TaskName),
      field("app_id", &WorkflowTaskReq::AppId),
      field("display_name", &WorkflowTaskReq::DisplayName),
      field("resources", &WorkflowTaskReq::Resources),
      field("inputs", &WorkflowTaskReq::Inputs),
      field("output_dir", &WorkflowTaskReq::OutputDir),
  };
};

/// The body of the create and edit requests. An absent timeout goes out as 0: the client
/// adds no default of its own.
struct WorkflowDto {
  std::string WorkflowId;
  std::string Name;
  std::string Version;
  std::string Summary;
  std::int64_t Timeout = 0;
  std::string Description;
  std::optional<std::vector<std::string>> Labels;
  std::string OutputDir;
  std::optional<std::vector<WorkflowTaskReq>> Tasks;

  static constexpr auto fields = FieldTable{
      field("workflow_id", &WorkflowDto::WorkflowId),
      field("name", &WorkflowDto::Name),
      field("version", &WorkflowDto::Version),
      field("summary", &WorkflowDto::Summary),
      field("timeout", &WorkflowDto::Timeout),
      field("description", &WorkflowDto::Description),
      field("labels", &WorkflowDto::Labels),
      field("output_dir", &WorkflowDto::OutputDir),
      field("tasks", &WorkflowDto::Tasks),
  };
};

/// One workflow of the project's workflow list.
using WorkflowListContent = ToolListItem;

/// The project's workflow list; "count" is the platform's total.
struct GetWorkflowListResponse {
  std::vector<WorkflowListContent> Workflows;
  std::int64_t Count = 0;

  static constexpr auto fields = FieldTable{field("workflows", &GetWorkflowListResponse::Workflows),
                                            field("count", &GetWorkflowListResponse::Count)};
};

/// The app a task of a read workflow runs, with the app's parameters.
struct WorkflowDetailAppInfo {
  std::string AppId;
  std::string AppName;
  std::string AppVersion;
  std::string AppSrcProjectName;
  std::vector<AppInputParameter> AppInputParameters;
  std::vector<AppOutputParameter> AppOutputParameters;

  static constexpr auto fields = FieldTable{
      field("app_id", &WorkflowDetailAppInfo::AppId),
      field("app_name", &WorkflowDetailAppInfo::AppName),
      field("app_version", &WorkflowDetailAppInfo::AppVersion),
      field("app_src_project_name", &WorkflowDetailAppInfo::AppSrcProjectName),
      field("app_input_parameters", &WorkflowDetailAppInfo::AppInputParameters),
      field("app_output_parameters", &WorkflowDetailAppInfo::AppOutputParameters),
  };
};

/// A task of a read workflow.
struct WorkflowTaskResponse {
  std::string TaskName;
  std::string DisplayName;
  WorkflowResources Resources;
  std::optional<std::vector<WorkflowAppParameter>> Inputs;
  std::string OutputDir;
  WorkflowDetailAppInfo AppInfo;

  static constexpr auto fields = FieldTable{
      field("task_name", &WorkflowTaskResponse::TaskName),
      field("display_name", &WorkflowTaskResponse::DisplayName),
      field("resources", &WorkflowTaskResponse::Resources),
      field("inputs", &WorkflowTaskResponse::Inputs),
      field("output_dir", &WorkflowTaskResponse::OutputDir),
      field("app_info", &WorkflowTaskResponse::AppInfo),
  };
};

/// One workflow as the platform answers it.
struct WorkflowDetail {
  std::string Id;
  std::string Name;
  std::string Version;
  std::string Summary;
  std::string Description;
  std::int64_t Timeout = 0;
  std::optional<std::vector<std::string>> Labels;
  std::string OutputDir;
  std::optional<std::vector<WorkflowTaskResponse>> Tasks;
  std::string SourceProjectName;

  static constexpr auto fields = FieldTable{
      field("id", &WorkflowDetail::Id),
      field("name", &WorkflowDetail::Name),
      field("version", &WorkflowDetail::Version),
      field("summary", &WorkflowDetail::Summary),
      field("description", &WorkflowDetail::Description),
      field("timeout", &WorkflowDetail::Timeout),
      field("labels", &WorkflowDetail::Labels),
      field("output_dir", &WorkflowDetail::OutputDir),
      field("tasks", &WorkflowDetail::Tasks),
      field("source_project_name", &WorkflowDetail::SourceProjectName),
  };
};

/// Body of an import of one workflow of another project into the current one.
struct ImportWorkflowReq {
  std::string SourceProjectId;
  std::string DestinationWorkflowName;
  std::string DestinationWorkflowVersion;
  std::string SourceWorkflowId;

  static constexpr auto fields = FieldTable{
      field("source_project_id", &ImportWorkflowReq::SourceProjectId),
      field("destination_workflow_name", &ImportWorkflowReq::DestinationWorkflowName),
      field("destination_workflow_version", &ImportWorkflowReq::DestinationWorkflowVersion),
      field("source_workflow_id", &ImportWorkflowReq::SourceWorkflowId),
  };
};

// Compiled once, in workflow_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<GetWorkflowListResponse>;
extern template struct RecordCodec<WorkflowYaml>;
extern template struct RecordCodec<WorkflowYamlContent>;
extern template void RecordCodec<WorkflowYamlContent, DefinitionDecoding>::decode(
    const nlohmann::json& value, WorkflowYamlContent& record);

}  // namespace plyx::platform
