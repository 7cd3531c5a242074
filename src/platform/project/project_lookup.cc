/*
 * Fetches the project list or one project's detail, with two error styles: requestProjectAnswer
 * and the functions built directly on it throw LookupError, while the list, specified-project and
 * by-name-info helpers end the command via runtime::fail. Each answer is sent, checked to be one
 * JSON value, then either re-indented for printing or decoded into records. Name lookups fetch the
 * whole list, take the first name match and, where detail is needed, request it by id.
 * updateCurrentInfo stores the chosen project in the settings file.
 */
#include "platform/project/project_lookup.h"

#include "config/config_file.h"
#include "config/profile.h"
#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/json_format.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::platform {
namespace {

// The lookup's own failures carry only the cause; the callers put their words around it.
const CallMessages kProjectLookup{.badStatus = {"", " "}, .form = StatusForm::ErrorCode};

// Used by ProjectDetailAnswer::record, which decodes without a context and therefore reports
// failure as CallError.
const CallMessages kProjectDetailRecord{.undecodable = {"unmarshal project detail failed, "}};

// The answer's body once it has been checked to be one JSON value. Throws LookupError.
std::string requestProjectAnswer(const runtime::Context& ctx, const std::string& projectId,
                                 bool wantBucket, bool wantNamespace) {
  // An empty id requests the list, and the bucket and namespace flags are then ignored because
  // those headers go only on a detail request.
  Call call{.url = projectUrl(ctx.settings), .transport = Transport::Get};
  if (!projectId.empty()) {
    call.url = projectAddress(ctx.settings, projectId);
    if (wantBucket) call.headers.emplace_back("X-Bucket-Name", "want");
    if (wantNamespace) call.headers.emplace_back("X-Namespace-Name", "want");
  }
  net::HttpResponse response;
  try {
    response = send(ctx, call, kProjectLookup);
  } catch (const CallError& e) {
    log::error("get project response failed, ", e.what());
    // kProjectLookup has no prefix, so the LookupError carries only the cause. It is logged once
    // here.
    throw LookupError(e.what());
  }
  try {
    // Rejects a body that is not one JSON value before any caller re-indents or decodes it,
    // turning the failure into LookupError too.
    checkJson(response.body);
  } catch (const std::exception& e) {
    throw LookupError(e.what());
  }
  return std::move(response.body);
}

}  // namespace

ProjectDetailResponse ProjectDetailAnswer::record() const {
  return decode<ProjectDetailResponse>(body, kProjectDetailRecord);
}

std::string getProjectListOrDetail(const runtime::Context& ctx, const std::string& projectId,
                                   bool wantBucket, bool wantNamespace) {
  // Re-indents with two blanks per level; LookupError from the request passes through unchanged.
  return indentJson(requestProjectAnswer(ctx, projectId, wantBucket, wantNamespace), "  ");
}

// Decoded from the answer itself, not a re-indented copy, and consumed as it is decoded: the
// list may be long, and its records alone are a few times the size of the answer.
ProjectListResponse getProjectListResponse(const runtime::Context& ctx) {
  std::string body;
  try {
    // Calls requestProjectAnswer directly rather than getProjectListOrDetail, so no re-indented
    // copy of a possibly long list is made.
    body = requestProjectAnswer(ctx, "", false, false);
  } catch (const LookupError& e) {
    // Both texts passed to runtime::fail carry the lookup's cause, each behind its own prefix.
    runtime::fail(std::string("failed to get project list, ") + e.what(),
                  std::string("get project list failed, ") + e.what());
  }
  return decode<ProjectListResponse>(
      ctx, std::move(body), {.undecodable = {"failed to unmarshal project list response, "}});
}

std::pair<std::string, ProjectDetailResponse> getSpecifiedProject(const runtime::Context& ctx,
                                                                  const std::string& projectId,
                                                                  bool wantBucket,
                                                                  bool wantNamespace) {
  std::string body;
  try {
    // Decodes the re-indented text and returns that same text, so the printed body and the record
    // come from one answer.
    body = getProjectListOrDetail(ctx, projectId, wantBucket, wantNamespace);
  } catch (const LookupError& e) {
    runtime::fail(std::string("failed to get project details, ") + e.what(),
                  std::string("get project detail failed, ") + e.what());
  }
  auto detail = decode<ProjectDetailResponse>(
      ctx, body, {.undecodable = {"failed to unmarshal the get project details response, "}});
  return {std::move(body), std::move(detail)};
}

ProjectDetailAnswer requestProjectDetailById(const runtime::Context& ctx,
                                             const std::string& projectId) {
  return {.body = getProjectListOrDetail(ctx, projectId, false, false)};
}

ProjectDetailAnswer requestProjectDetail(const runtime::Context& ctx,
                                         const std::string& projectName) {
  for (const auto& project : getProjectListResponse(ctx).List) {
    if (project.ProjectName != projectName) continue;
    // Costs two requests, list then detail. A failed detail request ends the command inside
    // getSpecifiedProject rather than throwing LookupError.
    auto body = getSpecifiedProject(ctx, project.ProjectId, false, false).first;
    log::info("get project detail of " + projectName + " successfully!");
    return {.body = std::move(body)};
  }
  // Reached only when no project in the list has the name.
  throw LookupError("get project detail of " + projectName + " failed");
}

std::string activeProjectIdIn(const std::string& projectName, const ProjectListResponse& list) {
  for (const auto& project : list.List) {
    if (project.ProjectName != projectName) continue;
    // The first name match decides. If it is not "ACTIVE", the result is "the status of project p
    // is <status>, you can only use an active project ", even if a later entry has the same name.
    if (project.Status == "ACTIVE") return project.ProjectId;
    throw LookupError("the status of project " + projectName + " is " + project.Status +
                      ", you can only use an active project ");
  }
  throw LookupError("project " + projectName +
                    " does not exist or you are not a member of project " + projectName + " ");
}

std::string getActiveProjectIdByName(const runtime::Context& ctx, const std::string& projectName) {
  return activeProjectIdIn(projectName, getProjectListResponse(ctx));
}

ProjectList getProjectInfoByProjectName(const runtime::Context& ctx,
                                        const std::string& projectName) {
  auto list = getProjectListResponse(ctx);
  for (auto& project : list.List) {
    // Moves the entry out of the local list, which is discarded on return.
    if (project.ProjectName == projectName) return std::move(project);
  }
  runtime::fail(
      "the project " + projectName + " does not exist or you are not a member of this project ",
      runtime::Logged::yes);
}

void updateCurrentInfo(const config::UserConfig& settings, const std::string& projectId,
                       const std::string& projectName, const std::string& projectPath) {
  const std::string section = config::settingsSection(settings);
  // All three keys are set inside one modifyConfig call, in the section chosen by settingsSection.
  config::modifyConfig([&](config::ConfigFile& file) {
    file.SetValue(section, "current-project-id", projectId);
    file.SetValue(section, "current-project-name", projectName);
    file.SetValue(section, "current-project-path", projectPath);
    return true;
  });
}

}  // namespace plyx::platform
