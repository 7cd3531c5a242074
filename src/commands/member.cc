// add member / edit member / delete member: who works in a project, and in which role.
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "config/user_config.h"
#include "platform/member/member_calls.h"
#include "platform/project/project_changes.h"
#include "platform/project/project_lookup.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::commands {
namespace {

using runtime::returnFailure;

constexpr const char* kMemberUse = "member <member-name> [flags]";

struct MemberOptions {
  /// The member commands name their project with an own flag (with a short form), not with
  /// the shared --project flag, and resolve it themselves.
  std::string project;
  std::string role;
};

/// The role flag, which every command that gives a role requires.
cli::Option<MemberOptions> roleOption(const char* help) {
  return cli::option(&MemberOptions::role,
                     {.name = "role", .shorthand = 'r', .help = help, .required = true});
}

// The member commands name their project with a flag of their own, which completes as the
// shared --project does.
cli::Option<MemberOptions> projectOption(const char* help) {
  return cli::completing(cli::text(&MemberOptions::project, "project", 'p', help),
                         cli::namesOf(names::kProject));
}

/// The project named by the flag or, without it, the current project.
std::string targetProject(const cli::Invocation& inv, const MemberOptions& options) {
  return options.project.empty() ? inv.context().settings.CurrentProjectName : options.project;
}

void validateProjectFlag(cli::Invocation& inv, const MemberOptions& options) {
  if (!targetProject(inv, options).empty()) return;
  const std::string message =
      "not in any project currently, please fill in the flag --project or switch to a "
      "project first";
  returnFailure(message, message);
}

/// Adds the user to the project or changes the role of a member; the user must be a member
/// exactly when `adding` is false.
void changeMember(cli::Invocation& inv, const MemberOptions& options, bool adding) {
  const runtime::Context& ctx = inv.context();
  const std::string projectName = targetProject(inv, options);
  const std::string& userName = inv.args().front();
  const auto project = platform::getProjectInfoByProjectName(ctx, projectName);
  const auto detail = platform::getSpecifiedProject(ctx, project.ProjectId, true, true).second;
  const bool member = platform::findMemberId(detail, userName).has_value();
  if (adding && member) {
    const std::string message =
        "the user " + userName + " is already a member of project " + projectName;
    returnFailure(message, message);
  }
  if (!adding && !member) {
    const std::string message =
        "the user " + userName + " is not a member of project " + projectName;
    returnFailure(message, message);
  }
  const std::string userId = platform::getUserIdByUserName(ctx, userName);
  platform::sendUpdateOrAddMemberRequest(ctx, project.ProjectId, userId, options.role);
  if (adding) {
    inv.out() << "add member " << userName << " to project " << projectName << " successfully!\n";
  } else {
    inv.out() << "modify the role of member " << userName << " to " << options.role
              << " successfully!\n";
  }
}

void addMember(cli::Invocation& inv, const MemberOptions& options) {
  changeMember(inv, options, true);
}

void editMember(cli::Invocation& inv, const MemberOptions& options) {
  changeMember(inv, options, false);
}

void deleteMember(cli::Invocation& inv, const MemberOptions& options) {
  const runtime::Context& ctx = inv.context();
  const std::string projectName = targetProject(inv, options);
  const std::string& userName = inv.args().front();
  const auto project = platform::getProjectInfoByProjectName(ctx, projectName);
  const std::string userId = platform::getUserIdByUserName(ctx, userName);
  platform::removeProjectMember(ctx, project.ProjectId, userId);
  inv.out() << "delete member " << userName << " of project " << projectName << " successfully!\n";
}

}  // namespace

std::vector<cli::CommandSpec> memberCommands() {
  using O = MemberOptions;
  return {
      cli::withOptions<O>({.parent = "add",
                           .use = kMemberUse,
                           .shortText = "add a member to project",
                           .changes = cli::Changes::Platform,
                           .args = cli::exactArgs(1),
                           .needsToken = true},
                          {projectOption("the name of the project which you want to add member"),
                           roleOption("the role of the member")},
                          addMember, validateProjectFlag),
      cli::withOptions<O>(
          {.parent = "edit",
           .use = kMemberUse,
           .shortText = "modify the role of a member in the project",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .needsToken = true},
          {projectOption("the name of the project which you want to edit member role"),
           roleOption("the new role of the member")},
          editMember, validateProjectFlag),
      cli::withOptions<O>(
          {.parent = "delete",
           .use = kMemberUse,
           .shortText = "delete a member of project",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .needsToken = true},
          {projectOption("the name of the project which you want to delete member")}, deleteMember,
          validateProjectFlag),
  };
}

}  // namespace plyx::commands
