/*
 * Imports a workflow from another project. The source reference is resolved to a project and
 * workflow id, and that workflow is read to learn its name and version. An import request built
 * from them is then sent. The answer body is returned raw for renderWorkflowImport.
 */
#include "platform/workflow/workflow_import.h"

#include "platform/call.h"
#include "platform/import_source.h"
#include "platform/json_format.h"
#include "platform/workflow/workflow_calls.h"
#include "platform/workflow/workflow_reference.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::platform {

std::string importWorkflow(const runtime::Context& ctx, const std::string& source,
                           const std::string& rename) {
  const ImportSource found =
      resolveImportSource(ctx, source, "workflow", getWorkflowIdByNameVersionAndSrcProjectName);
  const std::string& projectId = found.projectId;
  const std::string& workflowId = found.itemId;
  std::string body;
  try {
    body = getWorkflowRes(ctx, projectId, workflowId);
  } catch (const CallError& e) {
    // The error is logged, then rethrown unchanged, so the command still shows the call's own
    // message.
    log::error(std::string("get workflow detail failed, error is ") + e.what());
    throw;
  }
  // Only Name and Version of the decoded definition are used here.
  const auto workflow = decode<WorkflowYamlContent>(
      ctx, body, {.undecodable = {"unmarshal workflow detail resp body failed, "}});
  const ImportWorkflowReq request{
      .SourceProjectId = projectId,
      .DestinationWorkflowName = rename.empty() ? workflow.Name : rename,
      .DestinationWorkflowVersion = workflow.Version,
      .SourceWorkflowId = workflowId};
  // importWorkflows has already thrown for a status outside the 2xx range, so only an empty body
  // is left to check here.
  const net::HttpResponse answer = importWorkflows(ctx, request);
  // A dry run showed the import instead of sending it, so no answer is missing.
  if (answer.body.empty() && !runtime::isDryRun(ctx)) {
    throw runtime::CommandError("status code is " + std::to_string(answer.status) +
                                ", no information returned");
  }
  return answer.body;
}

std::string renderWorkflowImport(const std::string& answer) {
  return formatJsonLine(answer);
}

}  // namespace plyx::platform
