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

/// Whether the user's role in the current project (of `settings`) allows `action` on files
/// ("mkdir", "download", "delete", "copy", ...): the reason it does not, or nothing.
std::optional<std::string> verifyUserRolePrivilege(const config::UserConfig& settings,
                                                   const std::string& action,
                                                   const ProjectListResponse& projects);

/// The chip types and image types an image may be registered with, and the types of the
/// catalogue's list filter.
inline constexpr const char* kImageChipTypes[] = {"X86", "ARM"};
inline constexpr const char* kImageTypes[] = {"APP", "NOTEBOOK"};
inline constexpr const char* kListedImageTypes[] = {"APP", "NOTEBOOK", "OTHER"};

/// Chip type: empty or one of kImageChipTypes. Ends the command otherwise.
void validateImageChipType(const std::string& chipType);
/// Image type: empty or one of kImageTypes. Ends the command otherwise.
void validateImageCategory(const std::string& imageType);
/// Both checks, chip type first.
void validateImageParams(const std::string& chipType, const std::string& imageType);

/// The id of the first project named `name`, whatever its status. Throws LookupError
/// "project <name> does not exist or you are not a member of project <name> ".
std::string getProjectIdByProjectName(const runtime::Context& ctx, const std::string& name);

}  // namespace plyx::platform
