#include "platform/job/job_workflow.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/query.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"
#include "util/percent_encode.h"

namespace plyx::platform {

// The lookup needs only these two members of each listed workflow; declared outside the
// file's anonymous namespace so the JSON decoder finds their field tables.
struct JobWorkflowListEntry {
  std::string Id;
  std::string SourceProjectName;

  static constexpr auto fields = std::tuple{
      field("id", &JobWorkflowListEntry::Id),
      field("source_project_name", &JobWorkflowListEntry::SourceProjectName),
  };
};

struct JobWorkflowList {
  std::vector<JobWorkflowListEntry> Workflows;
  std::int64_t Count = 0;

  static constexpr auto fields = std::tuple{field("workflows", &JobWorkflowList::Workflows),
                                            field("count", &JobWorkflowList::Count)};
};

namespace {

const CallMessages kListWorkflows{.sendFailed = {"send get workflow request failed "},
                                  .buildFailed = {"get workflow request failed, error is "},
                                  .badStatus = {"get workflow failed "},
                                  .form = StatusForm::StatusCodeResp,
                                  .undecodable = {"unmarshal getWorkflowListResp failed "}};

const CallMessages kGetWorkflow{.sendFailed = {"send get workflow request failed "},
                                .buildFailed = {"get workflow request failed, error is "},
                                .badStatus = {"get workflow result failed, "},
                                .form = StatusForm::StatusCodeIsResp};

std::string workflowsUrl(const runtime::Context& ctx) {
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/workflows";
}

}  // namespace

std::string findWorkflowIdForJob(const runtime::Context& ctx, const std::string& name,
                                 const std::string& version, const std::string& sourceProject) {
  const std::string query = Query().add("name", name).add("version", version).str();
  const auto list = fetch<JobWorkflowList>(ctx, {.url = workflowsUrl(ctx) + query}, kListWorkflows);
  const std::string& current = ctx.settings.CurrentProjectName;
  for (const auto& workflow : list.Workflows) {
    if (workflow.SourceProjectName == sourceProject ||
        (sourceProject == current && workflow.SourceProjectName.empty())) {
      return workflow.Id;
    }
  }
  const std::string parts = name + ":" + version + ":" + sourceProject;
  log::Error("get workflow with params " + parts + " not exist");
  throw runtime::CommandError("failed to get any workflow using the parameter " + parts + " ");
}

std::string readWorkflowForJob(const runtime::Context& ctx, const std::string& id) {
  return send(ctx,
              {.url = workflowsUrl(ctx) + "/" + util::percentEncode(id),
               .headers = {{"Show-Param-Detail", "true"}}},
              kGetWorkflow)
      .body;
}

}  // namespace plyx::platform
