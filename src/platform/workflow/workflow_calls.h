#pragma once

#include <string>

#include "net/http_request.h"
#include "platform/call.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Registers the workflow in the current project and returns the id the platform gave it.
std::string createWorkflow(const runtime::Context& ctx, const WorkflowYamlContent& workflow);

/// Replaces the definition of the workflow `workflowId` of the current project. The
/// definition goes out as workflowDto gives it, its own "workflow_id" as it is: the address
/// names the workflow edited.
void editWorkflow(const runtime::Context& ctx, const std::string& workflowId,
                  const WorkflowYamlContent& workflow);

/// Removes the workflow `workflowId` from the current project.
void deleteWorkflow(const runtime::Context& ctx, const std::string& workflowId);

/// The platform's answer for one workflow of the project `projectId` (its list when
/// `workflowId` is empty), with the parameters of every task's app, passed through as it
/// came on purpose: for readers that decode their own part of it (a job, an import).
std::string getWorkflowRes(const runtime::Context& ctx, const std::string& projectId,
                           const std::string& workflowId);

/// The workflow list of the project `projectId`, its failures in the reader's `wording`.
GetWorkflowListResponse listWorkflows(const runtime::Context& ctx, const std::string& projectId,
                                      const ReadWording& wording);

/// The workflow `workflowId` of the project `projectId` as a definition (workflowYamlOf), its
/// failures in the reader's `wording`.
WorkflowYamlContent getWorkflowDefinition(const runtime::Context& ctx, const std::string& projectId,
                                          const std::string& workflowId,
                                          const ReadWording& wording);

/// The workflows of the project `projectId` with this name and version.
GetWorkflowListResponse listWorkflowsByNameAndVersion(const runtime::Context& ctx,
                                                      const std::string& projectId,
                                                      const std::string& name,
                                                      const std::string& version);

/// Copies a workflow of another project into the current one and returns the platform's
/// answer (status and body) as it came. Any status of the 2xx range is success; another one throws
/// CallError "failed to import workflow, error code is <status>, response body is <body>".
net::HttpResponse importWorkflows(const runtime::Context& ctx, const ImportWorkflowReq& request);

}  // namespace plyx::platform
