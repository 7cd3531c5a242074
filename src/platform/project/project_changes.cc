/*
 * Sends project create, update, immediate-delete and transfer requests, and finds a member's id in
 * a project detail. Each request builds a Call from method, address, optional JSON body and
 * headers, then passes it to send or fetch with messages from changeMessages. Only creation
 * decodes its answer, taking the new id from a 201 response.
 */
#include "platform/project/project_changes.h"

#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/request_body.h"
#include "runtime/context.h"

namespace plyx::platform {
namespace {

/// The project changes report a failure as "<what><cause>", a transport failure with one
/// blank more.
CallMessages changeMessages(const std::string& what) {
  // The caller's prefix goes on transport and bad-status failures. Undecodable answers get the
  // same fixed prefix for every change.
  return {.sendFailed = {what, " "},
          .badStatus = {what},
          .form = StatusForm::ErrorCode,
          .undecodable = {"unmarshal resp body failed, "}};
}

}  // namespace

std::string createProject(const runtime::Context& ctx, const CreateProjectReq& request) {
  // 201 is the only accepted status here; the other calls leave `success` at its default.
  const Call call{.method = "POST",
                  .url = projectUrl(ctx.settings),
                  .body = requestBody(request),
                  .success = {201}};
  return fetch<CreateIdResponse>(ctx, call, changeMessages("failed to create project, ")).Id;
}

void updateProject(const runtime::Context& ctx, const std::string& projectId,
                   const UpdateProjectReq& request) {
  send(ctx,
       {.method = "PUT",
        .url = projectAddress(ctx.settings, projectId),
        .body = requestBody(request)},
       changeMessages("failed to update project, "));
}

void deleteProjectNow(const runtime::Context& ctx, const std::string& projectId) {
  // The "X-Delete-Now" header is what distinguishes this from an ordinary delete to the same
  // project address.
  send(ctx,
       {.method = "DELETE",
        .url = projectAddress(ctx.settings, projectId),
        .headers = {{"X-Delete-Now", "true"}}},
       changeMessages("failed to delete project, "));
}

void transferProject(const runtime::Context& ctx, const std::string& projectId,
                     const TransferProjectReq& request) {
  // The transfer goes to a "/transfer" sub-address of the project, with the new owner's id in the
  // body.
  send(ctx,
       {.method = "POST",
        .url = projectAddress(ctx.settings, projectId) + "/transfer",
        .body = requestBody(request)},
       changeMessages("failed to transfer project, "));
}

std::optional<std::string> findMemberId(const ProjectDetailResponse& detail,
                                        const std::string& userName) {
  for (const auto& role : detail.Roles) {
    for (const auto& user : role.Users) {
      // Roles are searched in order, then users within each role, so a user bound to several roles
      // returns the id from the first.
      if (user.Name == userName) return user.Id;
    }
  }
  return std::nullopt;
}

}  // namespace plyx::platform
