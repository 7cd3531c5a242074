#include "platform/project/project_changes.h"

#include "platform/call_check.h"
#include "platform/project/project_lookup.h"
#include "platform/request.h"
#include "platform/request_body.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

std::string projectAddress(const std::string& projectId) {
  return projectUrl() + "/" + util::percentEncode(projectId);
}

}  // namespace

std::string createProject(const CreateProjectReq& request) {
  const auto response = httpsPost(projectUrl(), requestBody(request));
  returnUnlessStatus(response, {201}, "failed to create project, ");
  return decodeOrReturn<CreateIdResponse>(response.body, "unmarshal resp body failed, ").Id;
}

void updateProject(const std::string& projectId, const UpdateProjectReq& request) {
  const auto response = httpsPut(projectAddress(projectId), requestBody(request));
  returnUnlessStatus(response, {200}, "failed to update project, ");
}

void deleteProjectNow(const std::string& projectId) {
  const auto response =
      httpsDeleteWithHeaders(projectAddress(projectId), {{"X-Delete-Now", "true"}});
  returnUnlessStatus(response, {200}, "failed to delete project, ");
}

void transferProject(const std::string& projectId, const TransferProjectReq& request) {
  const auto response = httpsPost(projectAddress(projectId) + "/transfer", requestBody(request));
  returnUnlessStatus(response, {200}, "failed to transfer project, ");
}

std::optional<std::string> findMemberId(const ProjectDetailResponse& detail,
                                        const std::string& userName) {
  for (const auto& role : detail.Roles) {
    for (const auto& user : role.Users) {
      if (user.Name == userName) return user.Id;
    }
  }
  return std::nullopt;
}

}  // namespace plyx::platform
