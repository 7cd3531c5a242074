#include <ostream>

#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "config/user_config.h"
#include "platform/call_check.h"
#include "platform/member/member_calls.h"
#include "platform/project/project_changes.h"
#include "platform/project/project_lookup.h"
#include "platform/token.h"

namespace plyx::commands {

using cli::stringFlag;

namespace {

constexpr const char* kMemberUse = "member <member-name> [flags]";

/// The member commands name their project with an own flag (with a short form), not with
/// the shared --project flag, and resolve it themselves.
cli::FlagSpec memberProjectFlag(const char* help) {
  return stringFlag("project", 'p', "", help);
}

/// The project named by the flag or, without it, the current project.
std::string validateProjectFlag(const std::string& flag) {
  const std::string name = flag.empty() ? config::UserConfigIns.CurrentProjectName : flag;
  if (name.empty()) {
    const std::string message =
        "not in any project currently, please fill in the flag --project or switch to a "
        "project first";
    platform::returnFailure(message, message);
  }
  return name;
}

/// Adds the user to the project or changes the role of a member; the user must be a member
/// exactly when `adding` is false.
void changeMember(cli::Invocation& inv, bool adding) {
  const std::string projectName = validateProjectFlag(inv.str("project"));
  const std::string& userName = inv.args().front();
  const std::string& role = inv.str("role");
  platform::GetToken(config::UserConfigIns);
  const auto project = platform::getProjectInfoByProjectName(projectName);
  const auto detail = platform::getSpecifiedProject(project.ProjectId, true, true).second;
  const bool member = platform::findMemberId(detail, userName).has_value();
  if (adding && member) {
    const std::string message =
        "the user " + userName + " is already a member of project " + projectName;
    platform::returnFailure(message, message);
  }
  if (!adding && !member) {
    const std::string message =
        "the user " + userName + " is not a member of project " + projectName;
    platform::returnFailure(message, message);
  }
  const std::string userId = platform::getUserIdByUserName(userName);
  platform::sendUpdateOrAddMemberRequest(project.ProjectId, userId, role);
  if (adding) {
    inv.out() << "add member " << userName << " to project " << projectName << " successfully!\n";
  } else {
    inv.out() << "modify the role of member " << userName << " to " << role << " successfully!\n";
  }
}

void addMember(cli::Invocation& inv) {
  changeMember(inv, true);
}

void editMember(cli::Invocation& inv) {
  changeMember(inv, false);
}

void deleteMember(cli::Invocation& inv) {
  const std::string projectName = validateProjectFlag(inv.str("project"));
  const std::string& userName = inv.args().front();
  platform::GetToken(config::UserConfigIns);
  const auto project = platform::getProjectInfoByProjectName(projectName);
  const std::string userId = platform::getUserIdByUserName(userName);
  platform::removeProjectMember(project.ProjectId, userId);
  inv.out() << "delete member " << userName << " of project " << projectName << " successfully!\n";
}

}  // namespace

std::vector<cli::CommandSpec> memberCommands() {
  return {
      {.parent = "add",
       .use = kMemberUse,
       .shortText = "add a member to project",
       .args = cli::exactArgs(1),
       .flags = {memberProjectFlag("the name of the project which you want to add member"),
                 stringFlag("role", 'r', "", "the role of the member", true)},
       .run = addMember},
      {.parent = "edit",
       .use = kMemberUse,
       .shortText = "modify the role of a member in the project",
       .args = cli::exactArgs(1),
       .flags = {memberProjectFlag("the name of the project which you want to edit member role"),
                 stringFlag("role", 'r', "", "the new role of the member", true)},
       .run = editMember},
      {.parent = "delete",
       .use = kMemberUse,
       .shortText = "delete a member of project",
       .args = cli::exactArgs(1),
       .flags = {memberProjectFlag("the name of the project which you want to delete member")},
       .run = deleteMember},
  };
}

}  // namespace plyx::commands
