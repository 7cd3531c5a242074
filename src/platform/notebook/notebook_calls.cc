/*
 * Wraps the notebook endpoints of the current project. Every address is built under
 * getWorkflowAddr for ctx.settings.CurrentProjectId, requests go through send or fetch, and each
 * failure message comes from notebookMessages with the action's name. getNotebookUrl chains two
 * calls, token and detail, and joins their results into an address that opens the notebook.
 */
#include "platform/notebook/notebook_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/notebook/notebook_address.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

/// The messages of a notebook call: "<what> failed, err is <cause>", "<what> failed,
/// statusCode is <status>, response is <body>" and the undecodable form.
CallMessages notebookMessages(const std::string& what, const std::string& statusWhat = "") {
  // statusWhat, when given, replaces what only in the bad-status message; getNotebookUrl uses this
  // so that a token status failure reads "get notebook url failed, ".
  return {.sendFailed = {what + " failed, err is "},
          .badStatus = {(statusWhat.empty() ? what : statusWhat) + " failed, "},
          .form = StatusForm::StatusCodeResponse,
          .undecodable = {what + " failed, unmarshal resp body failed, "}};
}

std::string notebooksUrl(const runtime::Context& ctx) {
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/notebooks";
}

std::string notebookUrl(const runtime::Context& ctx, const std::string& id) {
  // The id is percent-encoded so that it stays a single path segment.
  return notebooksUrl(ctx) + "/" + util::percentEncode(id);
}

}  // namespace

std::string createNotebook(const runtime::Context& ctx, const CreateNotebookReq& request) {
  // Only 201 counts as success for creation; the new id is read from the decoded answer.
  const Call call{.method = "POST",
                  .url = notebooksUrl(ctx),
                  .body = requestBody(encodeRecord(request)),
                  .success = {201}};
  return fetch<CreateIdResponse>(ctx, call, notebookMessages("create notebook")).Id;
}

ListNotebookResponse listNotebooks(const runtime::Context& ctx) {
  return fetch<ListNotebookResponse>(ctx, {.url = notebooksUrl(ctx)},
                                     notebookMessages("list notebook"));
}

std::string getNotebookDetail(const runtime::Context& ctx, const std::string& id) {
  // The raw answer body is returned undecoded, so that getNotebookUrl can decode it with its own
  // messages.
  return send(ctx, {.url = notebookUrl(ctx, id)}, notebookMessages("get notebook detail")).body;
}

std::string getNotebookUrl(const runtime::Context& ctx, const std::string& id) {
  // The token is fetched first, so a token failure ends the call before the detail is read.
  const auto token =
      fetch<NotebookToken>(ctx, {.url = notebookUrl(ctx, id) + "/token"},
                           notebookMessages("get notebook token", "get notebook url"));
  const auto notebook = decode<NotebookEntity>(ctx, getNotebookDetail(ctx, id),
                                               notebookMessages("get notebook detail"));
  // The notebook's own address from the detail, with the token added by notebookAddressWithToken.
  return notebookAddressWithToken(notebook.Url, token.Token);
}

void updateNotebook(const runtime::Context& ctx, const std::string& id,
                    const UpdateNotebookReq& request) {
  send(ctx,
       {.method = "PUT", .url = notebookUrl(ctx, id), .body = requestBody(encodeRecord(request))},
       notebookMessages("update notebook"));
}

void operateNotebook(const runtime::Context& ctx, const std::string& id,
                     const std::string& action) {
  // The action text goes into the body and also opens every failure message, as "<action> notebook
  // failed".
  send(ctx,
       {.method = "POST",
        .url = notebookUrl(ctx, id) + "/action",
        .body = requestBody(encodeRecord(NotebookActionReq{.Action = action}))},
       notebookMessages(action + " notebook"));
}

void deleteNotebook(const runtime::Context& ctx, const std::string& id) {
  send(ctx, {.method = "DELETE", .url = notebookUrl(ctx, id)}, notebookMessages("delete notebook"));
}

}  // namespace plyx::platform
