/*
 * Wraps the platform's user list and the project member calls. Each call builds its address from
 * ctx.settings, goes through send or fetch, and takes its failure messages from memberMessages.
 * getUserIdByUserName reads the whole user list, so member changes can start from a user name.
 */
#include "platform/member/member_calls.h"

#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

std::string memberUrl(const runtime::Context& ctx, const std::string& projectId,
                      const std::string& userId) {
  // The user id is percent-encoded so that it stays one path segment.
  return projectAddress(ctx.settings, projectId) + "/members/" + util::percentEncode(userId);
}

/// "<what><cause>", a transport failure and an undecodable answer with one blank more.
CallMessages memberMessages(const std::string& what) {
  return {.sendFailed = {what, " "},
          .badStatus = {what},
          .form = StatusForm::ErrorCode,
          .undecodable = {what, " "}};
}

}  // namespace

ListUsersResponse listUsers(const runtime::Context& ctx) {
  // One call reads the whole list; no paging parameters are sent.
  return fetch<ListUsersResponse>(ctx, {.url = platformUrl(ctx.settings) + "users"},
                                  memberMessages("failed to list users, "));
}

std::string getUserIdByUserName(const runtime::Context& ctx, const std::string& userName) {
  for (const auto& user : listUsers(ctx).Users) {
    // The first exact match wins, so a later user with the same name is never reached.
    if (user.Name == userName) return user.Id;
  }
  const std::string message = "the user name " + userName + " does not exist";
  runtime::returnFailure(message, message);
}

void sendUpdateOrAddMemberRequest(const runtime::Context& ctx, const std::string& projectId,
                                  const std::string& userId, const std::string& role) {
  // A PUT that counts both 200 and 201 as success, so adding a new member and changing an existing
  // member's role both pass.
  send(ctx,
       {.method = "PUT",
        .url = memberUrl(ctx, projectId, userId),
        .body = requestBody(ShareProjectReq{role}),
        .success = {200, 201}},
       memberMessages("failed to update or add project member, "));
}

void removeProjectMember(const runtime::Context& ctx, const std::string& projectId,
                         const std::string& userId) {
  send(ctx, {.method = "DELETE", .url = memberUrl(ctx, projectId, userId)},
       memberMessages("failed to remove project member, "));
}

}  // namespace plyx::platform
