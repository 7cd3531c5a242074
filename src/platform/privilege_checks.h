#pragma once

#include <optional>
#include <string>

#include "platform/project/project_records.h"

namespace plyx::config {
struct UserConfig;
}
namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// Whether the user's role in the current project (of `settings`) allows `action` on files ("mkdir",
/// "download", "delete", "copy", ...): the reason it does not, or nothing.
std::optional<std::string> verifyUserRolePrivilege(const config::UserConfig& settings,
                                                   const std::string& action,
                                                   const ProjectListResponse& projects);

/// Chip type: empty, "X86" or "ARM". Ends the command otherwise.
void validateImageChipType(const std::string& chipType);
/// Image type: empty, "APP" or "NOTEBOOK". Ends the command otherwise.
void validateImageCategory(const std::string& imageType);
/// Both checks, chip type first.
void validateImageParams(const std::string& chipType, const std::string& imageType);

/// The id of the first project named `name`, whatever its status. Throws LookupError
/// "project <name> does not exist or you are not a member of project <name> ".
std::string getProjectIdByProjectName(const runtime::Context& ctx, const std::string& name);

}  // namespace plyx::platform
