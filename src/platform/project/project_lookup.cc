#include "platform/project/project_lookup.h"

#include <sys/stat.h>

#include <cstring>

#include "cli/exit_error.h"
#include "config/config_file.h"
#include "config/user_config.h"
#include "net/endpoints.h"
#include "platform/call_check.h"
#include "platform/json_format.h"
#include "platform/request.h"
#include "util/logger.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

std::string platformHost() {
  const auto& c = config::UserConfigIns;
  try {
    return net::ResolveServiceHost(net::kPlatformService, "plyx-endpoint", c.PLYXEndpoint,
                                   c.Region);
  } catch (const net::EndpointConfigError& e) {
    failCommand(e.what(), e.what());
  }
}

}  // namespace

std::string projectUrl() {
  return "https://" + platformHost() + "/v1/" +
         util::percentEncode(config::UserConfigIns.PlatformId) + "/kestrune-projects";
}

std::string platformUrl() {
  return "https://" + platformHost() + "/v1/" +
         util::percentEncode(config::UserConfigIns.PlatformId) + "/";
}

std::string getWorkflowAddr(const std::string& projectId) {
  if (config::UserConfigIns.CurrentProjectId.empty()) {
    failCommand("please switch to a project first", "please switch to a project first");
  }
  return projectUrl() + "/" + util::percentEncode(projectId);
}

std::string getProjectListOrDetail(const std::string& projectId, bool wantBucket,
                                   bool wantNamespace) {
  std::string url = projectUrl();
  net::HeaderList headers;
  if (!projectId.empty()) {
    url += "/" + util::percentEncode(projectId);
    if (wantBucket) headers.emplace_back("X-Bucket-Name", "want");
    if (wantNamespace) headers.emplace_back("X-Namespace-Name", "want");
  }
  const auto response = httpsGetWithHeaders(url, headers);
  if (response.failed()) {
    log::Error("send get project request failed, " + response.error);
    throw LookupError(response.error);
  }
  if (response.status != 200) {
    const std::string message = describeStatus(StatusForm::ErrorCode, response.status, response.body) + " ";
    log::Error("get project response failed, " + message);
    throw LookupError(message);
  }
  try {
    return IndentJson(response.body, "  ");
  } catch (const std::exception& e) {
    throw LookupError(e.what());
  }
}

ProjectListResponse getProjectListResponse() {
  std::string body;
  try {
    body = getProjectListOrDetail("", false, false);
  } catch (const LookupError& e) {
    failCommand(std::string("get project list failed, ") + e.what(),
         std::string("failed to get project list, ") + e.what());
  }
  return decodeOrFail<ProjectListResponse>(body, "failed to unmarshal project list response, ");
}

std::pair<std::string, ProjectDetailResponse> getSpecifiedProject(const std::string& projectId,
                                                                  bool wantBucket,
                                                                  bool wantNamespace) {
  std::string body;
  try {
    body = getProjectListOrDetail(projectId, wantBucket, wantNamespace);
  } catch (const LookupError& e) {
    failCommand(std::string("get project detail failed, ") + e.what(),
         std::string("failed to get project details, ") + e.what());
  }
  auto detail = decodeOrFail<ProjectDetailResponse>(
      body, "failed to unmarshal the get project details response, ");
  return {std::move(body), std::move(detail)};
}

std::string requestProjectDetail(const std::string& projectName) {
  for (const auto& project : getProjectListResponse().List) {
    if (project.ProjectName != projectName) continue;
    auto body = getSpecifiedProject(project.ProjectId, false, false).first;
    log::Info("get project detail of " + projectName + " successfully!");
    return body;
  }
  throw LookupError("get project detail of " + projectName + " failed");
}

std::string GetProjectIdByProjectResponse(const std::string& projectName,
                                          const ProjectListResponse& list) {
  for (const auto& project : list.List) {
    if (project.ProjectName != projectName) continue;
    if (project.Status == "ACTIVE") return project.ProjectId;
    throw LookupError("the status of project " + projectName + " is " + project.Status +
                      ", you can only use an active project ");
  }
  throw LookupError("project " + projectName + " does not exist or you are not a member of project " +
                    projectName + " ");
}

std::string GetProjectIdByName(const std::string& projectName) {
  return GetProjectIdByProjectResponse(projectName, getProjectListResponse());
}

ProjectList getProjectInfoByProjectName(const std::string& projectName) {
  auto list = getProjectListResponse();
  for (auto& project : list.List) {
    if (project.ProjectName == projectName) return std::move(project);
  }
  const std::string message =
      "the project " + projectName + " does not exist or you are not a member of this project ";
  failCommand(message, message);
}

void updateCurrentInfo(const std::string& projectId, const std::string& projectName,
                       const std::string& projectPath) {
  config::ModifyConfig([&](config::ConfigFile& file) {
    file.SetValue(config::kSection, "current-project-id", projectId);
    file.SetValue(config::kSection, "current-project-name", projectName);
    file.SetValue(config::kSection, "current-project-path", projectPath);
    return true;
  });
}

std::optional<std::string> validateFile(const std::string& path) {
  struct stat info {};
  std::optional<std::string> problem;
  if (stat(path.c_str(), &info) != 0) {
    problem = "validate filepath " + path + " " + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = path + " is not a file";
  } else if (info.st_size > 1048576) {
    problem = path + " size must less 1MB";
  }
  if (problem) log::Error(*problem);
  return problem;
}

}  // namespace plyx::platform
