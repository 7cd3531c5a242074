#pragma once

#include <string>

#include "platform/workflow/workflow_records.h"

namespace plyx::platform {

/// A workflow definition as the create and edit requests carry it: its fields and tasks in
/// file order, without what downloads add for the reader (the workflow's source project,
/// each task's app name, version and source project).
WorkflowDto workflowDto(const WorkflowYamlContent& workflow);

/// A read workflow as a definition: every task names its app by the platform's id and
/// carries the app's name, version and source project; the apps' parameters are left out.
WorkflowYamlContent workflowYamlOf(const WorkflowDetail& detail);

/// "<app name>::<app version>", followed by "::<source project>" when the task's app came
/// from another project: how a definition names an app in any project that can see it.
std::string appSpecialForm(const WorkflowYamlTask& task);

/// A definition fit to be written to a file and created anywhere: no workflow id, every
/// task's app named by its special form.
WorkflowYamlContent downloadableWorkflow(WorkflowYamlContent workflow);

}  // namespace plyx::platform
