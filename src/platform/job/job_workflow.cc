/*
 * Fetches one workflow of the current project for building a job and decodes it into
 * JobBaseWorkflow, rethrowing a failed call with this command's wording in front of the cause.
 */
#include "platform/job/job_workflow.h"

#include "config/user_config.h"
#include "platform/call.h"
#include "platform/workflow/workflow_calls.h"
#include "runtime/context.h"

namespace plyx::platform {

JobBaseWorkflow getWorkflowForJob(const runtime::Context& ctx, const std::string& id) {
  std::string body;
  try {
    body = getWorkflowRes(ctx, ctx.settings.CurrentProjectId, id);
  } catch (const CallError& e) {
    throw CallError(
        Wording{"failed to get workflow details. error information: ", " "}.around(e.what()));
  }
  auto workflow = decode<JobBaseWorkflow>(
      ctx, std::move(body), {.undecodable = {"json marshal get workflow res failed "}});
  // The answer may leave its id out, so the requested id is put in and callers always get one.
  if (workflow.Id.empty()) workflow.Id = id;
  return workflow;
}

}  // namespace plyx::platform
