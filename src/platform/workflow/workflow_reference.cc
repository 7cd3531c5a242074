/*
 * Turns a workflow reference into a workflow id, looking name references up in a project's
 * workflow list.
 */
#include "platform/workflow/workflow_reference.h"

#include "config/user_config.h"
#include "platform/workflow/workflow_calls.h"
#include "runtime/context.h"
#include "util/logger.h"

namespace plyx::platform {

std::string getWorkflowIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                        const std::string& projectId,
                                                        const std::string& projectName,
                                                        const WorkflowReference& reference) {
  // The platform filters by name and version. matchingId then picks by source project, with
  // projectName standing for workflows made in the searched project.
  const auto list =
      listWorkflowsByNameAndVersion(ctx, projectId, reference.name, reference.version);
  if (auto id = matchingId(list.Count, list.Workflows, reference, projectName)) return *id;
  const std::string parts = describeReference(reference);
  log::error("get workflow with params " + parts + " not exist");
  throw WorkflowNotFound("failed to get any workflow using the parameter " + parts + " ");
}

std::string resolveWorkflowId(const runtime::Context& ctx, const WorkflowReference& reference) {
  // The id form is returned as given, with no call to check that the workflow exists.
  if (!reference.byName) return reference.id;
  return getWorkflowIdByNameVersionAndSrcProjectName(ctx, ctx.settings.CurrentProjectId,
                                                     ctx.settings.CurrentProjectName, reference);
}

}  // namespace plyx::platform
