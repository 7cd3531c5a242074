/*
 * Converts workflows between the three shapes they take: definitions read from or written to files
 * (WorkflowYamlContent), the create and edit request body (WorkflowDto), and the platform's read
 * answer (WorkflowDetail). A read workflow goes through workflowYamlOf and then
 * downloadableWorkflow before it is written. A definition goes through workflowDto before it is
 * sent. Each conversion copies fields member by member and keeps the tasks in their order.
 */
#include "platform/workflow/workflow_content.h"

namespace plyx::platform {

WorkflowDto workflowDto(const WorkflowYamlContent& workflow) {
  // Designated initializers must follow WorkflowDto's member order, with Timeout before
  // Description, or the code does not compile.
  WorkflowDto dto{.WorkflowId = workflow.WorkflowId,
                  .Name = workflow.Name,
                  .Version = workflow.Version,
                  .Summary = workflow.Summary,
                  .Timeout = workflow.Timeout,
                  .Description = workflow.Description,
                  .Labels = workflow.Labels,
                  .OutputDir = workflow.OutputDir};
  // An absent task list stays absent and goes out as null; a present but empty one stays an empty
  // list, because emplace runs before any push.
  if (workflow.Tasks) {
    dto.Tasks.emplace();
    for (const auto& task : *workflow.Tasks) {
      dto.Tasks->push_back({.TaskName = task.TaskName,
                            .AppId = task.AppId,
                            .DisplayName = task.DisplayName,
                            .Resources = task.Resources,
                            .Inputs = task.Inputs,
                            .OutputDir = task.OutputDir});
    }
  }
  return dto;
}

WorkflowYamlContent workflowYamlOf(const WorkflowDetail& detail) {
  // Here Labels comes before Timeout, which is the member order of WorkflowYamlContent, so the
  // initializers follow it.
  WorkflowYamlContent workflow{.WorkflowId = detail.Id,
                               .Name = detail.Name,
                               .Version = detail.Version,
                               .Summary = detail.Summary,
                               .Description = detail.Description,
                               .Labels = detail.Labels,
                               .Timeout = detail.Timeout,
                               .OutputDir = detail.OutputDir,
                               .SourceProjectName = detail.SourceProjectName};
  if (detail.Tasks) {
    workflow.Tasks.emplace();
    for (const auto& task : *detail.Tasks) {
      // AppInfo's input and output parameter lists are not carried into the task; only the app's
      // id, name, version and source project are.
      workflow.Tasks->push_back({.TaskName = task.TaskName,
                                 .AppId = task.AppInfo.AppId,
                                 .AppName = task.AppInfo.AppName,
                                 .AppVersion = task.AppInfo.AppVersion,
                                 .AppSrcProjectName = task.AppInfo.AppSrcProjectName,
                                 .DisplayName = task.DisplayName,
                                 .Resources = task.Resources,
                                 .Inputs = task.Inputs,
                                 .OutputDir = task.OutputDir});
    }
  }
  return workflow;
}

// For example, app name "demo-app" and version "1.0.0" give "demo-app::1.0.0"; with source project
// "proj" the result is "demo-app::1.0.0::proj".
std::string appSpecialForm(const WorkflowYamlTask& task) {
  std::string form = task.AppName + "::" + task.AppVersion;
  if (!task.AppSrcProjectName.empty()) form += "::" + task.AppSrcProjectName;
  return form;
}

WorkflowYamlContent downloadableWorkflow(WorkflowYamlContent workflow) {
  // A cleared id is left out of the YAML by its omitEmpty field. The workflow is taken by value,
  // so the caller's copy keeps its id.
  workflow.WorkflowId.clear();
  if (workflow.Tasks) {
    for (auto& task : *workflow.Tasks) task.AppId = appSpecialForm(task);
  }
  return workflow;
}

}  // namespace plyx::platform
