/*
 * Checks the user's role in the current project before file actions, validates image chip type and
 * image category against the fixed lists in the header, and resolves a project name to its id. The
 * role check reports a refusal as a returned message rather than failing. The image validators end
 * the command through runtime::fail with logging. The name lookup fetches the full project list
 * and throws LookupError when no entry matches.
 */
#include "platform/privilege_checks.h"

#include <algorithm>
#include <iterator>

#include "config/user_config.h"
#include "platform/project/project_lookup.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::platform {

std::optional<std::string> verifyUserRolePrivilege(const config::UserConfig& settings,
                                                   const std::string& action,
                                                   const ProjectListResponse& projects) {
  for (const auto& project : projects.List) {
    // Only the entry for the current project counts. If that project is absent from the list,
    // nothing is refused and the result is nullopt.
    if (project.ProjectId != settings.CurrentProjectId) continue;
    if (project.Role == "Viewer") {
      // A viewer is refused every action. "mkdir" gets folder wording; "download", for example,
      // gives "download file failed, viewer cannot download file".
      if (action == "mkdir") return action + " failed, viewer cannot create folder";
      return action + " file failed, viewer cannot " + action + " file";
    }
    // An uploader is refused only these three actions, so "mkdir" passes. Any other role is never
    // refused here.
    if (project.Role == "Uploader" &&
        (action == "delete" || action == "download" || action == "copy")) {
      return action + " file failed, uploader cannot " + action + " file";
    }
  }
  return std::nullopt;
}

void validateImageChipType(const std::string& chipType) {
  // An empty chip type counts as not given and passes.
  if (chipType.empty() ||
      std::ranges::find(kImageChipTypes, chipType) != std::end(kImageChipTypes)) {
    return;
  }
  const std::string message =
      "invalid parameter: chip type. Unsupported value: " + chipType + ", Only support X86,ARM";
  runtime::fail(message, runtime::Logged::yes);
}

void validateImageCategory(const std::string& imageType) {
  // As with chip type, an empty value passes, and so does any entry of kImageTypes.
  if (imageType.empty() || std::ranges::find(kImageTypes, imageType) != std::end(kImageTypes)) {
    return;
  }
  runtime::fail("the image type only support APP, NOTEBOOK", runtime::Logged::yes);
}

void validateImageParams(const std::string& chipType, const std::string& imageType) {
  validateImageChipType(chipType);
  validateImageCategory(imageType);
}

std::string getProjectIdByProjectName(const runtime::Context& ctx, const std::string& name) {
  // Takes the first name match regardless of status. getProjectListResponse ends the command
  // itself if the list cannot be fetched.
  for (const auto& project : getProjectListResponse(ctx).List) {
    if (project.ProjectName == name) return project.ProjectId;
  }
  const std::string message =
      "project " + name + " does not exist or you are not a member of project " + name + " ";
  // Logged here before throwing, so the caller only needs to wrap the message.
  log::error(message);
  throw LookupError(message);
}

}  // namespace plyx::platform
