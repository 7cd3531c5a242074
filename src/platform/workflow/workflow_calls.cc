/*
 * Sends a project's workflow calls to the platform: create, edit, delete, read one or all, search
 * by name and version, and import. Each call builds a Call from a URL under the project's workflow
 * address and passes it, with its own message set, to send (which keeps the answer raw) or fetch
 * (which decodes it into a record). Create, edit, delete and import go to the current project in
 * the settings, while reads use the project they are given. Reading one workflow or the whole list
 * shares workflowRead and the kGetWorkflow wording.
 */
#include "platform/workflow/workflow_calls.h"

#include <numeric>

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/query.h"
#include "platform/request_body.h"
#include "platform/workflow/workflow_content.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

const CallMessages kCreateWorkflow{.sendFailed = {"send create workflow request failed "},
                                   .buildFailed = {"create workflow request failed, error is "},
                                   .badStatus = {"create workflow failed "},
                                   .form = StatusForm::StatusCodeResp,
                                   .undecodable = {"unmarshal createRespBody failed "}};

const CallMessages kEditWorkflow{.sendFailed = {"send edit workflow request failed "},
                                 .buildFailed = {"edit workflow request failed, error is "},
                                 .badStatus = {"edit workflow failed "},
                                 .form = StatusForm::StatusCodeResp};

const CallMessages kDeleteWorkflow{.sendFailed = {"send delete workflow request failed "},
                                   .buildFailed = {"delete workflow request failed, error is "},
                                   .badStatus = {"delete workflow failed "},
                                   .form = StatusForm::StatusCodeResp};

// kGetWorkflow has no undecodable wording: getWorkflowRes keeps the body undecoded, and the
// decoding readers supply their own wording through withReaderWords.
const CallMessages kGetWorkflow{.sendFailed = {"send get workflow request failed "},
                                .buildFailed = {"get workflow request failed, error is "},
                                .badStatus = {"get workflow result failed, "},
                                .form = StatusForm::StatusCodeIsResp};

const CallMessages kListWorkflowsByName{.sendFailed = {"send get workflow request failed "},
                                        .buildFailed = {"get workflow request failed, error is "},
                                        .badStatus = {"get workflow failed "},
                                        .form = StatusForm::StatusCodeResp,
                                        .undecodable = {"unmarshal getWorkflowListResp failed "}};

// buildFailed is left empty here, which means a build failure is worded as a send failure.
const CallMessages kImportWorkflow{.sendFailed = {"import workflow failed, "},
                                   .badStatus = {"failed to import workflow, "},
                                   .form = StatusForm::ErrorCode};

std::string workflowsUrl(const runtime::Context& ctx, const std::string& projectId) {
  return getWorkflowAddr(ctx.settings, projectId) + "/workflows";
}

// Edits and deletes address a workflow only in the current project, whatever project the caller
// reads from. The id is percent-encoded before it joins the path.
std::string workflowUrl(const runtime::Context& ctx, const std::string& workflowId) {
  return workflowsUrl(ctx, ctx.settings.CurrentProjectId) + "/" + util::percentEncode(workflowId);
}

// An empty id reads the whole list; the header asks for the parameters of every task's app.
Call workflowRead(const runtime::Context& ctx, const std::string& projectId,
                  const std::string& workflowId) {
  // Used by getWorkflowRes, listWorkflows and getWorkflowDefinition. listWorkflowsByNameAndVersion
  // builds its own call, without this header.
  return {.url = workflowsUrl(ctx, projectId) +
                 (workflowId.empty() ? "" : "/" + util::percentEncode(workflowId)),
          .headers = {{"Show-Param-Detail", "true"}}};
}

// An import answered with any status of the range is done, even a partial one.
std::vector<int> successRange() {
  // iota fills the 100 slots with 200 through 299.
  std::vector<int> statuses(100);
  std::iota(statuses.begin(), statuses.end(), 200);
  return statuses;
}

}  // namespace

std::string createWorkflow(const runtime::Context& ctx, const WorkflowYamlContent& workflow) {
  // Only 201 is listed as success here, and the decoded answer is reduced to the new workflow's
  // id.
  const Call call{.method = "POST",
                  .url = workflowsUrl(ctx, ctx.settings.CurrentProjectId),
                  .body = requestBody(encodeRecord(workflowDto(workflow))),
                  .success = {201}};
  return fetch<CreateToolResponse>(ctx, call, kCreateWorkflow).Id;
}

void editWorkflow(const runtime::Context& ctx, const std::string& workflowId,
                  const WorkflowYamlContent& workflow) {
  // The body is encoded as for create, from the same YAML content through workflowDto, and no
  // answer is read back.
  send(ctx,
       {.method = "PUT",
        .url = workflowUrl(ctx, workflowId),
        .body = requestBody(encodeRecord(workflowDto(workflow)))},
       kEditWorkflow);
}

void deleteWorkflow(const runtime::Context& ctx, const std::string& workflowId) {
  send(ctx, {.method = "DELETE", .url = workflowUrl(ctx, workflowId)}, kDeleteWorkflow);
}

std::string getWorkflowRes(const runtime::Context& ctx, const std::string& projectId,
                           const std::string& workflowId) {
  // Returns the raw body: the JSON of one workflow, or of the whole list when workflowId is empty.
  return send(ctx, workflowRead(ctx, projectId, workflowId), kGetWorkflow).body;
}

GetWorkflowListResponse listWorkflows(const runtime::Context& ctx, const std::string& projectId,
                                      const ReadWording& wording) {
  return fetch<GetWorkflowListResponse>(ctx, workflowRead(ctx, projectId, ""),
                                        withReaderWords(kGetWorkflow, wording));
}

WorkflowYamlContent getWorkflowDefinition(const runtime::Context& ctx, const std::string& projectId,
                                          const std::string& workflowId,
                                          const ReadWording& wording) {
  // The detail is decoded with the reader's wording, then turned back into YAML content by
  // workflowYamlOf.
  return workflowYamlOf(fetch<WorkflowDetail>(ctx, workflowRead(ctx, projectId, workflowId),
                                              withReaderWords(kGetWorkflow, wording)));
}

GetWorkflowListResponse listWorkflowsByNameAndVersion(const runtime::Context& ctx,
                                                      const std::string& projectId,
                                                      const std::string& name,
                                                      const std::string& version) {
  // Both parameters go through Query, which forms the string appended straight after "/workflows".
  const std::string query = Query().add("name", name).add("version", version).str();
  return fetch<GetWorkflowListResponse>(ctx, {.url = workflowsUrl(ctx, projectId) + query},
                                        kListWorkflowsByName);
}

net::HttpResponse importWorkflows(const runtime::Context& ctx, const ImportWorkflowReq& request) {
  // The success list is built once per process and shared by every import.
  static const std::vector<int> kDone = successRange();
  const Call call{.method = "POST",
                  .url = workflowsUrl(ctx, ctx.settings.CurrentProjectId) + "/import",
                  .body = requestBody(encodeRecord(request)),
                  .success = kDone};
  // The whole response is returned, so the caller can read the outcome of an import that succeeded
  // only in part.
  return send(ctx, call, kImportWorkflow);
}

}  // namespace plyx::platform
