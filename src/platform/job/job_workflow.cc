#include "platform/job/job_workflow.h"

#include "config/user_config.h"
#include "platform/workflow/workflow_calls.h"
#include "platform/workflow/workflow_reference.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {

std::string findWorkflowIdForJob(const runtime::Context& ctx, const std::string& name,
                                 const std::string& version, const std::string& sourceProject) {
  const WorkflowReference reference{
      .byName = true, .name = name, .version = version, .sourceProject = sourceProject};
  try {
    return GetWorkflowIdByNameVersionAndSrcProjectName(ctx, ctx.settings.CurrentProjectId,
                                                       ctx.settings.CurrentProjectName, reference);
  } catch (const WorkflowNotFound& e) {
    throw runtime::CommandError(e.what());
  }
}

std::string readWorkflowForJob(const runtime::Context& ctx, const std::string& id) {
  return getWorkflowRes(ctx, ctx.settings.CurrentProjectId, id);
}

}  // namespace plyx::platform
