#include "platform/workflow/workflow_import.h"

#include "platform/call.h"
#include "platform/project/project_lookup.h"
#include "platform/privilege_checks.h"
#include "platform/workflow/workflow_calls.h"
#include "platform/workflow/workflow_reference.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::platform {

std::string importWorkflow(const runtime::Context& ctx, const std::string& source,
                           const std::string& rename) {
  const std::vector<std::string> parts = splitReference(source);
  if (parts.size() != 2 && parts.size() != 3) {
    throw runtime::CommandError("the argument " + source +
                                " format error, see 'plyx import workflow --help'. ");
  }
  const std::string& projectName = parts.back();
  std::string projectId;
  try {
    projectId = getProjectIdByProjectName(ctx, projectName);
  } catch (const LookupError& e) {
    throw runtime::CommandError(e.what());
  }
  std::string workflowId = parts.front();
  if (parts.size() == 3) {
    // Searched in the source project, whose own workflows carry no source project.
    const WorkflowReference reference{
        .byName = true, .name = parts[0], .version = parts[1], .sourceProject = projectName};
    try {
      workflowId =
          GetWorkflowIdByNameVersionAndSrcProjectName(ctx, projectId, projectName, reference);
    } catch (const std::runtime_error& e) {
      throw runtime::CommandError(
          std::string("failed to get the workflow based on its name and version. error "
                      "information: ") +
          e.what() + " ");
    }
  }
  std::string body;
  try {
    body = getWorkflowRes(ctx, projectId, workflowId);
  } catch (const CallError& e) {
    log::Error(std::string("get workflow detail failed, error is ") + e.what());
    throw;
  }
  const auto workflow = decode<WorkflowYamlContent>(
      body, {.undecodable = {"unmarshal workflow detail resp body failed, "}});
  const ImportWorkflowReq request{
      .SourceProjectId = projectId,
      .DestinationWorkflowName = rename.empty() ? workflow.Name : rename,
      .DestinationWorkflowVersion = workflow.Version,
      .SourceWorkflowId = workflowId};
  const net::HttpResponse answer = importWorkflows(ctx, request);
  if (answer.body.empty()) {
    throw runtime::CommandError("status code is " + std::to_string(answer.status) +
                                ", no information returned");
  }
  return answer.body;
}

}  // namespace plyx::platform
