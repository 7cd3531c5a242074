#pragma once

#include <string>

#include "net/http_request.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Registers the workflow in the current project and returns the id the platform gave it.
std::string createWorkflow(const runtime::Context& ctx, const WorkflowDto& workflow);

/// Replaces the definition of the workflow `workflowId` of the current project. The body's
/// own "workflow_id" goes out as it is: the address names the workflow edited.
void editWorkflow(const runtime::Context& ctx, const std::string& workflowId,
                  const WorkflowDto& workflow);

/// Removes the workflow `workflowId` from the current project.
void deleteWorkflow(const runtime::Context& ctx, const std::string& workflowId);

/// The platform's answer for one workflow of the project `projectId` (its list when
/// `workflowId` is empty), as it came, with the parameters of every task's app.
std::string getWorkflowRes(const runtime::Context& ctx, const std::string& projectId,
                           const std::string& workflowId);

/// The workflows of the project `projectId` with this name and version.
GetWorkflowListResp listWorkflowsByNameAndVersion(const runtime::Context& ctx,
                                                  const std::string& projectId,
                                                  const std::string& name,
                                                  const std::string& version);

/// Copies a workflow of another project into the current one and returns the platform's
/// answer (status and body) as it came. Any status of the 2xx range is success; another one throws
/// CallError "failed to import workflow, error code is <status>, response body is <body>".
net::HttpResponse importWorkflows(const runtime::Context& ctx, const ImportWorkflowReq& request);

}  // namespace plyx::platform
