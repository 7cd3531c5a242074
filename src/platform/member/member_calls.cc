#include "platform/member/member_calls.h"

#include "platform/call_check.h"
#include "platform/project/project_lookup.h"
#include "platform/request.h"
#include "platform/request_body.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

std::string memberUrl(const std::string& projectId, const std::string& userId) {
  return projectUrl() + "/" + util::percentEncode(projectId) + "/members/" +
         util::percentEncode(userId);
}

}  // namespace

ListUsersRsp listUsers() {
  const auto response = httpsGet(platformUrl() + "users");
  returnUnlessStatus(response, {200}, "failed to list users, ");
  return decodeOrReturn<ListUsersRsp>(response.body, "failed to list users, ", " ");
}

std::string getUserIdByUserName(const std::string& userName) {
  const auto list = listUsers();
  for (const auto& user : list.Users) {
    if (user.Name == userName) return user.Id;
  }
  const std::string message = "the user name " + userName + " does not exist";
  returnFailure(message, message);
}

void sendUpdateOrAddMemberRequest(const std::string& projectId, const std::string& userId,
                                  const std::string& role) {
  const auto response = httpsPut(memberUrl(projectId, userId), requestBody(ShareProjectReq{role}));
  returnUnlessStatus(response, {200, 201}, "failed to update or add project member, ");
}

void removeProjectMember(const std::string& projectId, const std::string& userId) {
  const auto response = httpsDelete(memberUrl(projectId, userId));
  returnUnlessStatus(response, {200}, "failed to remove project member, ");
}

}  // namespace plyx::platform
